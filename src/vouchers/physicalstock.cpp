// Physical stock: the counted quantities of stock items, each item with a batch row per godown or batch in which
// it was counted. A voucher carries quantities only: no rate, amount or billed quantity.

#include "grid/gridtext.h"
#include "staging/stagingstore.h"
#include "vouchers/stocklines.h"
#include "vouchers/tablehandler.h"
#include "vouchers/voucherconstants.h"
#include "vouchers/voucherlines.h"
#include "vouchers/voucherposting.h"

namespace vouchers {

namespace {

using staging::VoucherRec;

struct PhysicalStockState : StockBatchColumns
{
    staging::InventoryEntryRec item;
};
using PS = PhysicalStockState;

constexpr auto physicalStockColumns = stockBatchColumns<PS>();
constexpr FixedValue<VoucherRec> physicalStockHeader[] = {
    {&VoucherRec::HasCashFlow, "Yes"},
    {&VoucherRec::IsInvoice, "No"},
};
// Items are numbered from 2 within a voucher, batch rows from 1 within their item.
constexpr char noItemYet[] = "1";
constexpr Counter<PS> physicalStockCounters[] = {
    {&PS::inEId, noItemYet},
    {&PS::baAId, "0"},
};

// A row that names an item stages it with the quantity of its own row; a row that names a godown adds a batch
// row to the item staged last. A row that names neither would lose a quantity other than 0, and keeps the voucher
// from the server.
void stagePhysicalStock(PS &state, VoucherRun &run)
{
    if (isInventoryRow(state.ITEMNAME)) {
        state.inEId = NextCounter(state.inEId);
        state.baAId = QStringLiteral("0");
        state.item.StockItemName = run.take(state.ITEMNAME);
        state.item.IsDeemedPositive = QStringLiteral("Yes");
        state.item.IsAutoNigate = QStringLiteral("No");
        state.item.ActualQty = batchQuantity(run, state);
        run.store().SaveAllInventoryEntry(run.company(), state.item, run.vchId(), state.inEId);
    } else if (state.GODOWNNAME.isEmpty() && isNonZero(state.BATCHQUANTITY)) {
        refuseWithNowhereToGo(run, "a quantity", "ITEMNAME or GODOWNNAME");
    }
    stageStockBatch(run, state, noItemYet);
}

constexpr sources::ShapeCell countedItemCells[] = {{"ITEMNAME", "Widget"}, {"BATCHQUANTITY", "5"}};
constexpr sources::ShapeCell countedBatchCells[] = {{"GODOWNNAME", "Main Location"}, {"BATCHQUANTITY", "5"}};
constexpr sources::RowShape stockRows[] = {{"an item row", countedItemCells}, {"a batch row", countedBatchCells}};
constexpr TypeTable<PS> physicalStockType{
    .location = locationPostPhysicalStock,
    .columns = physicalStockColumns,
    .fixedHeader = physicalStockHeader,
    .counters = physicalStockCounters,
    .stageLines = stagePhysicalStock,
    .shapes = stockRows,
};

} // namespace

// With an ID column of the source's own, a row whose ID is blank continues the voucher above it, as the type's row
// of the import-type table says.
std::unique_ptr<RowHandler> physicalStockHandler()
{
    return std::make_unique<TableHandler<PS>>(physicalStockType);
}

} // namespace vouchers
