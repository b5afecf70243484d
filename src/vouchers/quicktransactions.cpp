#include "staging/stagingstore.h"
#include "vouchers/tablehandler.h"
#include "vouchers/voucherconstants.h"
#include "vouchers/voucherlines.h"
#include "vouchers/voucherposting.h"

namespace vouchers {

namespace {

// Quick transactions: a row debits DRLEDGER and credits CRLEDGER with one AMOUNT, each line with a bill and,
// when the row names a cost centre, a cost row. Further rows of a voucher add two more lines each. An amount with
// either ledger missing keeps the voucher from the server.
struct QuickState : BillColumns, CostColumns
{
    Cell DRLEDGER;
    Cell CRLEDGER;
    Cell AMOUNT;
    QString ldEId;
    staging::LedgerEntryRec entry;
};
using QS = QuickState;

constexpr Column<QS> quickColumns[] = {
    {"DRLEDGER", &QS::DRLEDGER},
    {"CRLEDGER", &QS::CRLEDGER},
    {"AMOUNT", &QS::AMOUNT, Required, Amount},
    {"ADJMETHOD", &QS::ADJMETHOD, Optional},
    {"ADJNAME", &QS::ADJNAME, Optional},
    {"ADJDATE", &QS::ADJDATE, Optional},
    {"ADJAMOUNT", &QS::ADJAMOUNT, Optional, Amount},
    {"COSTCATEGORY", &QS::COSTCATEGORY, Optional},
    {"COSTCENTRE", &QS::COSTCENTRE, Optional},
    {"COSTAMOUNT", &QS::COSTAMOUNT, Optional, Amount},
};
constexpr auto quickHeader = partyFields<QS>(&QS::DRLEDGER);
constexpr Counter<QS> quickCounters[] = {
    {&QS::ldEId, entryIdBeforeFirstLine},
    {&QS::cAId, "0"},
};

// One side of a quick row: its line, its bill and its cost row, the debit side under "-".
void stageQuickLine(QS &state, VoucherRun &run, const QString &ldEId, const Cell &ledger, const QString &sign)
{
    state.entry.LedgerName = run.take(ledger);
    state.entry.IsDeemedPositive = sign.isEmpty() ? QStringLiteral("No") : QStringLiteral("Yes");
    state.entry.LedgerFromItem = QStringLiteral("No");
    state.entry.RemoveZeroEntries = QStringLiteral("No");
    state.entry.IsPartyLedger = QStringLiteral("Yes");
    state.entry.Amount = signedAmount(sign, run.take(state.AMOUNT));
    run.store().SaveLedgerEntry(run.company(), state.entry, run.vchId(), ldEId);

    fillBill(run, state, signedAmount(sign, run.take(state.ADJAMOUNT)), ZeroBill::LeftOut);
    run.store().SaveBillAllocation(run.company(), state.bill, run.vchId(), ldEId, QStringLiteral("1"));

    stageCostRow(run, state, ldEId, signedAmount(sign, state.COSTAMOUNT));
}

// Every row of a voucher reaches it: the k-th row's credit line is entry 2k-1 and its debit line entry 2k.
void stageQuickTransaction(QS &state, VoucherRun &run)
{
    if (isNonZero(state.AMOUNT)) {
        if (state.DRLEDGER.isEmpty())
            refuseWithNowhereToGo(run, "an amount", "DRLEDGER");
        else if (state.CRLEDGER.isEmpty())
            refuseWithNowhereToGo(run, "an amount", "CRLEDGER");
    }
    const QString creditId = NextCounter(state.ldEId);
    state.ldEId = NextCounter(creditId);
    stageQuickLine(state, run, state.ldEId, state.DRLEDGER, QStringLiteral("-"));
    stageQuickLine(state, run, creditId, state.CRLEDGER, QString());
}

constexpr sources::ShapeCell quickRowCells[] = {{"DRLEDGER", "Cash"}, {"CRLEDGER", "Sales"}, {"AMOUNT", "100"}};
constexpr sources::RowShape quickRows[] = {{"a debit and credit row", quickRowCells}, billRow, costRow};
constexpr TypeTable<QS> quickType{
    .location = locationPostQuickTransaction,
    .columns = quickColumns,
    .header = quickHeader,
    .fixedHeader = cashFlowHeader,
    .counters = quickCounters,
    .stageLines = stageQuickTransaction,
    .shapes = quickRows,
};

} // namespace

std::unique_ptr<RowHandler> quickTransactionHandler()
{
    return std::make_unique<TableHandler<QS>>(quickType);
}

} // namespace vouchers
