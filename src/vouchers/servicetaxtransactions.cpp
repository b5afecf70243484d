#include "staging/stagingstore.h"
#include "vouchers/tablehandler.h"
#include "vouchers/voucherconstants.h"
#include "vouchers/voucherlines.h"
#include "vouchers/voucherposting.h"

namespace vouchers {

namespace {

// Service-tax transactions: a line with an assessable value gets a service-tax bill and names the service-tax
// ledger as its tax party; any other line gets a plain bill that carries that ledger. A row that gives an amount
// but no ledger keeps the voucher from the server.
struct ServiceTaxState : LedgerColumns, BillColumns, CostColumns, ServiceTaxColumns
{
    Cell SERVICETAXRATE;
};
using SS = ServiceTaxState;

constexpr Column<SS> serviceTaxColumns[] = {
    {"LEDGER", &SS::LEDGER},
    {"DEBIT", &SS::DEBIT, Required, Amount},
    {"CREDIT", &SS::CREDIT, Required, Amount},
    {"ADJMETHOD", &SS::ADJMETHOD, Optional},
    {"ADJNAME", &SS::ADJNAME, Optional},
    {"ADJAMOUNT", &SS::ADJAMOUNT, Optional, Amount},
    {"SERVICETAXLEDGER", &SS::SERVICETAXLEDGER, Optional},
    {"ASSESSABLEAMT", &SS::ASSESSABLEAMT, Optional, Amount},
    {"SERVICETAXRATE", &SS::SERVICETAXRATE, Optional, CellForm::RateAsText},
    {"SERVICETAX", &SS::SERVICETAX, Optional, NumberAsText, numbers::NumberClass::Amount},
    {"CESS", &SS::CESS, Optional, NumberAsText, numbers::NumberClass::Amount},
    {"SECCESS", &SS::SECCESS, Optional, NumberAsText, numbers::NumberClass::Amount},
    {"COSTCATEGORY", &SS::COSTCATEGORY, Optional},
    {"COSTCENTRE", &SS::COSTCENTRE, Optional},
    {"COSTAMOUNT", &SS::COSTAMOUNT, Optional, Amount},
};
constexpr auto serviceTaxHeader = partyFields<SS>(&SS::LEDGER);
constexpr Counter<SS> serviceTaxCounters[] = {
    {&SS::ldEId, "1"},
    {&SS::cAId, "0"},
};
void stageServiceTaxTransaction(SS &state, VoucherRun &run)
{
    // A source without ASSESSABLEAMT, or a cell without a number, makes a plain line.
    const bool assessable = isAboveZero(state.ASSESSABLEAMT);
    refuseLineWithoutLedger(run, state);
    fillLedgerLine(run, state);
    state.entry.TDSPartyName = assessable ? run.take(state.SERVICETAXLEDGER) : QString();
    state.entry.BasicRateOfInvoiceTax = takeRate(run, state.SERVICETAXRATE);
    run.store().SaveLedgerEntry(run.company(), state.entry, run.vchId(), state.ldEId);

    if (assessable) {
        stageServiceTaxBill(run, state, state, state.ldEId, QStringLiteral("1"), state.SERVICETAXRATE, QString());
    } else {
        const QString billAmount = signedBillAmount(run, state, state);
        fillBill(run, state, billAmount, ZeroBill::LeftOut);
        state.bill.ServiceTaxLedger =
            run.takeIf(billReachesServer(billAmount, ZeroBill::LeftOut), state.SERVICETAXLEDGER);
        run.store().SaveBillAllocation(run.company(), state.bill, run.vchId(), state.ldEId, QStringLiteral("1"));
    }

    stageCostRow(run, state, state.ldEId, state.COSTAMOUNT);
    state.ldEId = NextCounter(state.ldEId);
}

constexpr TypeTable<SS> serviceTaxType{
    .location = locationPostServTaxTransaction,
    .columns = serviceTaxColumns,
    .header = serviceTaxHeader,
    .fixedHeader = cashFlowHeader,
    .counters = serviceTaxCounters,
    .stageLines = stageServiceTaxTransaction,
    .shapes = ledgerBillAndCostRows,
};

} // namespace

std::unique_ptr<RowHandler> serviceTaxTransactionHandler()
{
    return std::make_unique<TableHandler<SS>>(serviceTaxType);
}

} // namespace vouchers
