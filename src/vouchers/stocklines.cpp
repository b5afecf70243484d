/*
 * Stages the batch rows of the stock types: each row naming a godown is saved under the item
 * staged last and numbered within it.
 */
#include "vouchers/stocklines.h"

#include "staging/stagingstore.h"
#include "vouchers/vouchernumbers.h"

namespace vouchers {

QString batchQuantity(VoucherRun &run, const StockBatchColumns &row)
{
    return run.take(row.BATCHQUANTITY) + QLatin1Char(' ') + run.take(row.BATCHUNIT);
}

void stageStockBatch(VoucherRun &run, StockBatchColumns &row, const char *noItemId)
{
    if (row.GODOWNNAME.isEmpty())
        return;
    // Before the voucher's first item, inEId still holds noItemId, so the batch would go under no
    // item and the row is refused.
    if (row.inEId == QLatin1String(noItemId)) {
        run.refuseRow(QStringLiteral("names the godown \"%1\" before any item of the voucher").arg(row.GODOWNNAME));
        return;
    }
    // Staging an item resets baAId to "0", so that item's first batch row gets 1.
    row.baAId = NextCounter(row.baAId);
    row.batch.GodownName = run.take(row.GODOWNNAME);
    row.batch.BatchName = run.take(row.BATCHNAME);
    row.batch.MFDOn = run.take(row.MFDDATE);
    row.batch.ExpiryPeriod = run.take(row.EXPIRYPERIOD);
    row.batch.ActualQty = batchQuantity(run, row);
    run.store().SaveBatchAllocation(run.company(), row.batch, run.vchId(), row.inEId, row.baAId);
}

} // namespace vouchers
