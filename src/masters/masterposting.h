#pragma once

#include "run/importtypes.h"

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
    {.keyword = QLatin1String("LEDGERS"), .post = &PostLedgers, .columns = &ledgerTypeColumns},
    {.keyword = QLatin1String("LEDGER GROUPS"), .post = &PostLedgerGroups, .columns = &ledgerGroupTypeColumns},
    {.keyword = QLatin1String("UNITS"), .post = &PostUnits, .columns = &unitTypeColumns},
    {.keyword = QLatin1String("GODOWNS"), .post = &PostGodowns, .columns = &godownTypeColumns},
    {.keyword = QLatin1String("STOCK GROUPS"), .post = &PostStockGroups, .columns = &stockGroupTypeColumns},
    {.keyword = QLatin1String("STOCK CATEGORIES"), .post = &PostStockCategories, .columns = &stockCategoryTypeColumns},
    {.keyword = QLatin1String("STOCK ITEMS"), .post = &PostStockItems, .columns = &stockItemTypeColumns},
    {.keyword = QLatin1String("COST CATEGORIES"), .post = &PostCostCategories, .columns = &costCategoryTypeColumns},
    {.keyword = QLatin1String("COST CENTRES"), .post = &PostCostCentres, .columns = &costCentreTypeColumns},
};

} // namespace masters
