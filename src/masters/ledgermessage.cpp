/*
 * Builds and sends the LEDGER master import request for one LedgerRec. ImportLedger fills a
 * MasterMessage in a fixed order: the name as ADDITIONALNAME, the address list, the child elements
 * of ledgerChildren, one BILLALLOCATIONS.LIST per opening bill from billChildren, the opening
 * balance and the name list, then sends it. OpeningBillsTotalText decides that opening balance:
 * the bills' total when it is not 0, else the ledger's own value. The whole build runs inside
 * trappedBuild under locationImportLedger.
 */
#include "masters/masterbuilders.h"
#include "masters/masterconstants.h"
#include "masters/mastermessage.h"
#include "numbers/numbertext.h"

#include <algorithm>

namespace masters {

namespace {

// Each element tag paired with the LedgerRec field it carries; addChildren writes them in this
// order, after the address and before the bill lists.
constexpr ChildElement<LedgerRec> ledgerChildren[] = {
    {"CURRENCYNAME", &LedgerRec::CurrencyName},
    {"STATENAME", &LedgerRec::StateName},
    {"PINCODE", &LedgerRec::Pincode},
    {"LEDGERCONTACT", &LedgerRec::LedgerContact},
    {"LEDGERPHONE", &LedgerRec::LedgerPhone},
    {"LEDGERFAX", &LedgerRec::LedgerFax},
    {"EMAIL", &LedgerRec::Email},
    {"NARRATION", &LedgerRec::Narration},
    {"VATTINNUMBER", &LedgerRec::VATTINNumber},
    {"INCOMETAXNUMBER", &LedgerRec::IncomeTaxNumber},
    {"SALESTAXNUMBER", &LedgerRec::SalesTaxNumber},
    {"PRICELEVEL", &LedgerRec::PriceLevel},
    {"PARENT", &LedgerRec::Parent},
    {"TAXCLASSIFICATIONNAME", &LedgerRec::TaxClassificationName},
    {"TAXTYPE", &LedgerRec::TaxType},
    {"GSTTYPE", &LedgerRec::GSTType},
    {"SERVICECATEGORY", &LedgerRec::ServiceCategory},
    {"TDSDEDUCTEETYPE", &LedgerRec::TDSDeducteeType},
    {"TDSRATENAME", &LedgerRec::TDSRateName},
    {"LEDGERFBTCATEGORY", &LedgerRec::LedgerFBTCategory},
    {"ISBILLWISEON", &LedgerRec::IsBillwiseOn},
    {"ISCOSTCENTRESON", &LedgerRec::IsCostCentresOn},
    {"ISINTERESTON", &LedgerRec::IsInterestOn},
    {"ALLOWINMOBILE", &LedgerRec::AllowInMobile},
    {"ISCONDENSED", &LedgerRec::IsCondensed},
    {"AFFECTSSTOCK", &LedgerRec::AffectsStock},
    {"FORPAYROLL", &LedgerRec::ForPayroll},
    {"INTERESTONBILLWISE", &LedgerRec::InterestOnBillwise},
    {"OVERRIDEINTEREST", &LedgerRec::OverrideInterest},
    {"OVERRIDEADVINTEREST", &LedgerRec::OverrideAdvInterest},
    {"USEFORVAT", &LedgerRec::UseForVAT},
    {"IGNORETDSEXEMPT", &LedgerRec::IgnoreTDSExempt},
    {"ISTCSAPPLICABLE", &LedgerRec::IsTCSApplicable},
    {"ISTDSAPPLICABLE", &LedgerRec::IsTDSApplicable},
    {"ISFBTAPPLICABLE", &LedgerRec::IsFBTApplicable},
    {"ISGSTAPPLICABLE", &LedgerRec::IsGSTApplicable},
    {"SHOWINPAYSLIP", &LedgerRec::ShowInPaySlip},
    {"USEFORGRATUITY", &LedgerRec::UseForGratuity},
    {"FORSERVICETAX", &LedgerRec::ForServiceTax},
    {"ISINPUTCREDIT", &LedgerRec::IsInputCredit},
    {"ISEXEMPTED", &LedgerRec::IsExempted},
    {"TDSDEDUCTEEISSPECIALRATE", &LedgerRec::TDSDeducteeIsSpecialRate},
    {"AUDITED", &LedgerRec::Audited},
    {"SORTPOSITION", &LedgerRec::SortPosition},
    {"EXCISEREGNO", &LedgerRec::ExciseRegNo},
    {"EXCISEREGISTRATIONDATE", &LedgerRec::ExciseRegistrationDate},
    {"EXCISERANGE", &LedgerRec::ExciseRange},
    {"EXCISEDIVISION", &LedgerRec::ExciseDivision},
    {"EXCISECOMMISSIONERATE", &LedgerRec::ExciseCommissionerate},
    {"EXCISENATUREOFPURCHASE", &LedgerRec::ExciseNatureOfPurchase},
};

// The children of each BILLALLOCATIONS.LIST, one list per opening bill. ISADVANCE reads no field
// of the bill; its text comes from this table itself.
constexpr ListChild<OpeningBill> billChildren[] = {
    {"BILLDATE", &OpeningBill::billDate},
    {"NAME", &OpeningBill::billName},
    {"BILLCREDITPERIOD", &OpeningBill::creditPeriod},
    {"ISADVANCE", nullptr, nullptr, "No"},
    {"OPENINGBALANCE", &OpeningBill::amount},
};

// The address goes out only when one of its sent lines holds text; then every sent line does, empty or not.
void addAddress(MasterMessage &message, const QStringList &address)
{
    // The address's last line is never sent: four lines send three, and an empty list sends none
    // rather than a negative count. With no sent lines, all_of sees an empty range and holds, so
    // no ADDRESS.LIST goes out.
    const qsizetype sentLines = std::max<qsizetype>(address.size() - 1, 0);
    const auto first = address.cbegin();
    if (std::all_of(first, first + sentLines, [](const QString &line) { return line.isEmpty(); }))
        return;
    // Always, so each sent line keeps its place in the list even when it is empty.
    const MasterMessage::Element list = message.add("ADDRESS.LIST", QString(), ChildKind::Always);
    for (qsizetype i = 0; i < sentLines; ++i)
        message.add(list, "ADDRESS", address.at(i), ChildKind::Always);
}

} // namespace

// Only bills with a date count toward the total, each amount read as a number. Bills of 100 and
// -100 sum to 0, giving an empty text, so the ledger's own opening balance is used instead.
QString OpeningBillsTotalText(const QList<OpeningBill> &bills)
{
    numbers::Decimal total;
    for (const OpeningBill &bill : bills) {
        if (!bill.billDate.isEmpty())
            total = total + numbers::NumericValue(bill.amount);
    }
    if (total.isZero())
        return QString();
    // A total of 250 gives " 250"; one of -250 gives "-250".
    return total.isNegative() ? numbers::NumberText(total) : QLatin1Char(' ') + numbers::NumberText(total);
}

tally::TallyReply ImportLedger(const platform::ServerSettings &server, const QString &company, const LedgerRec &ledger,
                               const QString &action)
{
    // An error raised while building is reported under locationImportLedger, and the reply is then
    // the empty summary the builders give.
    return trappedBuild(locationImportLedger, [&] {
        MasterMessage message(company, "LEDGER", ledger.Name, ledger.OldName, action);
        message.add("ADDITIONALNAME", ledger.Name, ChildKind::IfSet);
        addAddress(message, ledger.Address);
        message.addChildren(ledger, std::span<const ChildElement<LedgerRec>>(ledgerChildren));
        message.addLists("BILLALLOCATIONS.LIST", ledger.OpeningBills,
                         std::span<const ListChild<OpeningBill>>(billChildren));
        // The bills' total, when there is one, replaces the ledger's own opening balance; either
        // goes out only if set.
        const QString billsTotal = OpeningBillsTotalText(ledger.OpeningBills);
        message.add("OPENINGBALANCE", billsTotal.isEmpty() ? ledger.OpeningBalance : billsTotal, ChildKind::IfSet);
        message.addNameList(ledger.Name, ledger.Alias);
        return message.send(server);
    });
}

} // namespace masters
