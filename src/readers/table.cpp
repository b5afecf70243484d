#include "readers/table.h"

#include "readers/readwatch.h"
#include "readers/sourceerror.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <limits>
#include <numeric>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace sources {

namespace {

// The classes of values in sort order; numbers and Yes/No fields sort together, as the engine keeps Yes/No
// as the numbers -1 and 0.
int orderClass(Value::Type type)
{
    switch (type) {
    case Value::Type::Null:
        return 0;
    case Value::Type::Number:
    case Value::Type::YesNo:
        return 1;
    case Value::Type::Date:
        return 2;
    case Value::Type::Text:
    case Value::Type::Error:
    case Value::Type::Binary:
        return 3;
    }
    return 0;
}

double orderNumber(const Value &value)
{
    if (value.type() == Value::Type::YesNo)
        return value.toYesNo() ? -1.0 : 0.0;
    return value.toNumber();
}

int compareNumbers(double a, double b)
{
    // NaN cannot come from a workbook or Access, but an ODBC source may hold one; it sorts after every number
    // so that the order stays a strict weak order.
    const bool aNan = std::isnan(a);
    const bool bNan = std::isnan(b);
    if (aNan || bNan)
        return int(aNan) - int(bNan);
    return a < b ? -1 : (b < a ? 1 : 0);
}

// A text of its own for the table to keep; an empty one is empty, never null.
QString textOf(QStringView text)
{
    return text.isEmpty() ? QString(QLatin1String("")) : text.toString();
}

// The bits that tell two values of one kind apart: a number's own bits, so that -0 and 0 stay two values.
quint64 payload(const Value &value)
{
    switch (value.type()) {
    case Value::Type::Number:
        return std::bit_cast<quint64>(value.toNumber());
    case Value::Type::Date:
        return quint64(value.dateMSecs());
    case Value::Type::YesNo:
        return value.toYesNo() ? 1 : 0;
    case Value::Type::Error:
        return quint64(value.errorCode()) | (value.isErrorBelow() ? 0x100U : 0U);
    default:
        return 0;
    }
}

// The text a value of the text class is compared by: a text as it stands, an error or bytes as they show.
QString orderText(const Value &value)
{
    return value.type() == Value::Type::Text ? value.toText() : gridText(value);
}

// The number a text reads as wholly, for the ordering: blanks around it, a sign, digits with at most one decimal
// point, an exponent. Anything more ("1,5", "10A", "Rs 10") makes it a text; so does a number beyond a double.
std::optional<double> wholeNumber(QStringView text)
{
    text = text.trimmed();
    // The text taken as it is read, for from_chars, which reads no "+": a leading one is passed over.
    std::string taken;
    taken.reserve(size_t(text.size()));
    qsizetype at = 0;
    const auto accept = [&](std::string_view among) {
        const char16_t unit = at < text.size() ? text.at(at).unicode() : u'\0';
        if (unit == u'\0' || unit > 127 || among.find(char(unit)) == std::string_view::npos)
            return false;
        taken.push_back(char(unit));
        ++at;
        return true;
    };
    const auto digits = [&] {
        qsizetype count = 0;
        while (accept("0123456789"))
            ++count;
        return count;
    };
    const auto sign = [&] {
        if (!accept("-") && accept("+"))
            taken.pop_back();
    };
    sign();
    qsizetype count = digits();
    if (accept("."))
        count += digits();
    if (count == 0)
        return std::nullopt;
    if (accept("eE")) {
        sign();
        if (digits() == 0)
            return std::nullopt;
    }
    if (at != text.size())
        return std::nullopt;
    double number = 0;
    if (std::from_chars(taken.data(), taken.data() + taken.size(), number).ec != std::errc())
        return std::nullopt;
    return number;
}

// A value as the ordering compares it: its class, its number or time, its case-folded text, and the value itself
// for an exact comparison.
struct OrderKey
{
    Table::ValueId id;
    const Value *value;
    int orderClass;
    double number;
    qint64 time;
    QString folded;
    // The folded text's first four code units, the first highest, shorter texts padded with 0: texts whose
    // heads differ are in the order of their heads.
    quint64 head;
};

OrderKey orderKey(Table::ValueId id, const Value &value)
{
    OrderKey key{id, &value, orderClass(value.type()), 0, 0, {}, 0};
    switch (value.type()) {
    case Value::Type::Number:
    case Value::Type::YesNo:
        key.number = orderNumber(value);
        break;
    case Value::Type::Date:
        key.time = value.dateMSecs();
        break;
    case Value::Type::Text:
        if (const std::optional<double> number = wholeNumber(value.toText())) {
            key.orderClass = orderClass(Value::Type::Number);
            key.number = *number;
            break;
        }
        [[fallthrough]];
    case Value::Type::Error:
    case Value::Type::Binary:
        key.folded = orderText(value).toCaseFolded();
        for (qsizetype i = 0; i < 4; ++i)
            key.head = (key.head << 16) | (i < key.folded.size() ? key.folded.at(i).unicode() : 0U);
        break;
    case Value::Type::Null:
        break;
    }
    return key;
}

int compareUnits(QStringView a, QStringView b)
{
    // Code unit by code unit, as QString::compare does.
    const int result =
        std::u16string_view(a.utf16(), size_t(a.size())).compare(std::u16string_view(b.utf16(), size_t(b.size())));
    return result < 0 ? -1 : (result > 0 ? 1 : 0);
}

// compareForOrder on the keys.
int compareKeys(const OrderKey &a, const OrderKey &b)
{
    if (a.orderClass != b.orderClass)
        return a.orderClass < b.orderClass ? -1 : 1;
    switch (a.orderClass) {
    case 1:
        return compareNumbers(a.number, b.number);
    case 2:
        return a.time < b.time ? -1 : (b.time < a.time ? 1 : 0);
    case 3:
        if (a.head != b.head)
            return a.head < b.head ? -1 : 1;
        return compareUnits(a.folded, b.folded);
    default:
        return 0;
    }
}

// Tells apart values compareKeys finds equal: by kind (a typed number before a text reading as it), then a text
// by its own code units and any other value by its bits. Distinct values never compare equal here.
int compareExactly(const OrderKey &a, const OrderKey &b)
{
    if (const int order = compareKeys(a, b); order != 0)
        return order;
    const Value &x = *a.value;
    const Value &y = *b.value;
    if (x.type() != y.type())
        return x.type() < y.type() ? -1 : 1;
    if (x.type() == Value::Type::Text || x.type() == Value::Type::Binary)
        return compareUnits(orderText(x), orderText(y));
    const quint64 xBits = payload(x);
    const quint64 yBits = payload(y);
    return xBits < yBits ? -1 : (yBits < xBits ? 1 : 0);
}

} // namespace

qsizetype Table::fieldIndex(const QString &name) const
{
    for (qsizetype i = 0; i < m_fieldNames.size(); ++i) {
        if (m_fieldNames.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

Table::Key Table::keyOf(const Value &value)
{
    switch (value.type()) {
    case Value::Type::Text:
        return {Value::Type::Text, 0, value.toText()};
    case Value::Type::Binary:
        return {Value::Type::Binary, 0, value.binaryText()};
    default:
        return {value.type(), payload(value), value.exactDigits()};
    }
}

Table::Values Table::takeValues()
{
    Values values = std::move(m_values);
    m_values = Values();
    m_index = {};
    m_cells = CellIds();
    appendValue(Value());
    return values;
}

Table::ValueId Table::appendValue(Value value)
{
    m_values.push_back(std::move(value));
    return ValueId(m_values.size() - 1);
}

void Table::reserveValues(size_t count)
{
    m_values.reserve(count);
    m_index.reserve(qsizetype(count));
}

Table::ValueId Table::add(Value value)
{
    const ValueId id = appendValue(std::move(value));
    m_index.insert(keyOf(m_values.back()), id);
    return id;
}

Table::ValueId Table::intern(const Value &value)
{
    if (value.isNull())
        return NullId;
    const ValueId found = find(keyOf(value));
    return found != NullId ? found : add(value);
}

Table::ValueId Table::internText(QStringView text)
{
    // Looked for as it stands, without a copy of the text; only a text the table lacks is copied.
    const ValueId found = find({Value::Type::Text, 0, QString::fromRawData(text.data(), text.size())});
    return found != NullId ? found : add(Value::text(textOf(text)));
}

Table::ValueId Table::addText(QStringView text)
{
    return appendValue(Value::text(textOf(text)));
}

Table::RowCells Table::appendRow()
{
    const qsizetype row = rowCount();
    m_cells.resize(m_cells.size() + m_stride, NullId);
    return RowCells(*this, row);
}

void Table::appendField(const QString &name, qsizetype maxFields)
{
    const size_t rows = size_t(rowCount());
    m_fieldNames.append(name);
    const size_t count = size_t(fieldCount());
    if (count <= m_stride)
        return;
    if (rows == 0) {
        m_stride = count;
        m_cells.reserve(m_reservedRows * count);
        return;
    }
    const size_t stride = std::max(count, std::min(m_stride + m_stride / 2, size_t(std::max<qsizetype>(maxFields, 0))));
    // The records still to come are given their room now: growing the cells record by record later would double
    // them, and hold both copies while it moves them.
    CellIds cells;
    cells.reserve(std::max(rows, m_reservedRows) * stride);
    cells.resize(rows * stride, NullId);
    for (size_t r = 0; r < rows; ++r)
        std::copy_n(m_cells.begin() + std::ptrdiff_t(r * m_stride), m_stride,
                    cells.begin() + std::ptrdiff_t(r * stride));
    m_cells = std::move(cells);
    m_stride = stride;
}

void Table::reorderRows(const std::vector<qsizetype> &order)
{
    // In place, one cycle of the permutation after another, so that a large table is not copied. A stop is looked
    // for between two cycles, where every record is whole.
    const size_t count = m_stride;
    std::vector<bool> placed(order.size());
    std::vector<ValueId> first(count);
    for (size_t start = 0; start < order.size(); ++start) {
        betweenRecords();
        if (placed[start] || size_t(order[start]) == start)
            continue;
        std::copy_n(m_cells.begin() + std::ptrdiff_t(start * count), count, first.begin());
        size_t at = start;
        for (size_t from = size_t(order[at]); from != start; at = from, from = size_t(order[at])) {
            std::copy_n(m_cells.begin() + std::ptrdiff_t(from * count), count,
                        m_cells.begin() + std::ptrdiff_t(at * count));
            placed[at] = true;
        }
        std::copy(first.begin(), first.end(), m_cells.begin() + std::ptrdiff_t(at * count));
        placed[at] = true;
    }
}

Table::CellIds Table::takeCellIds()
{
    // Records that kept room for more fields close up, each towards the front, and give the room back.
    const size_t count = size_t(fieldCount());
    if (m_stride != count) {
        const size_t rows = size_t(rowCount());
        for (size_t r = 1; r < rows; ++r)
            std::copy_n(m_cells.begin() + std::ptrdiff_t(r * m_stride), count,
                        m_cells.begin() + std::ptrdiff_t(r * count));
        m_cells.resize(rows * count);
        m_cells.shrink_to_fit();
        m_stride = count;
    }
    CellIds cells = std::move(m_cells);
    m_cells.clear();
    return cells;
}

QStringList voucherOrderFields()
{
    return {QStringLiteral("VchType"), QStringLiteral("VchDate"), QStringLiteral("VchNo"), QStringLiteral("SrNo")};
}

QList<OrderField> voucherOrder(const QString &idField)
{
    const QString type = QStringLiteral("VchType");
    const QString date = QStringLiteral("VchDate");
    const QString number = QStringLiteral("VchNo");
    QList<OrderField> fields{{type, false}, {date, false}, {number, false}, {type, true}, {date, true}, {number, true}};
    if (!idField.isEmpty())
        fields += {{idField, false}, {idField, true}};
    fields.append({QStringLiteral("SrNo"), false});
    return fields;
}

int compareForOrder(const Value &a, const Value &b)
{
    return compareKeys(orderKey(Table::NullId, a), orderKey(Table::NullId, b));
}

void sortInOrder(Table &table, const QStringList &fieldNames)
{
    QList<OrderField> fields;
    for (const QString &name : fieldNames)
        fields.append({name, false});
    sortInOrder(table, fields);
}

void sortInOrder(Table &table, const QList<OrderField> &fields)
{
    table.reorderRows(sortedOrder(table, fields));
}

std::vector<qsizetype> sortedOrder(const Table &table, const QList<OrderField> &fields)
{
    std::vector<qsizetype> keys;
    keys.reserve(size_t(fields.size()));
    QStringList missing;
    for (const OrderField &field : fields) {
        const qsizetype index = table.fieldIndex(field.name);
        if (index < 0 && !missing.contains(field.name, Qt::CaseInsensitive))
            missing.append(field.name);
        keys.push_back(index);
    }
    // Each missing field is named, so that one correction of the source is enough.
    if (!missing.isEmpty())
        raiseSourceError(SourceErr::NoValueGiven, noValueGivenMessage(missing), QStringLiteral("Pelko.Order"));

    // Each key field's distinct values are put in order once and numbered, equal ones alike; the records are
    // then sorted by those numbers alone.
    const qsizetype rows = table.rowCount();
    const size_t keyCount = keys.size();

    constexpr quint32 unseen = std::numeric_limits<quint32>::max();
    std::vector<quint32> ranks(size_t(rows) * keyCount);
    std::vector<quint32> rankOf(table.valueCount());
    for (size_t k = 0; k < keyCount; ++k) {
        std::fill(rankOf.begin(), rankOf.end(), unseen);
        // Text is case-folded once, so that texts compare code unit by code unit instead of folding both sides
        // of every comparison.
        std::vector<OrderKey> distinct;
        for (qsizetype row = 0; row < rows; ++row) {
            betweenRecords();
            const Table::ValueId id = table.id(row, keys[k]);
            if (rankOf[id] == unseen) {
                rankOf[id] = 0;
                distinct.push_back(orderKey(id, table.value(id)));
            }
        }
        std::vector<quint32> byOrder(distinct.size());
        std::iota(byOrder.begin(), byOrder.end(), quint32(0));
        // Sorted exactly, which also sorts them as compareKeys does; an exact field then ranks each value apart.
        std::sort(byOrder.begin(), byOrder.end(),
                  [&](quint32 a, quint32 b) { return compareExactly(distinct[a], distinct[b]) < 0; });
        const auto compare = fields.at(qsizetype(k)).exact ? compareExactly : compareKeys;
        quint32 rank = 0;
        for (size_t i = 0; i < byOrder.size(); ++i) {
            if (i > 0 && compare(distinct[byOrder[i - 1]], distinct[byOrder[i]]) != 0)
                ++rank;
            rankOf[distinct[byOrder[i]].id] = rank;
        }
        for (qsizetype row = 0; row < rows; ++row)
            ranks[size_t(row) * keyCount + k] = rankOf[table.id(row, keys[k])];
    }

    std::vector<qsizetype> order(static_cast<size_t>(rows));
    std::iota(order.begin(), order.end(), qsizetype(0));
    // A sort of millions of records takes seconds: it looks for a stop as a read does, every so many comparisons.
    quint32 comparisons = 0;
    std::stable_sort(order.begin(), order.end(), [&](qsizetype left, qsizetype right) {
        if ((++comparisons & 0xFFFU) == 0)
            betweenRecords();
        const quint32 *a = ranks.data() + size_t(left) * keyCount;
        const quint32 *b = ranks.data() + size_t(right) * keyCount;
        return std::lexicographical_compare(a, a + keyCount, b, b + keyCount);
    });
    return order;
}

} // namespace sources
