// Itemized transactions: invoices whose rows are item lines or ledger lines.

#include "staging/stagingstore.h"
#include "vouchers/invoicelines.h"
#include "vouchers/tablehandler.h"
#include "vouchers/voucherconstants.h"
#include "vouchers/voucherlines.h"
#include "vouchers/voucherposting.h"

namespace vouchers {

namespace {

using staging::VoucherRec;

// The rows read no tax classification and no cost centre: those values of an invoice's lines stay empty.
using IS = InvoiceColumns;

constexpr Column<IS> itemizedColumns[] = {
    {"LEDGER", &IS::LEDGER},
    {"DEBIT", &IS::DEBIT, Required, Amount},
    {"CREDIT", &IS::CREDIT, Required, Amount},
    {"ADJMETHOD", &IS::ADJMETHOD},
    {"ADJNAME", &IS::ADJNAME},
    {"ADJDATE", &IS::ADJDATE},
    {"ADJAMOUNT", &IS::ADJAMOUNT, Required, Amount},
    {"ITEMNAME", &IS::ITEMNAME},
    {"QUANTITY", &IS::QUANTITY, Required, WideAmountOfText, Quantity, nullptr, "UNIT"},
    {"UNIT", &IS::UNIT},
    {"RATE", &IS::RATE, Required, WideAmountOfText, Quantity, nullptr, "UNIT"},
    {"GODOWNNAME", &IS::GODOWNNAME},
};
constexpr auto itemizedParty = partyFields<IS>(&IS::LEDGER);
constexpr FixedValue<VoucherRec> itemizedHeader[] = {
    {&VoucherRec::HasCashFlow, "No"},
    {&VoucherRec::AsOriginal, "Yes"},
    {&VoucherRec::IsInvoice, "Yes"},
};
constexpr Counter<IS> itemizedCounters[] = {
    {&IS::ldEId, "1"},
    {&IS::inEId, "1"},
};

// An item line, its batch in the godown the row names.
void stageItemizedItem(IS &state, VoucherRun &run)
{
    state.batch.GodownName =
        state.GODOWNNAME.isEmpty() ? QString::fromLatin1(mainLocation) : run.take(state.GODOWNNAME);
    state.batch.BatchName = QString::fromLatin1(primaryBatch);
    stageItemLine(run, state, plainLineValue(run, state));
}

// A ledger line, with a bill when the row names one.
void stageLedgerLine(IS &state, VoucherRun &run)
{
    fillLedgerLine(run, state);
    run.store().SaveLedgerEntry(run.company(), state.entry, run.vchId(), state.ldEId);
    if (!state.ADJNAME.isEmpty()) {
        fillBill(run, state, signedBillAmount(run, state, state), ZeroBill::LeftOut);
        run.store().SaveBillAllocation(run.company(), state.bill, run.vchId(), state.ldEId, QStringLiteral("1"));
    }
    state.ldEId = NextCounter(state.ldEId);
}

// A row without an item is a ledger line: a quantity, or an amount without a ledger, would reach the server on no
// item or no ledger, and keeps the voucher from it.
void stageItemizedTransaction(IS &state, VoucherRun &run)
{
    if (isInventoryRow(state.ITEMNAME)) {
        stageItemizedItem(state, run);
        return;
    }
    refuseQuantityWithoutItem(run, state);
    refuseLineWithoutLedger(run, state);
    stageLedgerLine(state, run);
}

constexpr sources::RowShape itemizedRows[] = {ledgerRow, itemRow, billRow};
constexpr TypeTable<IS> itemizedType{
    .location = locationPostItemizedTransaction,
    .columns = itemizedColumns,
    .header = itemizedParty,
    .fixedHeader = itemizedHeader,
    .counters = itemizedCounters,
    .stageLines = stageItemizedTransaction,
    .shapes = itemizedRows,
};

} // namespace

std::unique_ptr<RowHandler> itemizedTransactionHandler()
{
    return std::make_unique<TableHandler<IS>>(itemizedType);
}

} // namespace vouchers
