#pragma once

#include "readers/bulkmemory.h"
#include "readers/value.h"

#include <QHash>
#include <QStringList>
#include <QStringView>

#include <deque>
#include <limits>
#include <span>
#include <utility>
#include <vector>

namespace sources {

// A table as read from a source: its field names and its records, each a row of typed values in field order.
// Each distinct value is held once and a cell holds its id, so that a value a source repeats (a voucher type, a
// ledger, an amount) costs a cell no more than the id, and filling down or sorting records moves only ids.
class Table
{
public:
    using ValueId = quint32;
    // The null value's id, which every new cell holds.
    static constexpr ValueId NullId = 0;
    using CellIds = std::vector<ValueId>;
    using Values = std::vector<Value, BulkAllocator<Value>>;

    // The cells of one record, to be written field by field.
    class RowCells
    {
    public:
        class Cell
        {
        public:
            Cell &operator=(const Value &value)
            {
                m_table.setId(m_row, m_field, m_table.intern(value));
                return *this;
            }

        private:
            friend class RowCells;
            Cell(Table &table, qsizetype row, qsizetype field) : m_table(table), m_row(row), m_field(field) {}
            Table &m_table;
            qsizetype m_row;
            qsizetype m_field;
        };

        Cell operator[](std::size_t field) const { return Cell(m_table, m_row, qsizetype(field)); }
        std::size_t size() const { return std::size_t(m_table.fieldCount()); }

    private:
        friend class Table;
        RowCells(Table &table, qsizetype row) : m_table(table), m_row(row) {}
        Table &m_table;
        qsizetype m_row;
    };

    Table() { appendValue(Value()); }
    explicit Table(QStringList fieldNames) : Table()
    {
        m_fieldNames = std::move(fieldNames);
        m_stride = size_t(m_fieldNames.size());
    }

    const QStringList &fieldNames() const { return m_fieldNames; }
    qsizetype fieldCount() const { return m_fieldNames.size(); }
    qsizetype rowCount() const { return m_stride == 0 ? 0 : qsizetype(m_cells.size() / m_stride); }

    const Value &at(qsizetype row, qsizetype field) const { return value(id(row, field)); }

    ValueId id(qsizetype row, qsizetype field) const { return m_cells[size_t(row) * m_stride + size_t(field)]; }
    void setId(qsizetype row, qsizetype field, ValueId id) { m_cells[size_t(row) * m_stride + size_t(field)] = id; }
    std::span<const ValueId> ids(qsizetype row) const
    {
        return {m_cells.data() + size_t(row) * m_stride, size_t(fieldCount())};
    }
    // Every cell's id, record by record, fieldCount() to a record; taking them leaves the table without records.
    CellIds takeCellIds();
    // The distinct values by id, value(NullId) null; ids run from NullId to valueCount() - 1.
    const Value &value(ValueId id) const { return m_values[id]; }
    size_t valueCount() const { return m_values.size(); }
    // Room for this many distinct values, for a reader that can tell.
    void reserveValues(size_t count);
    // Appends a value without looking for an equal one, for a value known to be new (a workbook's shared text at its
    // first cell); intern and internText never find it.
    ValueId appendValue(Value value);
    // Every value by id, taken: the table is left without records, holding the null value alone.
    Values takeValues();

    // The id of the value, which becomes one of the table's values if it was not yet.
    ValueId intern(const Value &value);
    // The id of a text value; the text is copied only when the table does not hold it yet.
    ValueId internText(QStringView text);
    // The id of a new text value, not looked for among the others nor found by intern or internText later:
    // for texts that hardly ever repeat, which would only fill the index. An empty text is kept empty, not null.
    ValueId addText(QStringView text);

    // Room for this many records, which a later widening keeps.
    void reserveRows(qsizetype rows)
    {
        m_reservedRows = size_t(rows);
        m_cells.reserve(size_t(rows) * m_stride);
    }
    // The cells the table holds room for, the room of the records to come and of fields to come included: what
    // its records cost, whatever their ids.
    size_t cellSlots() const { return m_cells.capacity(); }
    // Appends a record of nulls and returns its cells to fill.
    RowCells appendRow();

    // The position of the first field with this name, letter case ignored; -1 when there is none.
    qsizetype fieldIndex(const QString &name) const;

    // Adds a field, null in every record; a reader uses it when a later line proves wider than the header. A
    // table that must move its records to make room leaves room for half as many fields again, so that a record
    // that widens the table field by field costs no more than its own cells and a few moves of the others; never
    // room for more than maxFields, which a reader that bounds its cells gives.
    void appendField(const QString &name, qsizetype maxFields = std::numeric_limits<qsizetype>::max());

    // Puts the records in the order of the permutation: record i of the result is record order[i] before.
    void reorderRows(const std::vector<qsizetype> &order);

private:
    // What tells values apart in the index: their kind, a number's own bits (so that -0 and 0 stay two values), a
    // date's time or a Yes/No, and a text or an exact number's digits.
    struct Key
    {
        Value::Type type = Value::Type::Null;
        quint64 bits = 0;
        QString text;

        friend bool operator==(const Key &, const Key &) = default;
        friend size_t qHash(const Key &key, size_t seed)
        {
            return qHashMulti(seed, quint8(key.type), key.bits, key.text);
        }
    };
    static Key keyOf(const Value &value);
    ValueId find(const Key &key) const { return m_index.value(key, NullId); }
    ValueId add(Value value);

    QStringList m_fieldNames;
    // The cells of a record are m_stride apart: fieldCount(), or more where appendField left room for fields to
    // come. The cells of that room are null.
    size_t m_stride = 0;
    // The records reserveRows made room for, which a widening makes room for again.
    size_t m_reservedRows = 0;
    CellIds m_cells;
    // The values by id, in huge pages: with the default allocator in its place alone, the whole CSV load of
    // bench_loaders took 1.11 and 1.19 times as long (medians of two batches of 9 and 11 runs by turns on a loaded
    // virtual machine).
    Values m_values;
    // The values intern and internText have added, for them to find again.
    QHash<Key, ValueId> m_index;
};

// The ordering the voucher loaders ask for: "VchType, VchDate, VchNo, SrNo".
QStringList voucherOrderFields();

// One field of an ordering. An exact field tells apart the values compareForOrder finds equal: a text by its
// own letters ("Payment" before "payment"), a typed value before a text reading as the same number.
struct OrderField
{
    QString name;
    bool exact = false;
};

// The voucher order: VchType, VchDate and VchNo; where they tie, their exact values, so that vouchers whose
// fields differ only in letter case (or a number written two ways) stay apart while standing where those fields
// put them; then SrNo. With an ID field, the vouchers that share a type, date and number are kept apart by their
// ID (compared as the other fields, then exactly) before SrNo. An ID's rows that those exact values put apart are
// one voucher all the same when they differ only in letter case or blanks: the loader brings them together.
QList<OrderField> voucherOrder(const QString &idField = QString());

// Compares two values in the order in which the database engine sorts a column of typed values: nulls first,
// then numbers by value (a Yes/No field counts as -1 for Yes and 0 for No), then dates by their time, then text
// without regard to letter case. A text source holds every value as text, so a text that reads wholly as a number
// (blanks around it, a sign, digits with at most one decimal point, an exponent) counts as that number: "10" comes
// after "9" there as a workbook's typed 10 does, and before "10A". Returns less than, equal to or more than 0.
int compareForOrder(const Value &a, const Value &b);

// Sorts the records by the fields, the first field first, each ascending by compareForOrder (exactly where the
// field says so). The sort is stable: records equal in every field keep their order. Field names are matched
// without regard to letter case; a name that is not a field of the table raises the run-time error the database
// engine gives for an unknown name in a statement (SourceErr::NoValueGiven), naming every such field, and leaves
// the table unchanged.
void sortInOrder(Table &table, const QList<OrderField> &fields);
void sortInOrder(Table &table, const QStringList &fieldNames);
// The order sortInOrder puts the records in, as the permutation Table::reorderRows takes; the table stays as it is.
std::vector<qsizetype> sortedOrder(const Table &table, const QList<OrderField> &fields);

} // namespace sources
