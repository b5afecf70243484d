/*
 * Stages TDS transaction vouchers through the table-driven row handler, with one ledger line, its
 * bill and its cost row for each row. The voucher header takes the first row's LEDGER as all three
 * party names. tdsTransactionHandler hands out a TableHandler built from these tables.
 */
#include "staging/stagingstore.h"
#include "vouchers/invoicelines.h"
#include "vouchers/tablehandler.h"
#include "vouchers/voucherconstants.h"
#include "vouchers/voucherlines.h"
#include "vouchers/voucherposting.h"

namespace vouchers {

namespace {

// TDS transactions: a row is a ledger line with one bill that carries the TDS details, and a cost row. A row that
// gives an amount but no ledger keeps the voucher from the server.
struct TdsState : LedgerColumns, BillColumns, CostColumns, TdsColumns
{
};
using DS = TdsState;

constexpr Column<DS> tdsColumns[] = {
    {"LEDGER", &DS::LEDGER},
    {"DEBIT", &DS::DEBIT, Required, Amount},
    {"CREDIT", &DS::CREDIT, Required, Amount},
    {"ADJMETHOD", &DS::ADJMETHOD, Optional},
    {"ADJNAME", &DS::ADJNAME, Optional},
    {"ADJDATE", &DS::ADJDATE, Optional},
    {"ADJAMOUNT", &DS::ADJAMOUNT, Optional, Amount},
    {"TDSLEDGER", &DS::TDSLEDGER, Optional},
    {"TDSRATE", &DS::TDSRATE, Optional, Amount, Rate},
    {"ISSPECIALRATE", &DS::ISSPECIALRATE, Optional},
    {"COSTCATEGORY", &DS::COSTCATEGORY, Optional},
    {"COSTCENTRE", &DS::COSTCENTRE, Optional},
    {"COSTAMOUNT", &DS::COSTAMOUNT, Optional, Amount},
};
constexpr auto tdsHeader = partyFields<DS>(&DS::LEDGER);
// Reset at the run's start and as each voucher opens, so a voucher's first entry is 1, its second
// 2, and so on.
constexpr Counter<DS> tdsCounters[] = {
    {&DS::ldEId, "1"},
    {&DS::cAId, "0"},
};

void stageTdsTransaction(DS &state, VoucherRun &run)
{
    refuseLineWithoutLedger(run, state);
    fillLedgerLine(run, state);
    run.store().SaveLedgerEntry(run.company(), state.entry, run.vchId(), state.ldEId);

    // Computed once so that the TDS deduction's test and the staged bill use the same amount under
    // the same zero-bill rule.
    const QString billAmount = signedBillAmount(run, state, state);
    fillTdsDeduction(run, state.bill, state, billReachesServer(billAmount, ZeroBill::LeftOut));
    stageInvoiceBill(run, state, state.ldEId, QStringLiteral("1"), billAmount, ZeroBill::LeftOut);

    stageCostRow(run, state, state.ldEId, state.COSTAMOUNT);
    // Advanced only after the bill and cost row, so both sit under this row's entry.
    state.ldEId = NextCounter(state.ldEId);
}

constexpr TypeTable<DS> tdsType{
    .location = locationPostTDSTransaction,
    .columns = tdsColumns,
    .header = tdsHeader,
    .fixedHeader = cashFlowHeader,
    .counters = tdsCounters,
    .stageLines = stageTdsTransaction,
    .shapes = ledgerBillAndCostRows,
};

} // namespace

std::unique_ptr<RowHandler> tdsTransactionHandler()
{
    return std::make_unique<TableHandler<DS>>(tdsType);
}

} // namespace vouchers
