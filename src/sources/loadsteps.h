#pragma once

#include "errors/errortrap.h"
#include "readers/sourcereader.h"

#include <QLatin1String>
#include <QString>

#include <array>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace sources {

class ImportWindow;
class SourceSession;
class SourceGrid;
class WorkGrid;

// The steps the sheet, Access and ODBC loaders share. Each loader routes the import type, connects, finds the
// table and hands it to these steps; where the loaders differ, a LoaderProfile says how.
namespace loading {

// How a load ended, which decides the work grid's last rows.
enum class LoadEnd
{
    Complete,    // the grid is built: one blank row follows
    Empty,       // nothing to load: an empty grid with one blank row
    NotInSource, // the source holds no sheet or table of the type: as Empty, and the placeholder is chosen
    Stopped,     // a register the user must correct: an empty grid
};

// How a load ended, and for a load that found nothing to load, why, where the load can say so without a box.
struct LoadEnding
{
    LoadEnding(LoadEnd end, QString why = QString()) : end(end), why(std::move(why)) {}

    LoadEnd end;
    QString why;
};

struct LoaderProfile
{
    // The database loaders give a blank record a row of blank cells; the sheet loader leaves it out.
    bool keepsBlankRecords = false;
    // Blank rows the build itself appends before the end's one.
    int blankRowsAfterBuild = 0;
    // Sheet names end in "$", and so do the names a register and its map are looked for under.
    bool registerNamesEndInDollar = false;
    // Whether the optional fields of a register map reach the column tags.
    bool readsOptionalMapFields = false;
    // A database hands a voucher table over already in voucher order, as the loader asks it to, so its records
    // are filled down in that order; a sheet's are filled down in the order the user wrote them.
    bool sourceSortsRecords = false;
    // A text file's columns are separated by commas: one written with tabs or semicolons is refused with that reason
    // rather than loaded as one column.
    bool commaSeparated = false;
};

inline constexpr LoaderProfile sheetProfile{
    .blankRowsAfterBuild = 1,
    .registerNamesEndInDollar = true,
    .readsOptionalMapFields = true,
};
inline constexpr LoaderProfile textFileProfile{
    .blankRowsAfterBuild = 1,
    .registerNamesEndInDollar = true,
    .readsOptionalMapFields = true,
    .commaSeparated = true,
};
inline constexpr LoaderProfile databaseProfile{
    .keepsBlankRecords = true,
    .sourceSortsRecords = true,
};

// What the status line says after a load the program was told to stop.
inline constexpr QLatin1String loadStoppedText{"The load was stopped: the program was told to stop"};

// What the status line says while a listing or a load reads its source: the table list of the source, or the import
// type from it. A file is named by its name, a data source as such.
QString readingTablesText(const SourceSpec &spec);
// For a folder of text files, the file read is the one named as the table.
QString readingTypeText(const QString &importType, const SourceSpec &spec, const QString &tableName);
// The steps of a load after the read: the voucher order, then the grids (the work grid's rows counted as they are
// added, readingRecordsText).
inline constexpr QLatin1String sortingRecordsText{"Sorting the records"};
inline constexpr QLatin1String fillingGridsText{"Filling the grids"};
// Shows a step of a listing or a load on the status line and paints it at once: the window shows what it waits for
// from the step's first moment, not from the next look at the clock.
void showLoadStep(ImportWindow &window, const QString &text);

// Runs a loader under its error trap. A load that fails or finds nothing never leaves the previous load's rows
// in the work grid: after an error or a stop the grid is empty, and every other end appends the blank row. A
// source that holds nothing of the type chosen takes the choice back to the placeholder, so that the list never
// names a type the grid does not hold. While the load runs, the window paints its progress a few times a second
// (ProgressPainter). A load the program is told to stop (ReadStopped, from the reader or from the steps that fill
// the grids) leaves the work grid without columns, so that nothing can be posted, says so on the status line and
// reports no error.
// A load that found nothing to load and says why has the status line say it once the choice is taken back.
// Returns success for a complete load, the stop for a load told to stop, and otherwise a failure: the error the load
// reported, or a failure of number 0 for a load that found nothing to load (notLoaded), whose messages the load has
// shown, described by its why.
errors::Outcome runLoad(ImportWindow &window, const QString &location, const std::function<LoadEnding()> &body);

// What a load that found nothing to load, or refused what it found without an error, comes to; why, when it says.
errors::Outcome notLoaded(const QString &why = QString());

// The message for an import type no loader reads; the text speaks of an Excel file for every source.
LoadEnd reportUnknownType(ImportWindow &window, const QString &importType);

// The skeleton every loader shares: routes the import type by the list's text (the placeholder loads nothing,
// an unknown type gets its message) before anything is opened, connects to the source, and loads either the
// register with its map or the table findTable finds for the chosen entry. A source without them holds nothing of
// the type. The keys the window says the type reads are those no two columns may name. From the connection on, the
// status line names what is read, and it is cleared again however the load ends. The source is read through the
// session given.
LoadEnding loadSource(ImportWindow &window, const QString &importType, const SourceSpec &spec,
                      const QString &nameWanted, const LoaderProfile &profile, SourceSession &session);

// The table a load reads: the one the chosen entry was listed for (listedName), while the source lists it under
// that very name; else the first listed table whose name, upper-cased and without blanks, equals the name wanted
// likewise, a view counting only when no table matches. So a sheet or table named with a "$" of its own loads
// under the entry it was listed for, and of "Ledgers" and "Ledgers$" each entry loads its own.
std::optional<QString> findTable(const QList<TableEntry> &tables, const QString &nameWanted,
                                 const QString &listedName = QString());

// Why the fields cannot be loaded for a type that reads the keys: two or more of them name one column the type
// reads (letter case and the blanks around a name aside), and all but the first would go unread. Each such column
// is named by its place, counted from 1 as the user counts columns, and its header text. Empty when every key read
// names one field at most; fields the type does not read may repeat.
QString repeatedReadColumns(const QStringList &fieldNames, const QStringList &keysRead);

// Why a text file's fields cannot be loaded for a type that reads the keys: none of its fields names one, while its
// first, split at tabs or at semicolons, does; its header was written with another separator than the comma. Empty
// otherwise.
QString otherSeparator(const QString &fileName, const QStringList &fieldNames, const QStringList &keysRead);

// Reads the table into the source grid and builds the work grid from it: voucher tables filled down and sorted
// in voucher order (VoucherFillDown), one keyed column per field, the synthesized ID column where a
// voucher source lacks one, the status column, one row per record. A table whose fields name one of the keys read
// twice (repeatedReadColumns) is refused before either grid changes.
LoadEnd loadTable(ImportWindow &window, SourceReader &source, const QString &tableName, const QString &importType,
                  const QString &listTextUpper, const LoaderProfile &profile, const QStringList &keysRead);

// Fills the source grid with the table: the field names in row 0 and a row per record, number columns aligned
// right. A table without records leaves two empty rows.
void fillSourceGrid(SourceGrid &grid, Table &&table);

// Shows source-grid records in work-grid rows, each cell aligned as its source column. The work grid reads the
// source grid's cells as they are when the copier is made.
class RowCopier
{
public:
    RowCopier(const SourceGrid &source, WorkGrid &target, int fields);
    // Appends a work-grid row with the record's texts in its first cells; returns the row's number.
    int appendRow(int sourceRow) const;

private:
    WorkGrid &m_target;
};

// SynthesizedID: the voucher key a voucher source without an ID field gets from its VchType, VchNo, VchDate and
// RefNo cells, joined by "-"; each field the source lacks is left out, an empty cell still gives its "-".
class SynthesizedID
{
public:
    explicit SynthesizedID(const SourceGrid &grid);
    // The rows of a voucher, asked for one after another, share one text.
    QString operator()(int row);

private:
    const SourceGrid &m_grid;
    std::array<int, 4> m_columns;
    // The last row's cells, kept so that their texts stay where they are while they are compared with.
    std::array<QString, 4> m_lastCells;
    QString m_last;
};

// "Reading Records => i/R"
QString readingRecordsText(qsizetype record, qsizetype records);

// Adds a column per field: the name as fieldKey gives it as key, the name as caption.
void addFieldColumns(WorkGrid &grid, const QStringList &fields);
// Fits the columns addFieldColumns added, the first ones of the grid.
void fitFieldColumns(WorkGrid &grid, const QStringList &fields);

} // namespace loading

} // namespace sources
