#pragma once

#include "sources/importtypes.h"

// The posting loops of the nine master types: each walks the window's work grid, sends one request per master,
// marks the master's last row with the result and returns what the run did. A run-time error ends the run with an
// error report under the loop's location code; rows posted before keep their results.
namespace masters {

sources::RunOutcome PostLedgerGroups(const sources::RunContext &run);
sources::RunOutcome PostUnits(const sources::RunContext &run);
sources::RunOutcome PostGodowns(const sources::RunContext &run);
sources::RunOutcome PostStockGroups(const sources::RunContext &run);
sources::RunOutcome PostStockCategories(const sources::RunContext &run);
sources::RunOutcome PostCostCategories(const sources::RunContext &run);
sources::RunOutcome PostCostCentres(const sources::RunContext &run);
sources::RunOutcome PostLedgers(const sources::RunContext &run);
sources::RunOutcome PostStockItems(const sources::RunContext &run);

// The keys of every column each master type reads, NAME first, from the tables its loop reads its rows by.
sources::TypeColumns ledgerGroupTypeColumns();
sources::TypeColumns unitTypeColumns();
sources::TypeColumns godownTypeColumns();
sources::TypeColumns stockGroupTypeColumns();
sources::TypeColumns stockCategoryTypeColumns();
sources::TypeColumns costCategoryTypeColumns();
sources::TypeColumns costCentreTypeColumns();
sources::TypeColumns ledgerTypeColumns();
sources::TypeColumns stockItemTypeColumns();

// The posting procedure of each master type and the keys of the columns it reads, under the type's first keyword in
// the import-type table.
inline constexpr sources::PostingHandler masterHandlers[] = {
    {QLatin1String("LEDGERS"), &PostLedgers, &ledgerTypeColumns},
    {QLatin1String("LEDGER GROUPS"), &PostLedgerGroups, &ledgerGroupTypeColumns},
    {QLatin1String("UNITS"), &PostUnits, &unitTypeColumns},
    {QLatin1String("GODOWNS"), &PostGodowns, &godownTypeColumns},
    {QLatin1String("STOCK GROUPS"), &PostStockGroups, &stockGroupTypeColumns},
    {QLatin1String("STOCK CATEGORIES"), &PostStockCategories, &stockCategoryTypeColumns},
    {QLatin1String("STOCK ITEMS"), &PostStockItems, &stockItemTypeColumns},
    {QLatin1String("COST CATEGORIES"), &PostCostCategories, &costCategoryTypeColumns},
    {QLatin1String("COST CENTRES"), &PostCostCentres, &costCentreTypeColumns},
};

} // namespace masters
