#pragma once

#include "sources/importtypes.h"

// The posting loops of the nine master types: each walks the window's work grid, sends one request per master,
// marks the master's last row with the result and returns what the run did. A run-time error ends the run with an
// error report under the loop's location code; rows posted before keep their results.
namespace masters {

sources::RunOutcome PostLedgerGroups(sources::ImportWindow &window);
sources::RunOutcome PostUnits(sources::ImportWindow &window);
sources::RunOutcome PostGodowns(sources::ImportWindow &window);
sources::RunOutcome PostStockGroups(sources::ImportWindow &window);
sources::RunOutcome PostStockCategories(sources::ImportWindow &window);
sources::RunOutcome PostCostCategories(sources::ImportWindow &window);
sources::RunOutcome PostCostCentres(sources::ImportWindow &window);
sources::RunOutcome PostLedgers(sources::ImportWindow &window);
sources::RunOutcome PostStockItems(sources::ImportWindow &window);

// The posting procedure of each master type, under the type's first keyword in the import-type table.
inline constexpr sources::PostingHandler masterHandlers[] = {
    {QLatin1String("LEDGERS"), &PostLedgers},
    {QLatin1String("LEDGER GROUPS"), &PostLedgerGroups},
    {QLatin1String("UNITS"), &PostUnits},
    {QLatin1String("GODOWNS"), &PostGodowns},
    {QLatin1String("STOCK GROUPS"), &PostStockGroups},
    {QLatin1String("STOCK CATEGORIES"), &PostStockCategories},
    {QLatin1String("STOCK ITEMS"), &PostStockItems},
    {QLatin1String("COST CATEGORIES"), &PostCostCategories},
    {QLatin1String("COST CENTRES"), &PostCostCentres},
};

} // namespace masters
