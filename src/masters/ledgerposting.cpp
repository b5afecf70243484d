/*
 * Fits ledgers into the grouped posting loop. ledgerColumnsRead declares, once, every column a
 * ledger reads: its own fields, its four address lines and its opening bill lines. LedgerType
 * fills one reused LedgerRec: beginMaster resets it from a ledger's first row, addSubLines appends
 * the opening bill of that row and of each continuation row, and postMaster sends the result
 * through ImportLedger. postLedgerMasters hands the column function and a LedgerType maker to
 * postGroupedMasters, and ledgerMasters registers both.
 */
#include "masters/groupedposting.h"
#include "masters/masterbuilders.h"
#include "masters/mastercells.h"
#include "masters/masterconstants.h"
#include "masters/masterposting.h"
#include "masters/masterrow.h"

#include "grid/gridtext.h"
#include "grid/importwindow.h"

namespace masters {

namespace {

// Read from a ledger's first row when the source has them; a present column replaces its start value even
// when its cell is blank.
constexpr Column<LedgerRec> ledgerColumns[] = {
    {"NAMEALIAS", &LedgerRec::Alias, ColumnUse::Optional},
    {"PARENT", &LedgerRec::Parent, ColumnUse::Optional},
    {"EMAIL", &LedgerRec::Email, ColumnUse::Optional},
    {"STATE", &LedgerRec::StateName, ColumnUse::Optional},
    {"PINCODE", &LedgerRec::Pincode, ColumnUse::Optional},
    {"INCOMETAXNUMBER", &LedgerRec::IncomeTaxNumber, ColumnUse::Optional},
    {"SALESTAXNUMBER", &LedgerRec::SalesTaxNumber, ColumnUse::Optional},
    {"VATTINNUMBER", &LedgerRec::VATTINNumber, ColumnUse::Optional},
    {"EXCISEREGNO", &LedgerRec::ExciseRegNo, ColumnUse::Optional},
    {"EXCISEREGDATE", &LedgerRec::ExciseRegistrationDate, ColumnUse::Optional},
    {"EXCISERANGE", &LedgerRec::ExciseRange, ColumnUse::Optional},
    {"EXCISEDIVISION", &LedgerRec::ExciseDivision, ColumnUse::Optional},
    {"EXCISECOMMISSIONERATE", &LedgerRec::ExciseCommissionerate, ColumnUse::Optional},
    {"EXCISENATUREOFPURCHASE", &LedgerRec::ExciseNatureOfPurchase, ColumnUse::Optional},
    {"PHONE", &LedgerRec::LedgerPhone, ColumnUse::Optional},
    {"FAX", &LedgerRec::LedgerFax, ColumnUse::Optional},
    {"CONTACTPERSON", &LedgerRec::LedgerContact, ColumnUse::Optional},
    {"BILLWISEON", &LedgerRec::IsBillwiseOn, ColumnUse::Optional},
    {"COSTCENTRESON", &LedgerRec::IsCostCentresOn, ColumnUse::Optional},
    {"AFFECTINVENTORY", &LedgerRec::AffectsStock, ColumnUse::Optional},
    {"TDSDEDUCTEETYPE", &LedgerRec::TDSDeducteeType, ColumnUse::Optional},
    {"FORSERVICETAX", &LedgerRec::ForServiceTax, ColumnUse::Optional},
    {"OPENINGBALANCE", &LedgerRec::OpeningBalance, ColumnUse::Optional, CellForm::Number, Amount},
};

// Assigned at each ledger's first row before its columns are read, so a present BILLWISEON,
// COSTCENTRESON or AFFECTINVENTORY column replaces these; IsTDSApplicable may also be turned to
// Yes afterwards by the deductee type.
constexpr FixedValue<LedgerRec> ledgerStartValues[] = {
    {&LedgerRec::IsBillwiseOn, "Yes"},    {&LedgerRec::IsCostCentresOn, "No"},
    {&LedgerRec::IsInterestOn, "No"},     {&LedgerRec::AllowInMobile, "No"},
    {&LedgerRec::IsCondensed, "No"},      {&LedgerRec::AffectsStock, "No"},
    {&LedgerRec::ForPayroll, "No"},       {&LedgerRec::InterestOnBillwise, "No"},
    {&LedgerRec::OverrideInterest, "No"}, {&LedgerRec::OverrideAdvInterest, "No"},
    {&LedgerRec::UseForVAT, "No"},        {&LedgerRec::IgnoreTDSExempt, "No"},
    {&LedgerRec::IsTCSApplicable, "No"},  {&LedgerRec::IsTDSApplicable, "No"},
    {&LedgerRec::IsFBTApplicable, "No"},  {&LedgerRec::IsGSTApplicable, "No"},
};

// The lines of the address a ledger's first row gives, when the source has their columns.
struct AddressLines
{
    QString line1;
    QString line2;
    QString line3;
    QString line4;
};

// Declared as a master table of their own, so a value in an ADDRESS cell of the first row counts
// as taken by the ledger.
constexpr Column<AddressLines> addressColumns[] = {
    {"ADDRESS1", &AddressLines::line1, ColumnUse::Optional},
    {"ADDRESS2", &AddressLines::line2, ColumnUse::Optional},
    {"ADDRESS3", &AddressLines::line3, ColumnUse::Optional},
    {"ADDRESS4", &AddressLines::line4, ColumnUse::Optional},
};

// Any row of a ledger, its first one included, gives an opening bill when the source has all four columns and the
// row's four cells all hold text. OPENINGBALANCE serves twice: in the first row it is the ledger's own opening
// balance as well.
constexpr Column<OpeningBill> billColumns[] = {
    {"OPENINGBILLDATE", &OpeningBill::billDate},
    {"OPENINGNAME", &OpeningBill::billName},
    {"OPENINGCREDITPERIOD", &OpeningBill::creditPeriod},
    {"OPENINGBALANCE", &OpeningBill::amount, ColumnUse::Required, CellForm::NumberAsText, Amount},
};
// A sample continuation row that gives one opening bill, listed among the type's row shapes.
constexpr sources::ShapeCell openingBillRow[] = {{"OPENINGBILLDATE", "20240401"},
                                                 {"OPENINGNAME", "Bill-2"},
                                                 {"OPENINGCREDITPERIOD", "30"},
                                                 {"OPENINGBALANCE", "100"}};
// With gates and filled both 4, every bill column gates the kind and must hold text. As every
// column is a gate, none is needed of a source, OPENINGBALANCE's Required included; a source
// lacking one simply gives no bills.
constexpr LineKind<OpeningBill> openingBills{
    .what = "opening bill", .columns = billColumns, .gates = 4, .filled = 4, .shape = openingBillRow};

// Built once on first call and shared by every run. Its order is NAME (from the constructor), the
// ledger's columns, the address columns, then the bill lines; OPENINGBALANCE is thus declared at
// both levels.
const MasterColumns &ledgerColumnsRead()
{
    static const MasterColumns columns = MasterColumns("ledger")
                                             .master(std::span<const Column<LedgerRec>>(ledgerColumns))
                                             .master(std::span<const Column<AddressLines>>(addressColumns))
                                             .line(openingBills);
    return columns;
}

class LedgerType final : public GroupedMasterType
{
public:
    explicit LedgerType(sources::ImportWindow &window) : m_window(window), m_bills(window, openingBills) {}

    void beginMaster(MasterRow &row, const QString &name) override
    {
        // m_ledger serves every ledger of the run, so the previous ledger's bills must go. Start
        // values come before the columns so that the columns can override them.
        m_ledger.OpeningBills.clear();
        m_ledger.Name = name;
        assignFixedValues(m_ledger, std::span<const FixedValue<LedgerRec>>(ledgerStartValues));
        readColumns(m_ledger, row, std::span<const Column<LedgerRec>>(ledgerColumns));

        AddressLines address;
        readColumns(address, row, std::span<const Column<AddressLines>>(addressColumns));
        m_ledger.Address = QStringList{address.line1, address.line2, address.line3, address.line4};
        // Pads with empty lines or cuts to ledgerAddressLines; addAddress in ImportLedger then
        // leaves out the last of them.
        m_ledger.Address.resize(ledgerAddressLines);
        // Runs after the columns, so any deductee type other than blanks makes the ledger TDS
        // applicable even though its start value said No.
        if (!sources::holdsOnlyBlanks(m_ledger.TDSDeducteeType))
            m_ledger.IsTDSApplicable = QStringLiteral("Yes");
    }

    // Called for the first row too, so a first row with all four bill cells filled gives a bill.
    void addSubLines(MasterRow &row) override { m_bills.read(row, m_ledger.OpeningBills); }

    tally::TallyReply postMaster(const platform::ServerSettings &server) override
    {
        // Always a create request, for the company the window shows when the ledger is posted.
        return ImportLedger(server, m_window.currentCompany(), m_ledger, QString::fromLatin1(actionCreate));
    }

    // Ledgers have always shown the row that started the next ledger.
    int progressRow(int, int triggeringRow) const override { return triggeringRow; }

private:
    sources::ImportWindow &m_window;
    // The ledger gathered between beginMaster and postMaster.
    LedgerRec m_ledger;
    LineReader<OpeningBill> m_bills;
};

sources::RunOutcome postLedgerMasters(const sources::RunContext &run)
{
    // The lambda captures nothing, so it converts to the function pointer postGroupedMasters
    // takes.
    return postGroupedMasters(
        run, locationPostLedgers, progressLedgers, ledgerColumnsRead,
        [](sources::ImportWindow &w) -> std::unique_ptr<GroupedMasterType> { return std::make_unique<LedgerType>(w); });
}

} // namespace

constinit const MasterType ledgerMasters{postLedgerMasters, ledgerColumnsRead};

} // namespace masters
