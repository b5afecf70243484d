// VAT invoices, in the company's currency or in a foreign one: item lines and ledger lines that carry their tax
// classification, tax rate and assessable value.

#include "grid/gridtext.h"
#include "numbers/numbertext.h"
#include "staging/stagingstore.h"
#include "vouchers/invoicelines.h"
#include "vouchers/tablehandler.h"
#include "vouchers/voucherconstants.h"
#include "vouchers/voucherposting.h"

#include <array>

namespace vouchers {

namespace {

using staging::TaxBillAllocationRec;
using staging::VoucherRec;

// What both kinds of VAT invoice read beyond an invoice's lines.
struct VatColumns : InvoiceColumns
{
    Cell TRACKINGNO;
    Cell ORDERNO;
    Cell ASSESSABLEAMT;
    Cell TAXRATE;
    Cell BATCHNAME;
    Cell MFDDATE;
    Cell EXPIRYPERIOD;
};

// The columns both kinds read, before their own.
template <typename State> constexpr std::array<Column<State>, 22> vatLineColumns()
{
    return {{
        {"LEDGER", &State::LEDGER},
        {"DEBIT", &State::DEBIT, Required, Amount},
        {"CREDIT", &State::CREDIT, Required, Amount},
        {"ADJMETHOD", &State::ADJMETHOD},
        {"ADJNAME", &State::ADJNAME},
        {"ADJDATE", &State::ADJDATE},
        {"ADJAMOUNT", &State::ADJAMOUNT, Required, Amount},
        {"ITEMNAME", &State::ITEMNAME, Optional},
        {"QUANTITY", &State::QUANTITY, Optional, WideAmountOfText, Quantity, nullptr, "UNIT"},
        {"UNIT", &State::UNIT, Optional},
        {"RATE", &State::RATE, Optional, WideAmountOfText, Quantity, nullptr, "UNIT"},
        {"GODOWNNAME", &State::GODOWNNAME, Optional},
        {"TRACKINGNO", &State::TRACKINGNO, Optional},
        {"ORDERNO", &State::ORDERNO, Optional},
        {"TAXCLASSIFICATION", &State::TAXCLASSIFICATION, Optional},
        {"COSTCATEGORY", &State::COSTCATEGORY, Optional},
        {"COSTCENTRE", &State::COSTCENTRE, Optional},
        {"COSTAMOUNT", &State::COSTAMOUNT, Optional, Amount},
        {"ASSESSABLEAMT", &State::ASSESSABLEAMT, Optional, Amount},
        {"BATCHNAME", &State::BATCHNAME, Optional},
        {"MFDDATE", &State::MFDDATE, Optional},
        {"EXPIRYPERIOD", &State::EXPIRYPERIOD, Optional},
    }};
}

// An item line's tax values and batch row; an empty godown or batch (a blank one is a name) takes the default.
void fillVatItem(VoucherRun &run, VatColumns &row, const QString &assessable)
{
    row.allocation.TaxClassificationName = row.TAXCLASSIFICATION;
    row.allocation.BasicRateOfInvoiceTax = takeRate(run, row.TAXRATE);
    row.allocation.VATAssessableValue = assessable;
    run.take(row.ASSESSABLEAMT);
    row.batch.GodownName = row.GODOWNNAME.isEmpty() ? QString::fromLatin1(mainLocation) : run.take(row.GODOWNNAME);
    row.batch.BatchName = row.BATCHNAME.isEmpty() ? QString::fromLatin1(primaryBatch) : run.take(row.BATCHNAME);
    row.batch.OrderNo = run.take(row.ORDERNO);
    row.batch.TrackingNo = run.take(row.TRACKINGNO);
    row.batch.MFDOn = run.take(row.MFDDATE);
    row.batch.ExpiryPeriod = run.take(row.EXPIRYPERIOD);
}

// ---- VAT invoices in the company's currency ----

// A ledger line's entry goes to the voucher's full ledger list. A line whose assessable value is above 0 and that
// names the party the service tax is on gets a service-tax bill; any other line a plain bill when it names one.
// A row without a ledger adds its bill and cost row to the entry staged last; one that comes before the voucher's
// first entry keeps the voucher from the server, for they would go under no line, and so does one whose amount
// neither its bill nor its cost row takes as an amount of its own.
struct VatState : VatColumns, OrderDetailColumns, DespatchColumns
{
    Cell SERVICETAXON;
    Cell SERVICETAXLEDGER;
    Cell SERVICETAX;
    Cell CESS;
    Cell SECCESS;
    QString biAId;
    TaxBillAllocationRec taxBill;
};
using VS = VatState;

constexpr Column<VS> vatOwnColumns[] = {
    {"TAXRATE", &VS::TAXRATE, Optional, Amount, Rate}, // "%" may stand before or after it ("12.5%", "%12.5")
    {"SERVICETAXON", &VS::SERVICETAXON, Optional},
    {"SERVICETAXLEDGER", &VS::SERVICETAXLEDGER, Optional},
    {"SERVICETAX", &VS::SERVICETAX, Optional, NumberAsText, numbers::NumberClass::Amount},
    {"CESS", &VS::CESS, Optional, NumberAsText, numbers::NumberClass::Amount},
    {"SECCESS", &VS::SECCESS, Optional, NumberAsText, numbers::NumberClass::Amount},
    {"DELNOTENOS", &VS::DELNOTENOS, Optional},
    {"DELNOTEDATES", &VS::DELNOTEDATES, Optional},
    {"DESPATCHDOCNO", &VS::DESPATCHDOCNO, Optional},
    {"DESPATCHEDTHROUGH", &VS::DESPATCHEDTHROUGH, Optional},
    {"DESTINATION", &VS::DESTINATION, Optional},
    {"ORDERNOS", &VS::ORDERNOS, Optional},
    {"ORDERDATES", &VS::ORDERDATES, Optional},
    {"PAYMENTTERMS", &VS::PAYMENTTERMS, Optional},
    {"OTHERREF", &VS::OTHERREF, Optional},
    {"TERMSOFDELIVERY", &VS::TERMSOFDELIVERY, Optional},
    {"CONSIGNEE", &VS::CONSIGNEE, Optional},
    {"CONSIGNEEADDRESS", &VS::CONSIGNEEADDRESS, Optional},
    {"BUYER", &VS::BUYER, Optional},
    {"BUYERADDRESS", &VS::BUYERADDRESS, Optional},
    {"BUYERTINNO", &VS::BUYERTINNO, Optional},
};
constexpr auto vatColumns = joined(vatLineColumns<VS>(), std::to_array(vatOwnColumns));
constexpr HeaderField<VS> vatPartyHeader[] = {
    {&VoucherRec::PartyLedgerName, &VS::LEDGER},
    {&VoucherRec::BasePartyName, &VS::LEDGER},
    {&VoucherRec::PartyName, &VS::BUYER},
    {&VoucherRec::BasicBuyerName, &VS::CONSIGNEE},
};
constexpr auto vatHeader = joined(std::to_array(vatPartyHeader), despatchHeaderFields<VS>());
constexpr FixedValue<VoucherRec> vatFixedHeader[] = {
    {&VoucherRec::AsOriginal, "Yes"},
    {&VoucherRec::IsInvoice, "No"},
    {&VoucherRec::HasCashFlow, "No"},
};
// Ledger entries, delivery notes, orders, terms and addresses count from 2: their ids advance before each line. The
// ledger counter holds 1 until the first line, the party's, is staged.
constexpr char vatCounterBeforeFirstLine[] = "1";
constexpr char vatPartyLineId[] = "2";
constexpr Counter<VS> vatCounters[] = {
    {&VS::inEId, "1"}, {&VS::ldEId, vatCounterBeforeFirstLine},
    {&VS::biAId, "1"}, {&VS::cAId, "0"},
    {&VS::iDNId, "1"}, {&VS::iOLId, "1"},
    {&VS::bOTId, "1"}, {&VS::bBAId, "1"},
    {&VS::adId, "1"},
};
constexpr FixedValue<TaxBillAllocationRec> vatTaxBillValues[] = {
    {&TaxBillAllocationRec::IsInputAvail, "No"},          {&TaxBillAllocationRec::IsPureAgentBill, "No"},
    {&TaxBillAllocationRec::TDSSurcharge, "2"},           {&TaxBillAllocationRec::TDSAddlSurcharge, ""},
    {&TaxBillAllocationRec::STSecondaryCessRate, "1"},    {&TaxBillAllocationRec::AssessableAmount, ""},
    {&TaxBillAllocationRec::ExpenseAmount, ""},           {&TaxBillAllocationRec::AbatementAmount, ""},
    {&TaxBillAllocationRec::AbatementNotificationNo, ""},
};

// What a row without a ledger adds to the entry staged last.
constexpr char vatContinuation[] = "its bill and cost centre to the line above";

// Whether a row without a ledger adds a bill or cost row of an amount of its own, which takes the row's amount.
bool vatContinuationTakesAmount(const VS &state, bool serviceTax)
{
    const bool bill = serviceTax || !sources::holdsOnlyBlanks(state.ADJNAME);
    return (bill && isNonZero(state.ADJAMOUNT)) || costRowTakesAmount(state);
}

void stageVatLedgerRow(VS &state, VoucherRun &run)
{
    // A source without ASSESSABLEAMT, or a cell without a number, is no service-tax line.
    const bool serviceTax = isAboveZero(state.ASSESSABLEAMT) && !state.SERVICETAXON.isEmpty();
    if (!state.LEDGER.isEmpty()) {
        state.ldEId = NextCounter(state.ldEId);
        fillInvoiceLedgerEntry(run, state, plainLineValue(run, state), state.ldEId == QLatin1String(vatPartyLineId));
        state.entry.BasicRateOfInvoiceTax = takeRate(run, state.TAXRATE);
        state.entry.VATAssessableValue = run.take(state.ASSESSABLEAMT);
        state.entry.TDSPartyName = serviceTax ? run.take(state.SERVICETAXON) : QString();
        run.store().SaveAllLedgerEntry(run.company(), state.entry, run.vchId(), state.ldEId);
    } else if (state.ldEId == QLatin1String(vatCounterBeforeFirstLine)) {
        if (serviceTax)
            refuseWithoutLineAbove(run, "a service-tax bill");
        else if (!sources::holdsOnlyBlanks(state.ADJNAME))
            refuseWithoutLineAbove(run, "a bill");
        else if (!sources::holdsOnlyBlanks(state.COSTCENTRE))
            refuseWithoutLineAbove(run, "a cost centre");
        else if (givesAmount(state))
            refuseWithoutLedger(run, "an amount", vatContinuation);
        return;
    } else if (givesAmount(state) && !vatContinuationTakesAmount(state, serviceTax)) {
        refuseWithoutLedger(run, "an amount", vatContinuation);
        return;
    } else {
        takeAmountGivenTo(run, state, state.ADJAMOUNT);
        takeAmountGivenTo(run, state, state.COSTAMOUNT);
    }

    if (serviceTax) {
        TaxBillAllocationRec &bill = state.taxBill;
        bill.Name = run.take(state.ADJNAME);
        bill.BillType = run.take(state.ADJMETHOD);
        bill.TDSTaxRate = run.take(state.TAXRATE);
        bill.Amount = run.take(state.ADJAMOUNT);
        bill.SurchargeAmount = run.take(state.SERVICETAX);
        bill.AddlSurchargeAmount = run.take(state.CESS);
        bill.STSecondaryCessAmount = run.take(state.SECCESS);
        run.take(state.SERVICETAXON);
        run.take(state.ASSESSABLEAMT);
        assignFixedValues(bill, sources::all(vatTaxBillValues));
        run.store().SaveTaxBillAllocation(run.company(), bill, run.vchId(), state.ldEId, QStringLiteral("1"));
    } else if (!sources::holdsOnlyBlanks(state.ADJNAME)) {
        // The bill's side is its own row's, also under the entry of an earlier row.
        const numbers::Decimal amount = numbers::NumericValue(run.take(state.ADJAMOUNT));
        state.bill.ServiceTaxLedger = run.take(state.SERVICETAXLEDGER);
        stageInvoiceBill(run, state, state.ldEId, state.biAId,
                         isNonZero(state.DEBIT) ? numbers::NumberText(amount.negated()) : state.ADJAMOUNT,
                         ZeroBill::Sent);
        state.biAId = NextCounter(state.biAId);
    }

    stageNamedCostRow(run, state, state.ldEId, signedAmount(state.signPrefix, state.COSTAMOUNT));
}

void stageVatTransaction(VS &state, VoucherRun &run)
{
    stageOrderDetails(run, state);
    if (isInventoryRow(state.ITEMNAME)) {
        fillVatItem(run, state, state.ASSESSABLEAMT);
        stageItemLine(run, state, plainLineValue(run, state));
    } else {
        refuseQuantityWithoutItem(run, state);
        stageVatLedgerRow(state, run);
    }
}

constexpr TypeTable<VS> vatType{
    .location = locationPostVATTransaction,
    .columns = vatColumns,
    .header = vatHeader,
    .fixedHeader = vatFixedHeader,
    .counters = vatCounters,
    .stageLines = stageVatTransaction,
    .shapes = invoiceRows,
};

// ---- VAT invoices in a foreign currency ----

// Every amount, assessable value and item rate is stated in the voucher currency, at the exchange rate and in the
// base currency. Its ledger entries go to the voucher's ledger list; a row without a ledger adds only its cost row,
// to the entry staged last, under the side of the last ledger line of the run. Such a row that gives a bill, an
// amount its cost row does not take, or a cost row before the voucher's first entry, keeps the voucher from the
// server rather than lose them.
struct ForexState : VatColumns
{
    Cell VCHCURRENCY;
    Cell BASECURRENCY;
    Cell EXCHANGERATE;
    // The currencies as the voucher's first row gives them.
    QString voucherCurrency;
    QString voucherBaseCurrency;
};
using FS = ForexState;

constexpr Column<FS> forexOwnColumns[] = {
    {"TAXRATE", &FS::TAXRATE, Optional, Amount, Rate},
    {"VCHCURRENCY", &FS::VCHCURRENCY, Optional},
    {"BASECURRENCY", &FS::BASECURRENCY, Optional},
    {"EXCHANGERATE", &FS::EXCHANGERATE, Optional, Amount},
};
constexpr auto forexColumns = joined(vatLineColumns<FS>(), std::to_array(forexOwnColumns));
constexpr auto forexHeader = partyFields<FS>(&FS::LEDGER);
constexpr FixedValue<VoucherRec> forexFixedHeader[] = {
    {&VoucherRec::AsOriginal, "Yes"},
    {&VoucherRec::IsInvoice, "Yes"},
    {&VoucherRec::HasCashFlow, "No"},
};
constexpr Counter<FS> forexCounters[] = {
    {&FS::inEId, "1"},
    {&FS::ldEId, "1"},
    {&FS::cAId, "0"},
};

// A currency as the code it is compared by: without its blanks, its letter case folded.
QString currencyCode(const QString &currency)
{
    QString code;
    code.reserve(currency.size());
    for (const QChar c : currency) {
        if (!sources::isCellBlank(c))
            code.append(c);
    }
    return code.toCaseFolded();
}

// A row's currency that differs from the voucher's only in letter case or blanks ("usd " where the voucher says
// "USD") is the voucher's and is written as the voucher writes it, so that all its lines state one currency. Any
// other currency is the row's own.
QString rowCurrency(const QString &row, const QString &voucher)
{
    if (row == voucher || currencyCode(row) == currencyCode(voucher))
        return voucher;
    return row;
}

Currencies currenciesOf(VoucherRun &run, const FS &state)
{
    return {rowCurrency(run.take(state.VCHCURRENCY), state.voucherCurrency),
            rowCurrency(run.take(state.BASECURRENCY), state.voucherBaseCurrency), run.take(state.EXCHANGERATE)};
}

// The row's value in both currencies; a debit states its DEBIT, a credit its CREDIT. Only an item line states
// its rate.
LineValue forexLineValue(VoucherRun &run, const FS &state, bool itemLine)
{
    const Currencies currencies = currenciesOf(run, state);
    const DebitCredit sign = DebitCreditRule(state.DEBIT, state.CREDIT);
    const QString &amount = run.take(sign.signPrefix.isEmpty() ? state.CREDIT : state.DEBIT);
    return {ForexAmountText(currencies, amount, sign.signPrefix),
            itemLine ? ForexRateText(currencies, run.take(state.RATE), run.take(state.UNIT)) : QString(),
            sign.isDeemedPositive, sign.signPrefix};
}

// The assessable value, never signed. One of 0 (or a source without the column) states nothing: the server is
// told of no assessable value rather than of a zero one in two currencies.
QString forexAssessable(VoucherRun &run, const FS &state)
{
    return isNonZero(state.ASSESSABLEAMT)
               ? ForexAmountText(currenciesOf(run, state), run.take(state.ASSESSABLEAMT), QString())
               : QString();
}

void stageForexTransaction(FS &state, VoucherRun &run)
{
    if (isInventoryRow(state.ITEMNAME)) {
        fillVatItem(run, state, forexAssessable(run, state));
        stageItemLine(run, state, forexLineValue(run, state, true));
        return;
    }
    refuseQuantityWithoutItem(run, state);
    if (!state.LEDGER.isEmpty()) {
        state.ldEId = NextCounter(state.ldEId);
        fillInvoiceLedgerEntry(run, state, forexLineValue(run, state, false),
                               state.ldEId == QLatin1String(vatPartyLineId));
        state.entry.BasicRateOfInvoiceTax = takeRate(run, state.TAXRATE);
        state.entry.VATAssessableValue = forexAssessable(run, state);
        run.store().SaveLedgerEntry(run.company(), state.entry, run.vchId(), state.ldEId);
        if (!state.ADJNAME.isEmpty())
            stageInvoiceBill(run, state, state.ldEId, QStringLiteral("1"),
                             ForexAmountText(currenciesOf(run, state), run.take(state.ADJAMOUNT), state.signPrefix),
                             ZeroBill::LeftOut);
    } else if (refusedCostContinuation(run, state, state, state,
                                       state.ldEId != QLatin1String(vatCounterBeforeFirstLine))) {
        return;
    }
    stageNamedCostRow(run, state, state.ldEId, signedAmount(state.signPrefix, state.COSTAMOUNT));
}

constexpr TypeTable<FS> forexType{
    .location = locationPostVATTransactionMC,
    .columns = forexColumns,
    .header = forexHeader,
    .fixedHeader = forexFixedHeader,
    .counters = forexCounters,
    .stageLines = stageForexTransaction,
    .shapes = forexInvoiceRows,
};

// The currencies are the voucher's own as its first row gives them: a later row that gives them again loses
// nothing, though each line states the currencies of its own row (rowCurrency).
class ForexHandler final : public TableHandler<FS>
{
public:
    ForexHandler() : TableHandler<FS>(forexType) {}

    void openVoucher(VoucherRun &run, VoucherRec &header) override
    {
        TableHandler<FS>::openVoucher(run, header);
        FS &voucher = state();
        voucher.voucherCurrency = voucher.VCHCURRENCY;
        voucher.voucherBaseCurrency = voucher.BASECURRENCY;
        currenciesOf(run, voucher);
    }
};

} // namespace

std::unique_ptr<RowHandler> vatTransactionHandler()
{
    return std::make_unique<TableHandler<VS>>(vatType);
}

std::unique_ptr<RowHandler> forexVatTransactionHandler()
{
    return std::make_unique<ForexHandler>();
}

} // namespace vouchers
