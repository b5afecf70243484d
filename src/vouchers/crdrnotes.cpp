#include "staging/stagingstore.h"
#include "vouchers/invoicelines.h"
#include "vouchers/tablehandler.h"
#include "vouchers/voucherconstants.h"
#include "vouchers/voucherlines.h"
#include "vouchers/voucherposting.h"

namespace vouchers {

namespace {

// Credit and debit notes: every row is a ledger line with one bill, the voucher's first line its party line. A row
// that gives an amount but no ledger keeps the voucher from the server.
struct CrDrNoteState : LedgerColumns, BillColumns
{
};
using CS = CrDrNoteState;

constexpr Column<CS> crDrNoteColumns[] = {
    {"LEDGER", &CS::LEDGER},
    {"DEBIT", &CS::DEBIT, Required, Amount},
    {"CREDIT", &CS::CREDIT, Required, Amount},
    {"ADJMETHOD", &CS::ADJMETHOD, Optional},
    {"ADJNAME", &CS::ADJNAME, Optional},
    {"ADJDATE", &CS::ADJDATE, Optional},
    {"ADJAMOUNT", &CS::ADJAMOUNT, Optional, Amount},
};
constexpr auto crDrNoteHeader = partyFields<CS>(&CS::LEDGER);
constexpr Counter<CS> crDrNoteCounters[] = {
    {&CS::ldEId, "1"},
};

void stageCrDrNote(CS &state, VoucherRun &run)
{
    refuseLineWithoutLedger(run, state);
    fillLedgerLine(run, state);
    run.store().SaveLedgerEntry(run.company(), state.entry, run.vchId(), state.ldEId);
    stageInvoiceBill(run, state, state.ldEId, QStringLiteral("1"), signedBillAmount(run, state, state),
                     ZeroBill::LeftOut);
    state.ldEId = NextCounter(state.ldEId);
}

constexpr TypeTable<CS> crDrNoteType{
    .location = locationPostCrDrNotes,
    .columns = crDrNoteColumns,
    .header = crDrNoteHeader,
    .fixedHeader = cashFlowHeader,
    .counters = crDrNoteCounters,
    .stageLines = stageCrDrNote,
    .shapes = ledgerAndBillRows,
};

} // namespace

std::unique_ptr<RowHandler> crDrNoteHandler()
{
    return std::make_unique<TableHandler<CS>>(crDrNoteType);
}

} // namespace vouchers
