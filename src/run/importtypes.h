#pragma once

#include "numbers/numbertext.h"
#include "run/runoutcome.h"

#include <QLatin1String>
#include <QMap>
#include <QMultiMap>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <span>

namespace sources {

class RunContext;

// The import-type list's first entry, which chooses nothing.
inline constexpr QLatin1String SelectImportTypeText{">>Select Import Type<<"};

// Keys of the source tabs; the selected one names the kind of source every listing and load reads.
inline constexpr QLatin1String ExcelSourceKey{"Excel"};
inline constexpr QLatin1String AccessSourceKey{"Access"};
inline constexpr QLatin1String OdbcSourceKey{"ODBC"};

// What a load does for the import-type list's text, upper-cased with its blanks kept.
enum class LoadRoute
{
    Placeholder, // the list's own first entry: the work grid is emptied
    General,     // a master or voucher sheet or table
    Register,    // a voucher register read with its map
    Unknown,     // no sheet or table of that type can be loaded: the not-found message
};

// How a load reads the sheet or table of a keyword.
enum class Reading
{
    AsStored,
    // Sorted by voucher type, date, number and serial number.
    VoucherOrder,
    // Blank voucher header cells first take the value of the row above, then sorted as VoucherOrder.
    FilledVoucherOrder,
};

// How the rows of a voucher sheet or table without an ID, where the source has an ID column, find their voucher.
enum class IdlessRows
{
    // Filled by the loader with the ID of their group of voucher type, date and number, when the group holds one
    // ID: one they share with the row above, or else the only one of their group.
    JoinTheirGroup,
    // Each continues whatever voucher stands above it in the source, in the loader and in the posting run.
    ContinueAbove,
};

struct ImportKeyword
{
    QLatin1String text;
    Reading reading = Reading::AsStored;
};

// What the list and the loaders know of one import type: the keywords the list, the loaders and the Post dispatch
// know it by and how its sheet or table is loaded. The procedure that posts it is in the masters' or the vouchers'
// table of posting procedures, under the type's first keyword.
struct ImportType
{
    // The list's entry for the type comes first; a slot with an empty text is unused.
    std::array<ImportKeyword, 5> keywords;
    LoadRoute route = LoadRoute::Unknown;
    // A sheet or table found under one of the keywords adds that keyword itself to the list rather than the
    // first one, so that a register keeps the form under which it was found.
    bool listedUnderOwnName = false;
    IdlessRows idlessRows = IdlessRows::JoinTheirGroup;
};

// A posting procedure: it reads the company list and the work grid of the run's window, posts to the run's server,
// writes each result into the grid, traps its own errors and returns what it did.
using PostingProcedure = RunOutcome (*)(const RunContext &run);
// A cell that makes a kind of row, by its column's key.
struct ShapeCell
{
    const char *key;
    const char *value;
};

// A kind of row an import type makes besides a master's or voucher's first row (a ledger row, an item row, a bill
// row, a cost-centre row, a batch row; a ledger's bill row, a stock item's batch row): the cells one of that kind
// holds, with a value that posts as it stands. The check that every cell of a row reaches its master or voucher, or
// keeps it from the server, is proved on each kind.
struct RowShape
{
    const char *what;
    std::span<const ShapeCell> cells;
};

// The columns an import type reads, from the tables its posting procedure reads the rows by: the key of each, and
// those among them whose cell the type leaves out on purpose in some rows, whatever it holds; the kinds of row
// the type makes; and which columns hold numbers.
struct TypeColumns
{
    QStringList read;
    QStringList leftOut;
    std::span<const RowShape> shapes;
    // The keys among read whose cells are numbers, each with the class its cells are read by: a key read by two
    // tables is there once for each class they read it by.
    QMultiMap<QString, numbers::NumberClass> numbers;
    // The keys among read that a row reading them cannot do without: a sheet that lacks one stops the run there.
    QStringList needed;
    // The keys among needed that only one part of a master needs (a batch, a simple unit), with that part: a sheet
    // whose masters have no such part may lack them.
    QMultiMap<QString, QString> neededByPart;
    // The number columns among read that go out in a unit another column names, with that column's key.
    QMap<QString, QString> units;
};
using ColumnsOfType = TypeColumns (*)();

// A row of the masters' or the vouchers' table of posting procedures: the procedure that posts the import type
// whose first keyword (the list's entry) is the keyword. Every type that loads has one row in one of them; a type
// that does not load, as the purchase registers the listing offers, has none and posts nothing.
struct PostingHandler
{
    QLatin1String keyword;
    PostingProcedure post = nullptr;
    ColumnsOfType columns = nullptr;
};

// ImportTypeTable: one row per import type, in the order the Post dispatch tests them.
std::span<const ImportType> importTypes();

// The row one of whose keywords equals the text exactly, if any.
const ImportType *findImportType(const QString &keyword);

// The import-type entry a source name adds to the list, if any. The name is upper-cased by the caller (and, for
// a table listing, stripped of every "$"); it is then compared exactly with every keyword, as it stands and
// without its blanks.
std::optional<QString> importTypeEntry(const QString &normalisedName);

LoadRoute loadRoute(const QString &listTextUpper);

// Whether the sheet or table is sorted in voucher order; tested on the list's text upper-cased with its blanks
// kept.
bool readsInVoucherOrder(const QString &listTextUpper);

// How the loader fills a voucher table down for the import type as it receives it, without blanks: whether blank
// voucher header cells take the value of the row above (the keyword's FilledVoucherOrder), and how the rows without
// an ID find their voucher (the type's row).
struct VoucherFilling
{
    bool fills = false;
    IdlessRows idlessRows = IdlessRows::JoinTheirGroup;
};
VoucherFilling voucherFillingOf(const QString &importType);
bool receivesVoucherFillDown(const QString &importType);

// The text with every blank (the space character) removed.
QString removeBlanks(const QString &text);

} // namespace sources
