// Stock journals: items moved into stock or out of it, each movement with the batch rows that say from or to
// which godown.

#include "grid/gridtext.h"
#include "staging/stagingstore.h"
#include "vouchers/stocklines.h"
#include "vouchers/tablehandler.h"
#include "vouchers/voucherconstants.h"
#include "vouchers/voucherlines.h"
#include "vouchers/voucherposting.h"

namespace vouchers {

namespace {

using staging::InventoryEntryInOutRec;
using staging::VoucherRec;

// A row with an item opens its movement; rows after it without one add batch rows to it. The reference and the
// direction carry on from the last row that gave them, also into the next voucher.
struct StockJournalState : StockBatchColumns
{
    Cell QUANTITY;
    Cell UNIT;
    Cell RATE;
    Cell AMOUNT;
    Cell BATCHAMOUNT;
    Cell DIRECTION; // the direction of the last row that gave one
    Cell directionCell;
    Cell reference;
    InventoryEntryInOutRec inward;
    InventoryEntryInOutRec outward;
};
using SJ = StockJournalState;

constexpr std::array<Column<SJ>, 6> stockJournalOwnColumns{{
    {"QUANTITY", &SJ::QUANTITY, Required, WideAmountOfText, Quantity, nullptr, "UNIT"},
    {"UNIT", &SJ::UNIT},
    {"RATE", &SJ::RATE, Required, WideAmountOfText, Quantity, nullptr, "UNIT"},
    {"AMOUNT", &SJ::AMOUNT, Optional, Amount},
    {"BATCHAMOUNT", &SJ::BATCHAMOUNT, Optional, Amount},
    {"DIRECTION", &SJ::directionCell, Optional},
}};
constexpr auto stockJournalColumns = joined(stockJournalOwnColumns, stockBatchColumns<SJ>());
constexpr FixedValue<VoucherRec> stockJournalHeader[] = {
    {&VoucherRec::HasCashFlow, "No"},
    {&VoucherRec::AsOriginal, "No"},
    {&VoucherRec::IsInvoice, "No"},
};
// Item rows are numbered from 1 within a voucher, inward and outward alike, so that a batch row's entry id names
// one entry; batch rows from 1 within their item.
constexpr char noItemYet[] = "0";
constexpr Counter<SJ> stockJournalCounters[] = {
    {&SJ::inEId, noItemYet},
    {&SJ::baAId, "0"},
};

void stockJournalReference(const SJ &state, VoucherRun &run, VoucherRec &header)
{
    header.Reference = run.take(state.reference);
}

// DIRECTION as it is compared: "IN" and "OUT" in any letter case, with blanks around them.
QString directionOf(const SJ &state)
{
    return sources::trimSpaces(state.DIRECTION).toUpper();
}

void fillMovement(const SJ &state, VoucherRun &run, InventoryEntryInOutRec &entry, const QString &amount,
                  const char *isDeemedPositive)
{
    const QString quantity = run.take(state.QUANTITY) + QLatin1Char(' ') + run.take(state.UNIT);
    entry.StockItemName = run.take(state.ITEMNAME);
    entry.IsAutoNigate = QStringLiteral("No");
    entry.Rate = run.take(state.RATE) + QLatin1Char('/') + state.UNIT;
    run.take(state.directionCell);
    entry.Amount = amount;
    entry.IsDeemedPositive = QString::fromLatin1(isDeemedPositive);
    entry.ActualQty = quantity;
    entry.BilledQty = quantity;
}

// An item row's movement, inward or outward by its direction. A direction that is neither is no movement the
// server could be told of: the voucher is refused rather than posted without the item.
void stageMovement(SJ &state, VoucherRun &run)
{
    state.inEId = NextCounter(state.inEId);
    state.baAId = QStringLiteral("0");
    const QString direction = directionOf(state);
    if (direction == QLatin1String("IN")) {
        fillMovement(state, run, state.inward, signedAmount(QStringLiteral("-"), run.take(state.AMOUNT)), "Yes");
        run.store().SaveInventoryEntryIN(run.company(), state.inward, run.vchId(), state.inEId);
    } else if (direction == QLatin1String("OUT")) {
        fillMovement(state, run, state.outward, run.take(state.AMOUNT), "No");
        run.store().SaveInventoryEntryOut(run.company(), state.outward, run.vchId(), state.inEId);
    } else {
        run.refuseRow(QStringLiteral("gives its item the direction \"%1\", neither IN nor OUT").arg(state.DIRECTION));
    }
}

// A row without an item moves nothing of its own: only its batch row, when it names a godown, reaches the voucher,
// with BATCHQUANTITY and BATCHAMOUNT. A QUANTITY or AMOUNT other than 0 that the batch row does not take as one
// of its own would be lost, and keeps the voucher from the server.
void refuseMovementWithoutItem(const SJ &state, VoucherRun &run)
{
    const bool batchRow = !state.GODOWNNAME.isEmpty();
    if (isNonZero(state.QUANTITY) && !(batchRow && isNonZero(state.BATCHQUANTITY)))
        refuseWithNowhereToGo(run, "a quantity", "ITEMNAME");
    else if (isNonZero(state.AMOUNT) && !(batchRow && isNonZero(state.BATCHAMOUNT)))
        refuseWithNowhereToGo(run, "an amount", "ITEMNAME");
    else if (batchRow) {
        run.takeIfSameAmount(state.QUANTITY, state.BATCHQUANTITY);
        run.takeIfSameAmount(state.AMOUNT, state.BATCHAMOUNT);
    }
}

void stageStockJournal(SJ &state, VoucherRun &run)
{
    if (isInventoryRow(state.ITEMNAME))
        stageMovement(state, run);
    else
        refuseMovementWithoutItem(state, run);
    // The batch row moves its godown's stock the way its item moves; it names the godown as its destination too.
    if (!state.GODOWNNAME.isEmpty()) {
        const QString batchSign = directionOf(state) == QLatin1String("IN") ? QStringLiteral("-") : QString();
        run.take(state.directionCell);
        state.batch.DestinationGodownName = state.GODOWNNAME;
        state.batch.Amount = signedAmount(batchSign, run.take(state.BATCHAMOUNT));
        state.batch.BilledQty = batchQuantity(run, state);
    }
    stageStockBatch(run, state, noItemYet);
    // A batch row's own direction signs it: one that is neither IN nor OUT would sign it as a guess.
    const QString direction = directionOf(state);
    if (!state.GODOWNNAME.isEmpty() && direction != QLatin1String("IN") && direction != QLatin1String("OUT"))
        run.refuseRow(QStringLiteral("gives its batch the direction \"%1\", neither IN nor OUT").arg(state.DIRECTION));
}

constexpr sources::ShapeCell movedItemCells[] = {{"ITEMNAME", "Widget"}, {"QUANTITY", "5"}, {"UNIT", "Nos"},
                                                 {"RATE", "2"},          {"AMOUNT", "10"},  {"DIRECTION", "IN"}};
constexpr sources::ShapeCell movedBatchCells[] = {{"GODOWNNAME", "Main Location"}, {"BATCHQUANTITY", "5"}};
constexpr sources::RowShape stockJournalRows[] = {{"an item row", movedItemCells}, {"a batch row", movedBatchCells}};
constexpr TypeTable<SJ> stockJournalType{
    .location = locationPostStockJV,
    .columns = stockJournalColumns,
    .fixedHeader = stockJournalHeader,
    .counters = stockJournalCounters,
    .stageLines = stageStockJournal,
    .headerStep = stockJournalReference,
    .shapes = stockJournalRows,
};

class StockJournalHandler final : public TableHandler<SJ>
{
public:
    StockJournalHandler() : TableHandler<SJ>(stockJournalType) {}

    void readRow(VoucherRun &run) override
    {
        TableHandler<SJ>::readRow(run);
        // An empty cell leaves the value of the last row that gave one.
        if (!run.common().REFNO.isEmpty())
            state().reference = run.common().REFNO;
        if (!state().directionCell.isEmpty())
            state().DIRECTION = state().directionCell;
    }
};

} // namespace

std::unique_ptr<RowHandler> stockJournalHandler()
{
    return std::make_unique<StockJournalHandler>();
}

} // namespace vouchers
