#include "grid/gridtext.h"
#include "staging/stagingstore.h"
#include "vouchers/tablehandler.h"
#include "vouchers/voucherconstants.h"
#include "vouchers/voucherlines.h"
#include "vouchers/voucherposting.h"

namespace vouchers {

namespace {

using staging::VoucherRec;

// Plain transactions: a row is a ledger line and may add a bill to the line staged last. A bill before the
// voucher's first line keeps the voucher from the server rather than go under no line, and so does a row without
// a ledger that gives an amount, unless its bill takes an amount of its own.
struct TransactionState : LedgerColumns, BillColumns
{
    Cell EFFECTIVEDATE;
    Cell LINENARRATION;
    QString biAId;
};
using TS = TransactionState;

constexpr Column<TS> transactionColumns[] = {
    {"LEDGER", &TS::LEDGER},
    {"DEBIT", &TS::DEBIT, Required, Amount},
    {"CREDIT", &TS::CREDIT, Required, Amount},
    {"ADJMETHOD", &TS::ADJMETHOD, Optional},
    {"ADJNAME", &TS::ADJNAME, Optional},
    {"ADJDATE", &TS::ADJDATE, Optional},
    {"ADJAMOUNT", &TS::ADJAMOUNT, Optional, Amount},
    {"EFFECTIVEDATE", &TS::EFFECTIVEDATE, Optional},
    {"LINENARRATION", &TS::LINENARRATION, Optional},
};
constexpr auto transactionHeader = partyFields<TS>(&TS::LEDGER);
constexpr Counter<TS> transactionCounters[] = {
    {&TS::ldEId, entryIdBeforeFirstLine},
    {&TS::biAId, "0"},
};

void transactionEffectiveDate(const TS &state, VoucherRun &run, VoucherRec &header)
{
    if (!sources::holdsOnlyBlanks(state.EFFECTIVEDATE))
        header.EffectiveDate = run.take(state.EFFECTIVEDATE);
}

void stageTransaction(TS &state, VoucherRun &run)
{
    if (!state.LEDGER.isEmpty()) {
        state.ldEId = NextCounter(state.ldEId);
        fillLedgerLine(run, state);
        state.entry.Narration = run.take(state.LINENARRATION);
        run.store().SaveLedgerEntry(run.company(), state.entry, run.vchId(), state.ldEId);
    } else if (givesAmount(state) && (state.ADJNAME.isEmpty() || !isNonZero(state.ADJAMOUNT))) {
        refuseWithoutLedger(run, "an amount", "its bill to the line above");
        return;
    }
    if (!state.ADJNAME.isEmpty()) {
        if (state.LEDGER.isEmpty())
            takeAmountGivenTo(run, state, state.ADJAMOUNT);
        if (state.ldEId == QLatin1String(entryIdBeforeFirstLine)) {
            refuseWithoutLineAbove(run, "a bill");
            return;
        }
        if (state.ADJMETHOD.isEmpty())
            state.ADJMETHOD = QString::fromLatin1(newRef);
        state.biAId = NextCounter(state.biAId);
        fillBill(run, state, signedBillAmount(run, state, state), ZeroBill::LeftOut);
        run.store().SaveBillAllocation(run.company(), state.bill, run.vchId(), state.ldEId, state.biAId);
    }
}

constexpr TypeTable<TS> transactionType{
    .location = locationPostTransaction,
    .columns = transactionColumns,
    .header = transactionHeader,
    .fixedHeader = cashFlowHeader,
    .counters = transactionCounters,
    .stageLines = stageTransaction,
    .headerStep = transactionEffectiveDate,
    .shapes = ledgerAndBillRows,
    .lineOwn = lineNarrationOwn,
};

} // namespace

std::unique_ptr<RowHandler> transactionHandler()
{
    return std::make_unique<TableHandler<TS>>(transactionType);
}

} // namespace vouchers
