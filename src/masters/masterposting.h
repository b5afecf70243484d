#pragma once

#include "run/importtypes.h"

// The nine master types. Each is one row: the loop that walks the window's work grid, sends one request per master,
// marks the master's last row with the result and returns what the run did, and the columns the loop reads its rows
// by, so that the two never tell different tables. A run-time error ends the run with an error report under the
// loop's location code; rows posted before keep their results.
namespace masters {

class MasterColumns;

// A master type: its posting loop and every column it reads, NAME first.
struct MasterType
{
    sources::PostingProcedure post;
    const MasterColumns &(*columnsRead)();
};

extern const MasterType ledgerGroupMasters;
extern const MasterType unitMasters;
extern const MasterType godownMasters;
extern const MasterType stockGroupMasters;
extern const MasterType stockCategoryMasters;
extern const MasterType costCategoryMasters;
extern const MasterType costCentreMasters;
extern const MasterType ledgerMasters;
extern const MasterType stockItemMasters;

// The columns a master type reads as the import types list them.
sources::TypeColumns typeColumnsOf(const MasterType &type);

// The posting procedure of the type and the columns it reads.
template <const MasterType &type> sources::RunOutcome postMasters(const sources::RunContext &run)
{
    return type.post(run);
}

template <const MasterType &type> sources::TypeColumns masterColumns()
{
    return typeColumnsOf(type);
}

// The posting procedures under their own names.
inline constexpr auto &PostLedgerGroups = postMasters<ledgerGroupMasters>;
inline constexpr auto &PostUnits = postMasters<unitMasters>;
inline constexpr auto &PostGodowns = postMasters<godownMasters>;
inline constexpr auto &PostStockGroups = postMasters<stockGroupMasters>;
inline constexpr auto &PostStockCategories = postMasters<stockCategoryMasters>;
inline constexpr auto &PostCostCategories = postMasters<costCategoryMasters>;
inline constexpr auto &PostCostCentres = postMasters<costCentreMasters>;
inline constexpr auto &PostLedgers = postMasters<ledgerMasters>;
inline constexpr auto &PostStockItems = postMasters<stockItemMasters>;

// The row of the table below for the type.
template <const MasterType &type> constexpr sources::PostingHandler handledBy(QLatin1String keyword)
{
    return {.keyword = keyword, .post = &postMasters<type>, .columns = &masterColumns<type>};
}

// The posting procedure of each master type and the columns it reads, under the type's first keyword in the
// import-type table.
inline constexpr sources::PostingHandler masterHandlers[] = {
    handledBy<ledgerMasters>(QLatin1String("LEDGERS")),
    handledBy<ledgerGroupMasters>(QLatin1String("LEDGER GROUPS")),
    handledBy<unitMasters>(QLatin1String("UNITS")),
    handledBy<godownMasters>(QLatin1String("GODOWNS")),
    handledBy<stockGroupMasters>(QLatin1String("STOCK GROUPS")),
    handledBy<stockCategoryMasters>(QLatin1String("STOCK CATEGORIES")),
    handledBy<stockItemMasters>(QLatin1String("STOCK ITEMS")),
    handledBy<costCategoryMasters>(QLatin1String("COST CATEGORIES")),
    handledBy<costCentreMasters>(QLatin1String("COST CENTRES")),
};

} // namespace masters
