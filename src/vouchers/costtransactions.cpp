// Cost-centre transactions: a row is a ledger line with its bill and a cost-centre row; a row without a ledger
// adds one more cost-centre row to the line staged before it. Such a row that gives a bill, an amount its cost
// row does not take, or a cost row before the voucher's first line, keeps the voucher from the server rather than
// lose them.

#include "grid/gridtext.h"
#include "staging/stagingstore.h"
#include "vouchers/invoicelines.h"
#include "vouchers/tablehandler.h"
#include "vouchers/voucherconstants.h"
#include "vouchers/voucherlines.h"
#include "vouchers/voucherposting.h"

namespace vouchers {

namespace {

using staging::VoucherRec;

struct CostTransactionState : LedgerColumns, BillColumns, CostColumns
{
    Cell LINENARRATION;
};
using CS = CostTransactionState;

constexpr Column<CS> costColumns[] = {
    {"LEDGER", &CS::LEDGER},
    {"DEBIT", &CS::DEBIT, Required, Amount},
    {"CREDIT", &CS::CREDIT, Required, Amount},
    {"ADJMETHOD", &CS::ADJMETHOD},
    {"ADJNAME", &CS::ADJNAME},
    {"ADJDATE", &CS::ADJDATE},
    {"ADJAMOUNT", &CS::ADJAMOUNT, Required, Amount},
    {"COSTCATEGORY", &CS::COSTCATEGORY},
    {"COSTCENTRE", &CS::COSTCENTRE},
    {"COSTAMOUNT", &CS::COSTAMOUNT, Required, Amount},
    {"LINENARRATION", &CS::LINENARRATION, Optional},
};
constexpr auto costHeader = partyFields<CS>(&CS::LEDGER);
constexpr Counter<CS> costCounters[] = {
    {&CS::ldEId, entryIdBeforeFirstLine},
    {&CS::cAId, "0"},
};

// Sales and purchases are invoices; the type's name must be written exactly so.
void costInvoiceFlag(const CS &, VoucherRun &run, VoucherRec &header)
{
    const QString &type = run.common().VCHTYPE;
    if (type == QLatin1String("Sales") || type == QLatin1String("Purchase"))
        header.IsInvoice = QStringLiteral("Yes");
}

void stageCostTransaction(CS &state, VoucherRun &run)
{
    if (!state.LEDGER.isEmpty()) {
        state.ldEId = NextCounter(state.ldEId);
        fillLedgerLine(run, state);
        state.entry.Narration = run.take(state.LINENARRATION);
        run.store().SaveLedgerEntry(run.company(), state.entry, run.vchId(), state.ldEId);
        // Every line has its bill row, an empty one too: the server is sent only those with an amount.
        stageInvoiceBill(run, state, state.ldEId, QStringLiteral("1"), signedBillAmount(run, state, state),
                         ZeroBill::LeftOut);
        state.cAId = QStringLiteral("0");
    } else if (refusedCostContinuation(run, state, state, state,
                                       state.ldEId != QLatin1String(entryIdBeforeFirstLine))) {
        return;
    }
    // Under the line staged last, with its sign.
    stageNamedCostRow(run, state, state.ldEId, signedAmount(state.signPrefix, state.COSTAMOUNT));
}

constexpr TypeTable<CS> costType{
    .location = locationPostCostTransaction,
    .columns = costColumns,
    .header = costHeader,
    .fixedHeader = cashFlowHeader,
    .counters = costCounters,
    .stageLines = stageCostTransaction,
    .headerStep = costInvoiceFlag,
    .shapes = costTransactionRows,
    .lineOwn = lineNarrationOwn,
};

} // namespace

std::unique_ptr<RowHandler> costTransactionHandler()
{
    return std::make_unique<TableHandler<CS>>(costType);
}

} // namespace vouchers
