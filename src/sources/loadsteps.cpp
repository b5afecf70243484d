#include "sources/loadsteps.h"

#include "errors/errortrap.h"
#include "grid/gridcells.h"
#include "grid/gridtext.h"
#include "grid/importwindow.h"
#include "grid/lookups.h"
#include "grid/sourcegrid.h"
#include "grid/statusline.h"
#include "grid/workgrid.h"
#include "platform/prompter.h"
#include "readers/readwatch.h"
#include "readers/sourceerror.h"
#include "run/importtypes.h"
#include "sources/registermap.h"
#include "sources/sourceconnection.h"
#include "sources/sourcelisting.h"
#include "sources/voucherorder.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <array>
#include <charconv>
#include <numeric>
#include <span>
#include <string_view>
#include <utility>

namespace sources::loading {

namespace {

bool isEmptyValue(const Value &value)
{
    return value.isNull() || (value.type() == Value::Type::Text && value.toText().isEmpty());
}

// Bytes that show nothing leave a record as blank as they found it, as they did while they were read as null.
bool isBlankValue(const Value &value)
{
    return value.isNull() || (value.type() == Value::Type::Text && isBlank(value.toText())) ||
           (value.type() == Value::Type::Binary && isBlank(value.binaryText()));
}

bool isBlankRecord(const Table &table, qsizetype row)
{
    return std::ranges::all_of(table.ids(row), [&table](Table::ValueId id) { return isBlankValue(table.value(id)); });
}

// The field as ColPos would find it in the source grid once the table is there.
qsizetype fieldPosition(const QStringList &fieldNames, const QString &name)
{
    const QString wanted = fieldKey(name);
    for (qsizetype j = 0; j < fieldNames.size(); ++j) {
        if (fieldKey(fieldNames.at(j)) == wanted)
            return j;
    }
    return -1;
}

// The voucher order, each field found as ColPos finds it: a header with blanks around its name orders as its
// column. A field the table lacks keeps the order's name for it, for the sort to refuse.
QList<OrderField> voucherOrderOf(const Table &table, const QString &idField = QString())
{
    QList<OrderField> order = voucherOrder(idField);
    for (OrderField &field : order) {
        const qsizetype position = fieldPosition(table.fieldNames(), field.name);
        if (position >= 0)
            field.name = table.fieldNames().at(position);
    }
    return order;
}

void sortInVoucherOrder(Table &table, const QString &idField = QString())
{
    sortInOrder(table, voucherOrderOf(table, idField));
}

// A record whose every cell is blank. Only one whose voucher type is blank can be, which spares reading the rest
// of nearly every record.
bool isBlankVoucherRecord(const Table &table, qsizetype row, qsizetype typeField)
{
    return isBlankValue(table.at(row, typeField)) && isBlankRecord(table, row);
}

// The fields the fill-down reads and writes; the ID field is -1 where the source has none.
struct VoucherFields : VoucherKeyFields
{
    explicit VoucherFields(const QStringList &names)
        : VoucherKeyFields{fieldPosition(names, QLatin1String("ID")), fieldPosition(names, QLatin1String("VchType")),
                           fieldPosition(names, QLatin1String("VchDate")), fieldPosition(names, QLatin1String("VchNo")),
                           fieldPosition(names, QLatin1String("SrNo"))},
          refNo(fieldPosition(names, QLatin1String("RefNo"))),
          narration(fieldPosition(names, QLatin1String("Narration")))
    {}

    bool complete() const
    {
        return type >= 0 && date >= 0 && number >= 0 && serial >= 0 && refNo >= 0 && narration >= 0;
    }

    // The names of the filled fields the source lacks.
    QStringList missing() const
    {
        QStringList names;
        const std::pair<qsizetype, QLatin1String> filled[] = {
            {type, QLatin1String("VchType")}, {date, QLatin1String("VchDate")},
            {number, QLatin1String("VchNo")}, {serial, QLatin1String("SrNo")},
            {refNo, QLatin1String("RefNo")},  {narration, QLatin1String("Narration")}};
        for (const auto &[position, name] : filled) {
            if (position < 0)
                names.append(name);
        }
        return names;
    }

    qsizetype refNo, narration;
};

// The id an empty cell takes from the cell that fills it. An error passes no value on: the cell shows nothing and
// holds an error of its own, so that its row is refused with the error's rather than posted without the value.
Table::ValueId fillingId(Table &table, Table::ValueId from)
{
    const Value &value = table.value(from);
    if (value.type() == Value::Type::Error && !value.isErrorBelow())
        return table.intern(Value::errorBelow(value.errorCode()));
    return from;
}

void fillFromAbove(Table &table, qsizetype row, qsizetype field)
{
    if (isEmptyValue(table.at(row, field)))
        table.setId(row, field, fillingId(table, table.id(row - 1, field)));
}

// In the order the records come: a continuation row joins the voucher, and the line, above it. Its empty type,
// date, number and serial number take the cells above, then its empty ID the ID above when the record above is of
// the same voucher; for a type whose rows without an ID continue the voucher above, whatever voucher stands there.
void fillVoucherAndLine(Table &table, const VoucherFields &fields, bool idContinuesAbove)
{
    for (qsizetype row = 1; row < table.rowCount(); ++row) {
        betweenRecords();
        if (isBlankVoucherRecord(table, row, fields.type))
            continue;
        for (const qsizetype field : {fields.type, fields.date, fields.number, fields.serial})
            fillFromAbove(table, row, field);
        if (fields.id >= 0 && (idContinuesAbove || sameVoucherCells(table, fields, row, row - 1)))
            fillFromAbove(table, row, fields.id);
    }
}

// In voucher order: the records without an ID in a run of one type, date and number take the run's ID when it
// holds only one. Where it holds more, those records cannot be told apart and keep no ID, so the run refuses
// them; every ID left empty is made null, so that the next sort puts them first among their run.
void fillIdWithinRuns(Table &table, const VoucherFields &fields)
{
    const qsizetype rows = table.rowCount();
    for (qsizetype first = 0, end = 0; first < rows; first = end) {
        // A record of the run that has an ID, and whether another holds a different one.
        qsizetype withId = -1;
        bool several = false;
        for (end = first; end < rows && sameVoucherCells(table, fields, first, end); ++end) {
            betweenRecords();
            if (isEmptyValue(table.at(end, fields.id)) || isBlankVoucherRecord(table, end, fields.type))
                continue;
            several = several || (withId >= 0 && !sameValue(table, fields.id, withId, end));
            withId = end;
        }
        const Table::ValueId given =
            (several || withId < 0) ? Table::NullId : fillingId(table, table.id(withId, fields.id));
        for (qsizetype row = first; row < end; ++row) {
            if (isEmptyValue(table.at(row, fields.id)) && !isBlankVoucherRecord(table, row, fields.type))
                table.setId(row, fields.id, given);
        }
    }
}

// In the final order: an empty reference or narration takes the one above only within its own voucher, the same
// ID where the source has an ID, else the same type, date and number.
void fillWithinVoucher(Table &table, const VoucherFields &fields)
{
    for (qsizetype row = 1; row < table.rowCount(); ++row) {
        betweenRecords();
        if (isBlankVoucherRecord(table, row, fields.type))
            continue;
        const bool sameVoucher =
            fields.id >= 0 ? !isEmptyValue(table.at(row, fields.id)) && sameValue(table, fields.id, row, row - 1)
                           : sameVoucherCells(table, fields, row, row - 1);
        if (!sameVoucher)
            continue;
        fillFromAbove(table, row, fields.refNo);
        fillFromAbove(table, row, fields.narration);
    }
}

// Sorts in voucher order as sortInVoucherOrder does; together: where the source has an ID field, each voucher's
// records stand together (keepVouchersTogether).
void sortVouchers(Table &table, const QString &idField, const VoucherFields &voucherFields, bool together)
{
    // The sort and the reordering go through the records without looking for a stop; it is looked for between them.
    whileWaiting();
    std::vector<qsizetype> order = sortedOrder(table, voucherOrderOf(table, idField));
    if (together && voucherFields.id >= 0)
        keepVouchersTogether(table, voucherFields, order);
    whileWaiting();
    table.reorderRows(order);
}

// VoucherFillDown: fills the voucher cells a sheet leaves empty, and puts the records in voucher order. A blank
// record is never filled and passes nothing on; the first record has nothing above it.
//
// The continuation rows are filled before the sort, in the order of the source, which for a sheet is the order
// the user wrote them in (sorted first, their empty type would put them at the top); a database hands its
// records over already sorted, so they are filled in that order. The ID, reference and narration are left to
// after the sort, where a voucher's rows stand together, so that no voucher takes them from another that only
// stood above it in the source.
void VoucherFillDown(Table &table, bool ordered, bool sourceSorts, IdlessRows idlessRows)
{
    const VoucherFields fields(table.fieldNames());
    if (!fields.complete()) {
        // A source lacking one of the filled fields cannot be filled; it fails once there is a record to fill.
        for (qsizetype row = 1; row < table.rowCount(); ++row) {
            if (!isBlankRecord(table, row))
                errors::raise(errors::ErrNo::SubscriptOutOfRange,
                              QStringLiteral("Subscript out of range. ") + missingColumnsText(fields.missing()));
        }
        if (ordered)
            sortInVoucherOrder(table);
        return;
    }
    if (ordered && sourceSorts)
        sortInVoucherOrder(table);
    const bool idContinuesAbove = idlessRows == IdlessRows::ContinueAbove;
    fillVoucherAndLine(table, fields, idContinuesAbove);
    // Rows without an ID that continue the voucher above them in the source take no ID of their run, so this sort is
    // their type's last and brings its vouchers together.
    if (ordered)
        sortVouchers(table, QString(), fields, idContinuesAbove);
    if (ordered && fields.id >= 0 && !idContinuesAbove) {
        fillIdWithinRuns(table, fields);
        sortVouchers(table, table.fieldNames().at(fields.id), fields, true);
    }
    fillWithinVoucher(table, fields);
}

// A voucher source is read in voucher order, and one without an ordering field cannot be read at all; the error
// is the one the ordering itself gives, raised before the fill-down touches anything.
void requireOrderFields(const Table &table)
{
    Table fieldsOnly(table.fieldNames());
    sortInVoucherOrder(fieldsOnly);
}

bool isNumberColumn(const Table &table, qsizetype field)
{
    bool seen = false;
    for (qsizetype row = 0; row < table.rowCount(); ++row) {
        const Value &value = table.at(row, field);
        // An error cell, which a sheet may hold among its numbers, leaves the column's alignment as it is.
        if (value.isNull() || value.type() == Value::Type::Error)
            continue;
        if (value.type() != Value::Type::Number)
            return false;
        seen = true;
    }
    return seen;
}

// The cell alignment of a source column's alignment code; codes 1 to 3 align left, 4 to 6 centre, 7 to 9 right,
// and any other code leaves the cell as it is (-1).
int cellAlignment(int flexAlignment)
{
    if (flexAlignment >= 1 && flexAlignment <= 3)
        return CellAlign::Left;
    if (flexAlignment >= 4 && flexAlignment <= 6)
        return CellAlign::Centre;
    if (flexAlignment >= 7 && flexAlignment <= 9)
        return CellAlign::Right;
    return -1;
}

} // namespace

namespace {

QString sourceName(const SourceSpec &spec, const QString &fileName)
{
    if (spec.kind == SourceKind::Odbc)
        return QStringLiteral("the data source ") + spec.location;
    return QLatin1Char('\'') + fileName + QLatin1Char('\'');
}

} // namespace

QString readingTablesText(const SourceSpec &spec)
{
    return QStringLiteral("Reading the tables of ") + sourceName(spec, QFileInfo(spec.location).fileName());
}

QString readingTypeText(const QString &importType, const SourceSpec &spec, const QString &tableName)
{
    const QString file = spec.kind == SourceKind::TextFolder ? tableName : QFileInfo(spec.location).fileName();
    return QStringLiteral("Reading ") + importType.toUpper() + QStringLiteral(" from ") + sourceName(spec, file);
}

void showLoadStep(ImportWindow &window, const QString &text)
{
    window.stat(text, MsgPanel);
    paintProgressNow();
}

errors::Outcome runLoad(ImportWindow &window, const QString &location, const std::function<LoadEnding()> &body)
{
    const ProgressPainter painter([&window] { window.paintNow(); });
    bool toldToStop = false;
    LoadEnd end = LoadEnd::Stopped;
    QString why;
    const std::optional<errors::Failure> failure = errors::trap(location, [&] {
        try {
            LoadEnding ending = body();
            end = ending.end;
            why = std::move(ending.why);
        } catch (const ReadStopped &) {
            // No failure of the source: the load ends quietly, and the grid without columns tells that no sheet
            // was loaded.
            window.workGrid().clear();
            window.stat(loadStoppedText, MsgPanel);
            toldToStop = true;
            return;
        } catch (...) {
            window.workGrid().clear();
            throw;
        }
        if (end == LoadEnd::NotInSource)
            dropImportTypeChoice(window);
        if (end != LoadEnd::Complete)
            window.workGrid().clear();
        if (end != LoadEnd::Stopped)
            window.workGrid().appendRow();
        if (!why.isEmpty())
            window.stat(why, MsgPanel);
    });
    if (failure)
        return errors::Outcome::failure(*failure);
    if (toldToStop)
        return errors::Outcome::stop();
    return end == LoadEnd::Complete ? errors::Outcome::success() : notLoaded(why);
}

errors::Outcome notLoaded(const QString &why)
{
    return errors::Outcome::failure(why);
}

LoadEnd reportUnknownType(ImportWindow &window, const QString &importType)
{
    window.workGrid().clear();
    const QString text = QStringLiteral("Sheet named as  <") + importType.toUpper() +
                         QStringLiteral(">  not found in the specified Excel file.");
    window.prompter().message({text, platform::MsgBoxStyle::OkOnly, std::nullopt});
    window.stat(text, MsgPanel);
    return LoadEnd::Empty;
}

LoadEnding loadSource(ImportWindow &window, const QString &importType, const SourceSpec &spec,
                      const QString &nameWanted, const LoaderProfile &profile, SourceSession &session)
{
    const QString listText = window.importTypeText().toUpper();
    const LoadRoute route = loadRoute(listText);
    if (route == LoadRoute::Placeholder)
        return LoadEnd::Empty;
    if (route == LoadRoute::Unknown)
        return reportUnknownType(window, importType);

    const QStringList keysRead = window.columnKeysRead(listText);
    const QString listedName = window.importTypeTableName();
    showLoadStep(window, readingTypeText(importType, spec, nameWanted));
    LoadEnding end = LoadEnd::Stopped;
    try {
        SourceReader &source = session.reader(spec);
        if (route == LoadRoute::Register) {
            end = loadRegister(window, source, spec.kind, importType, profile, keysRead, listedName);
        } else if (const std::optional<QString> table = findTable(source.tables(), nameWanted, listedName)) {
            end = loadTable(window, source, *table, importType, listText, profile, keysRead);
        } else {
            end = LoadEnd::NotInSource;
        }
    } catch (...) {
        // The step would otherwise stand beside the error's box, or under the stop's own text.
        window.stat(QString(), MsgPanel);
        throw;
    }
    if (end.end != LoadEnd::Complete)
        window.stat(QString(), MsgPanel);
    return end;
}

std::optional<QString> findTable(const QList<TableEntry> &tables, const QString &nameWanted, const QString &listedName)
{
    if (!listedName.isEmpty() &&
        std::ranges::any_of(tables, [&listedName](const TableEntry &table) { return table.name == listedName; }))
        return listedName;
    const QString wanted = removeBlanks(nameWanted.toUpper());
    for (const TableType type : {TableType::Table, TableType::View}) {
        for (const TableEntry &table : tables) {
            if (table.type == type && removeBlanks(table.name.toUpper()) == wanted)
                return table.name;
        }
    }
    return std::nullopt;
}

QString repeatedReadColumns(const QStringList &fieldNames, const QStringList &keysRead)
{
    if (keysRead.isEmpty())
        return QString();
    QSet<QString> read;
    for (const QString &key : keysRead)
        read.insert(fieldKey(key));
    // The places of each key read, the keys in the order of their first columns.
    QStringList keys;
    QHash<QString, QList<qsizetype>> places;
    for (qsizetype j = 0; j < fieldNames.size(); ++j) {
        const QString key = fieldKey(fieldNames.at(j));
        if (!read.contains(key))
            continue;
        QList<qsizetype> &columns = places[key];
        if (columns.isEmpty())
            keys.append(key);
        columns.append(j);
    }

    QStringList refusals;
    for (const QString &key : std::as_const(keys)) {
        const QList<qsizetype> columns = places.value(key);
        if (columns.size() < 2)
            continue;
        QStringList named;
        for (const qsizetype j : columns)
            named.append(QStringLiteral("%1 \"%2\"").arg(QString::number(j + 1), fieldNames.at(j)));
        const QString last = named.takeLast();
        const bool two = columns.size() == 2;
        refusals.append(QStringLiteral("Columns %1 and %2 %3 name the field %4, and only one column can be read for "
                                       "it: remove or rename the %5.")
                            .arg(named.join(QStringLiteral(", ")), last,
                                 two ? QStringLiteral("both") : QStringLiteral("all"), key,
                                 two ? QStringLiteral("other") : QStringLiteral("others")));
    }
    return refusals.join(QLatin1Char(' '));
}

QString otherSeparator(const QString &fileName, const QStringList &fieldNames, const QStringList &keysRead)
{
    QSet<QString> read;
    for (const QString &key : keysRead)
        read.insert(fieldKey(key));
    const auto namesKeyRead = [&read](QString name) { return read.contains(fieldKey(name.remove(QLatin1Char('"')))); };
    if (fieldNames.isEmpty() || std::ranges::any_of(fieldNames, namesKeyRead))
        return QString();
    for (const auto &[separator, named] : {std::pair{QLatin1Char('\t'), QLatin1String("tabs")},
                                           std::pair{QLatin1Char(';'), QLatin1String("semicolons")}}) {
        const QStringList names = fieldNames.first().split(separator);
        if (names.size() > 1 && std::ranges::any_of(names, namesKeyRead))
            return QStringLiteral("The columns of '%1' are separated by %2, so that its header reads as one column: "
                                  "Pelko reads text files whose columns are separated by commas.")
                .arg(fileName, named);
    }
    return QString();
}

LoadEnd loadTable(ImportWindow &window, SourceReader &source, const QString &tableName, const QString &importType,
                  const QString &listTextUpper, const LoaderProfile &profile, const QStringList &keysRead)
{
    Table table = source.readTable(tableName);
    if (profile.commaSeparated) {
        if (const QString why = otherSeparator(tableName, table.fieldNames(), keysRead); !why.isEmpty())
            errors::raise(SourceErr::OpenFailed, why);
    }
    if (const QString repeated = repeatedReadColumns(table.fieldNames(), keysRead); !repeated.isEmpty())
        errors::raise(SourceErr::OpenFailed, repeated);
    const bool ordered = readsInVoucherOrder(listTextUpper);
    const VoucherFilling filling = voucherFillingOf(importType);
    const bool fillDown = filling.fills;
    if (ordered || fillDown)
        showLoadStep(window, sortingRecordsText);
    if (ordered)
        requireOrderFields(table);
    if (fillDown)
        VoucherFillDown(table, ordered, profile.sourceSortsRecords, filling.idlessRows);
    else if (ordered)
        sortVouchers(table, QString(), VoucherFields(table.fieldNames()), true);

    const QStringList fields = table.fieldNames();
    const qsizetype records = table.rowCount();
    SourceGrid &sourceGrid = window.sourceGrid();
    showLoadStep(window, fillingGridsText);
    fillSourceGrid(sourceGrid, std::move(table));

    WorkGrid &grid = window.workGrid();
    const RedrawSuspender suspended(grid);
    grid.clear();
    addFieldColumns(grid, fields);
    int idColumn = 0;
    if (fillDown && !ColExists(sourceGrid, IdKey) && ColExists(sourceGrid, QStringLiteral("VchType")))
        idColumn = grid.addColumn(IdKey, IdKey);
    grid.addColumn(ProcessStatusKey, ProcessStatusCaption);

    const RowCopier copier(sourceGrid, grid, int(fields.size()));
    SynthesizedID synthesizedId(sourceGrid);
    for (int record = 1; record <= records; ++record) {
        betweenRecords();
        const bool blank = IsEmptyRowEx(sourceGrid, record);
        if (!blank || profile.keepsBlankRecords) {
            const int row = copier.appendRow(record);
            if (idColumn > 0 && !blank)
                grid.setText(row, idColumn, synthesizedId(record));
        }
        window.stat(readingRecordsText(record, records), MsgPanel);
    }
    window.stat(QString(), MsgPanel);
    fitFieldColumns(grid, fields);
    for (int i = 0; i < profile.blankRowsAfterBuild; ++i)
        grid.appendRow();
    return LoadEnd::Complete;
}

void fillSourceGrid(SourceGrid &grid, Table &&table)
{
    const qsizetype records = table.rowCount();
    if (records < 1) {
        grid.setRows(2);
        for (int row = 0; row < 2; ++row) {
            for (int col = 0; col < grid.Cols(); ++col)
                grid.setTextMatrix(row, col, QString());
        }
        return;
    }
    const qsizetype fields = table.fieldCount();
    std::vector<int> alignments;
    alignments.reserve(std::size_t(fields));
    for (qsizetype field = 0; field < fields; ++field) {
        // A column's records are gone through at once, in milliseconds: a look for a stop per column is enough.
        betweenRecords();
        alignments.push_back(isNumberColumn(table, field) ? FlexAlign::RightCenter : FlexAlign::LeftCenter);
    }

    grid.bind(GridCells::fromTable(std::move(table)), alignments);
    table = Table();
}

RowCopier::RowCopier(const SourceGrid &source, WorkGrid &target, int fields) : m_target(target)
{
    // A column's alignment holds for all its cells, so it is read once rather than per cell.
    std::vector<int> alignments;
    for (int col = 0; col < std::min(fields, source.Cols()); ++col)
        alignments.push_back(cellAlignment(source.ColAlignment(col)));
    target.showCells(source.cells(), alignments);
}

int RowCopier::appendRow(int sourceRow) const
{
    return m_target.appendRecordRow(sourceRow);
}

SynthesizedID::SynthesizedID(const SourceGrid &grid)
    : m_grid(grid), m_columns{ColPos(grid, QStringLiteral("VchType")), ColPos(grid, QStringLiteral("VchNo")),
                              ColPos(grid, QStringLiteral("VchDate")), ColPos(grid, QStringLiteral("RefNo"))}
{}

QString SynthesizedID::operator()(int row)
{
    // The VchType cell is read even when the field is missing, which raises the grid's error.
    static const QString none;
    std::array<const QString *, 4> cells;
    bool same = !m_last.isNull();
    qsizetype length = 0;
    for (std::size_t part = 0; part < cells.size(); ++part) {
        const bool present = part == 0 || m_columns[part] >= 0;
        cells[part] = present ? &m_grid.textAt(row, m_columns[part]) : &none;
        same = same && cells[part]->constData() == m_lastCells[part].constData();
        length += cells[part]->size() + (part > 0 && present ? 1 : 0);
    }
    if (same)
        return m_last;
    QString id;
    id.reserve(length);
    for (std::size_t part = 0; part < cells.size(); ++part) {
        if (part > 0 && m_columns[part] >= 0)
            id += QLatin1Char('-');
        id += *cells[part];
        m_lastCells[part] = *cells[part];
    }
    m_last = id;
    return id;
}

QString readingRecordsText(qsizetype record, qsizetype records)
{
    // Written once per record, so put together by hand.
    constexpr std::string_view prefix = "Reading Records => ";
    std::array<char, 24> first;
    std::array<char, 24> second;
    const char *firstEnd = std::to_chars(first.begin(), first.end(), record).ptr;
    const char *secondEnd = std::to_chars(second.begin(), second.end(), records).ptr;
    QString text(qsizetype(prefix.size()) + (firstEnd - first.data()) + 1 + (secondEnd - second.data()),
                 Qt::Uninitialized);
    QChar *out = text.data();
    for (const std::string_view piece : {prefix, std::string_view(first.data(), firstEnd), std::string_view("/"),
                                         std::string_view(second.data(), secondEnd)}) {
        for (const char c : piece)
            *out++ = QLatin1Char(c);
    }
    return text;
}

void addFieldColumns(WorkGrid &grid, const QStringList &fields)
{
    for (const QString &field : fields)
        grid.addColumn(fieldKey(field), field);
}

void fitFieldColumns(WorkGrid &grid, const QStringList &fields)
{
    std::vector<int> columns(std::size_t(fields.size()));
    std::iota(columns.begin(), columns.end(), 1);
    grid.fitColumnWidths(columns);
}

} // namespace sources::loading
