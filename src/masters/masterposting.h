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

// The keys of every column each master type reads, NAME first, from the tables its loop reads its rows by.
QStringList LedgerGroupColumnKeys();
QStringList UnitColumnKeys();
QStringList GodownColumnKeys();
QStringList StockGroupColumnKeys();
QStringList StockCategoryColumnKeys();
QStringList CostCategoryColumnKeys();
QStringList CostCentreColumnKeys();
QStringList LedgerColumnKeys();
QStringList StockItemColumnKeys();

// The posting procedure of each master type and the keys of the columns it reads, under the type's first keyword in
// the import-type table.
inline constexpr sources::PostingHandler masterHandlers[] = {
    {QLatin1String("LEDGERS"), &PostLedgers, &LedgerColumnKeys},
    {QLatin1String("LEDGER GROUPS"), &PostLedgerGroups, &LedgerGroupColumnKeys},
    {QLatin1String("UNITS"), &PostUnits, &UnitColumnKeys},
    {QLatin1String("GODOWNS"), &PostGodowns, &GodownColumnKeys},
    {QLatin1String("STOCK GROUPS"), &PostStockGroups, &StockGroupColumnKeys},
    {QLatin1String("STOCK CATEGORIES"), &PostStockCategories, &StockCategoryColumnKeys},
    {QLatin1String("STOCK ITEMS"), &PostStockItems, &StockItemColumnKeys},
    {QLatin1String("COST CATEGORIES"), &PostCostCategories, &CostCategoryColumnKeys},
    {QLatin1String("COST CENTRES"), &PostCostCentres, &CostCentreColumnKeys},
};

} // namespace masters
