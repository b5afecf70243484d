/*
 * Loads a voucher register and its register map from a source into the import window, and tags
 * work-grid columns from the map. loadRegister finds both tables by name in the source's table
 * list. It reads the register and checks its headers, then reads the map and checks for repeated
 * columns. It then fills the source grid, rebuilds the work grid's columns, tags each mapped
 * column with RegisterMapTag and copies every record across. Map fields are looked up by name
 * regardless of case, and a required field the map lacks raises ItemNotFound naming that field.
 */
#include "sources/registermap.h"

#include "errors/errortrap.h"
#include "grid/importwindow.h"
#include "grid/lookups.h"
#include "grid/sourcegrid.h"
#include "grid/statusline.h"
#include "grid/workgrid.h"
#include "platform/prompter.h"
#include "readers/readwatch.h"
#include "readers/sourceerror.h"

#include <algorithm>

namespace sources {

namespace {

const QLatin1String columnNameField{"ColumnName"};

// The optional map fields in the order their values take in a tag.
constexpr QLatin1String optionalMapFields[] = {
    QLatin1String("VATClassification"), QLatin1String("VATRate"),          QLatin1String("AssessableColumn"),
    QLatin1String("ServiceTaxOn"),      QLatin1String("ServiceTaxRate"),   QLatin1String("ServiceTaxColumn"),
    QLatin1String("CessRate"),          QLatin1String("CessColumn"),       QLatin1String("SecCessRate"),
    QLatin1String("SecCessColumn"),     QLatin1String("ServiceTaxLedger"), QLatin1String("ExpenseColumn"),
};

// The map's field of that name as FieldExists finds it, -1 when it has none.
qsizetype mapField(const Table &map, const QString &name)
{
    // Both sides are upper-cased, so "columnname" matches ColumnName; when two fields differ only
    // in case, the first one wins.
    const QString wanted = name.toUpper();
    const QStringList &names = map.fieldNames();
    for (qsizetype j = 0; j < names.size(); ++j) {
        if (names.at(j).toUpper() == wanted)
            return j;
    }
    return -1;
}

// The error's own words say only that something was not found; the field is what the user must add to the map.
[[noreturn]] void raiseItemNotFound(QLatin1String field)
{
    errors::raise(errors::ErrNo::ItemNotFound,
                  QStringLiteral("Item cannot be found in the collection corresponding to the requested name or "
                                 "ordinal. The register map has no column \"") +
                      field + QStringLiteral("\"."));
}

QString requiredValue(const Table &map, qsizetype record, QLatin1String field)
{
    // Raises rather than returning empty text, so a map without LedgerName stops the tag instead
    // of leaving its place blank.
    const qsizetype j = mapField(map, field);
    if (j < 0)
        raiseItemNotFound(field);
    return gridText(map.at(record, j));
}

const QString crlf = QStringLiteral("\r\n");

// The register columns the map's records name; none when the map has no column names.
QStringList mappedColumns(const Table &map)
{
    QStringList names;
    const qsizetype columnName = mapField(map, columnNameField);
    // The columnName >= 0 test in the loop condition makes a map without ColumnName yield an empty
    // list rather than raise.
    for (qsizetype record = 0; columnName >= 0 && record < map.rowCount(); ++record) {
        const QString name = gridText(map.at(record, columnName));
        if (!name.isEmpty())
            names.append(name);
    }
    return names;
}

// Tags the work-grid columns the map names; false when a record names a column the register lacks.
bool tagRegisterColumns(ImportWindow &window, const Table &map, bool optionalFields)
{
    WorkGrid &grid = window.workGrid();
    const qsizetype columnName = mapField(map, columnNameField);
    for (qsizetype record = 0; record < map.rowCount(); ++record) {
        // Checked inside the loop, so a map with no records and no ColumnName field tags nothing
        // and returns true.
        if (columnName < 0)
            raiseItemNotFound(columnNameField);
        // A record without a column name maps nothing, whatever source it comes from.
        const QString name = gridText(map.at(record, columnName));
        if (name.isEmpty())
            continue;
        // HeaderExists looks in the work grid, which must already hold the register's field
        // columns; loadRegister adds them before calling here.
        if (!HeaderExists(grid, name)) {
            window.prompter().message({QStringLiteral("Column >") + name +
                                           QStringLiteral("< Not found in VoucherRegister.") + crlf +
                                           QStringLiteral("Please check VoucherRegisterMap sheet."),
                                       platform::MsgBoxStyle::Critical, QStringLiteral("Column Not Found.")});
            return false;
        }
        // The map's row as its sheet shows it, below the header row.
        grid.setColumnTag(grid.columnOfKey(name.toUpper()), RegisterMapTag(map, record, optionalFields),
                          int(record) + 2);
    }
    return true;
}

} // namespace

QString RegisterMapTag(const Table &map, qsizetype record, bool optionalFields)
{
    const QChar bar = QLatin1Char('|');
    // Example: ColumnName "amt", LedgerName "Sales", LedgerSign "Cr" and Order "1" give
    // "AMT|Sales|Cr|1|"; only the column name is upper-cased.
    QString tag = requiredValue(map, record, columnNameField).toUpper() + bar +
                  requiredValue(map, record, QLatin1String("LedgerName")) + bar +
                  requiredValue(map, record, QLatin1String("LedgerSign")) + bar +
                  requiredValue(map, record, QLatin1String("Order")) + bar;
    if (!optionalFields)
        return tag;

    // The reader of a tag takes its fields by position, so a field the map lacks still holds its place.
    std::vector<qsizetype> positions;
    // pieces ends one past the last optional field the map has, so missing fields after it add
    // nothing. With only VATRate present, pieces is 2 and the tail is "|rate|": the empty first
    // place keeps VATRate second.
    std::size_t pieces = 0;
    for (const QLatin1String field : optionalMapFields) {
        positions.push_back(mapField(map, field));
        if (positions.back() >= 0)
            pieces = positions.size();
    }
    for (std::size_t k = 0; k < pieces; ++k) {
        if (positions[k] >= 0)
            tag += gridText(map.at(record, positions[k]));
        tag += bar;
    }
    return tag;
}

namespace loading {

namespace {

QString quotedName(const QString &name)
{
    return QLatin1Char('"') + name + QLatin1Char('"');
}

// Why a register was not loaded: the register, its map or both were looked for under these names and not found.
// A text file is one table, and so holds a register without its map.
QString missingRegisterText(SourceKind kind, const std::optional<QString> &registerTable, const QString &registerName,
                            const std::optional<QString> &mapTable, const QString &mapName)
{
    // Returned whatever was or was not found, since a text folder never yields both tables.
    if (kind == SourceKind::TextFolder)
        return QStringLiteral("a text file holds one table, and so no register map: a register loads from a "
                              "workbook that holds it and its map as the sheets ") +
               quotedName(registerName) + QStringLiteral(" and ") + quotedName(mapName);
    const QString noun = kind == SourceKind::Workbook ? QStringLiteral("sheet ") : QStringLiteral("table ");
    const QString noRegister =
        QStringLiteral("no ") + noun + quotedName(registerName) + QStringLiteral(" holds the register");
    if (!registerTable && !mapTable)
        return noRegister + QStringLiteral(", and no ") + noun + quotedName(mapName) + QStringLiteral(" its map");
    if (!registerTable)
        return noRegister;
    return QStringLiteral("no ") + noun + quotedName(mapName) + QStringLiteral(" holds the register's map");
}

} // namespace

LoadEnding loadRegister(ImportWindow &window, SourceReader &source, SourceKind kind, const QString &importType,
                        const LoaderProfile &profile, const QStringList &keysRead, const QString &listedName)
{
    // The register's name is upper-cased here and the map's name only at the comparison below,
    // because the map's name may still be rebuilt from the listed name.
    const QString ending = profile.registerNamesEndInDollar ? QStringLiteral("$") : QString();
    const QString registerName = importType.toUpper() + ending;
    QString mapName = importType + QStringLiteral("Map") + ending;
    std::optional<QString> registerTable;
    std::optional<QString> mapTable;
    const QList<TableEntry> tables = source.tables();
    const bool listed =
        std::ranges::any_of(tables, [&listedName](const TableEntry &table) { return table.name == listedName; });
    // A listed name is used only when it equals the import type after dropping every '$' and
    // ignoring case. Example: import type "Sales" and listed name "Sales$" give stem 5 and map
    // name "SalesMap$".
    if (!listedName.isEmpty() && listed &&
        QString(listedName).remove(QLatin1Char('$')).toUpper() == importType.toUpper()) {
        qsizetype stem = listedName.size();
        // The stem stops before any run of trailing '$', so "Map" goes in front of them.
        while (stem > 0 && listedName.at(stem - 1) == QLatin1Char('$'))
            --stem;
        registerTable = listedName;
        mapName = listedName.first(stem) + QStringLiteral("Map") + listedName.sliced(stem);
    }
    const QString mapWanted = mapName.toUpper();
    // The first case-insensitive match wins, and a register already taken from the listed name is
    // kept.
    for (const TableEntry &table : tables) {
        const QString name = table.name.toUpper();
        if (name == registerName && !registerTable)
            registerTable = table.name;
        if (name == mapWanted && !mapTable)
            mapTable = table.name;
    }
    // Both tables must be found; neither is read otherwise.
    if (!registerTable || !mapTable)
        return {LoadEnd::NotInSource, missingRegisterText(kind, registerTable, registerName, mapTable, mapName)};

    // The register is read and its headers are checked before the map is read, so invalid headers
    // stop the load without reading the map.
    Table records = source.readTable(*registerTable);
    const QStringList fields = records.fieldNames();
    for (const QString &field : fields) {
        if (!ValidHeader(field)) {
            window.prompter().message(
                {QStringLiteral("Column Names in VoucherRegister are Invalid.") + crlf +
                     QStringLiteral(
                         "Do not use special characters like ! @ # $ % ^ & * ( ) { } [ ] < > , . and spaces."),
                 platform::MsgBoxStyle::Critical, QStringLiteral("Invalid Column Names.")});
            return LoadEnd::Stopped;
        }
    }
    const Table map = source.readTable(*mapTable);
    // The keys already read and the map's column names are checked together with the register's
    // fields; any text returned is raised as the error's description.
    if (const QString repeated = repeatedReadColumns(fields, keysRead + mappedColumns(map)); !repeated.isEmpty())
        errors::raise(SourceErr::OpenFailed, repeated);
    // The row count is taken before the records are moved into the source grid.
    const qsizetype count = records.rowCount();
    SourceGrid &sourceGrid = window.sourceGrid();
    showLoadStep(window, fillingGridsText);
    fillSourceGrid(sourceGrid, std::move(records));

    WorkGrid &grid = window.workGrid();
    const RedrawSuspender suspended(grid);
    grid.clear();
    addFieldColumns(grid, fields);
    int idColumn = 0;
    // An id column is added only when the source has VchType but no IdKey column; idColumn stays 0
    // otherwise, which the loop below reads as having no id column.
    if (!ColExists(sourceGrid, IdKey) && ColExists(sourceGrid, QStringLiteral("VchType")))
        idColumn = grid.addColumn(IdKey, IdKey);
    grid.addColumn(ProcessStatusKey, ProcessStatusCaption);

    // Tags are set only after the field and status columns exist, since tagging looks up columns
    // by key.
    if (!tagRegisterColumns(window, map, profile.readsOptionalMapFields))
        return LoadEnd::Stopped;

    // Every register record is a row, a blank one too.
    const RowCopier copier(sourceGrid, grid, int(fields.size()));
    SynthesizedID synthesizedId(sourceGrid);
    // Records count from 1 to count in the source grid.
    for (int record = 1; record <= count; ++record) {
        betweenRecords();
        const int row = copier.appendRow(record);
        // Empty source rows are copied but get no synthesized id.
        if (idColumn > 0 && !IsEmptyRowEx(sourceGrid, record))
            grid.setText(row, idColumn, synthesizedId(record));
        window.stat(readingRecordsText(record, count), MsgPanel);
    }
    window.stat(QString(), MsgPanel);
    fitFieldColumns(grid, fields);
    // The profile's blank rows go after all the records and the fitting of the columns.
    for (int i = 0; i < profile.blankRowsAfterBuild; ++i)
        grid.appendRow();
    return LoadEnd::Complete;
}

} // namespace loading

} // namespace sources
