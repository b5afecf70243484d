#include "staging/voucherbuilder.h"

#include "errors/errortrap.h"
#include "staging/amounttext.h"
#include "staging/stagingconstants.h"
#include "staging/stagingstore.h"
#include "staging/stagingtables.h"
#include "tally/envelope.h"
#include "tally/httpclient.h"
#include "tally/transport.h"
#include "tally/xmldocument.h"

#include <algorithm>
#include <span>
#include <utility>
#include <vector>

// The voucher request: the VOUCHER element is filled by twelve sections, each from one staging table, in a fixed
// order; what each section writes is the tables of elements below.
namespace staging {

namespace {

// An element that carries a column's text, made only when the text is not empty.
struct ValueElement
{
    const char *element;
    const char *column;
};

// clang-format off
constexpr ValueElement headerDates[] = {
    {"EFFECTIVEDATE", column::EffectiveDate_}, {"BASICDATETIMEOFINVOICE", column::BasicDateTimeOfInvoice_},
    {"BASICDATETIMEOFREMOVAL", column::BasicDateTimeOfRemoval_},
};

// Everything after the reference-date block. BASICSHIPPEDBY stands twice, as Tally's own export writes it.
constexpr ValueElement headerValues[] = {
    {"GUID", column::GUID_}, {"VOUCHERTYPENAME", column::VoucherTypeName_}, {"VOUCHERNUMBER", column::VoucherNumber_},
    {"REFERENCE", column::Reference_}, {"NARRATION", column::Narration_}, {"PARTYLEDGERNAME", column::PartyLedgerName_},
    {"PARTYNAME", column::PartyName_}, {"BASEPARTYNAME", column::BasePartyName_},
    {"BASICSHIPPEDBY", column::BasicShippedBy_}, {"BASICBUYERNAME", column::BasicBuyerName_},
    {"BASICSHIPDOCUMENTNO", column::BasicShipDocumentNo_}, {"BASICSHIPPEDBY", column::BasicShippedBy_},
    {"BASICFINALDESTINATION", column::BasicFinalDestination_}, {"BASICDUEDATEOFPYMT", column::BasicDueDateOfPymt_},
    {"BASICORDERREF", column::BasicOrderRef_}, {"BASICBUYERSSALESTAXNO", column::BasicBuyersSalesTaxNo_},
    {"DIFFACTUALQTY", column::DiffActualQty_}, {"AUDITED", column::Audited_}, {"FORJOBCOSTING", column::ForJobCosting_},
    {"ISOPTIONAL", column::IsOptional_}, {"USEFORINTEREST", column::UseForInterest_},
    {"USEFORGAINLOSS", column::UseForGainLoss_}, {"USEFORGODOWNTRANSFER", column::UseForGodownTransfer_},
    {"USEFORCOMPOUND", column::UseForCompound_}, {"ALTERID", column::AlterID_}, {"ISCANCELLED", column::IsCancelled_},
    {"HASCASHFLOW", column::HasCashFlow_}, {"ISPOSTDATED", column::IsPostDated_},
    {"USETRACKINGNUMBER", column::UseTrackingNumber_}, {"ISINVOICE", column::IsInvoice_},
    {"MFGJOURNAL", column::MFGJournal_}, {"HASDISCOUNTS", column::HasDiscounts_}, {"ASPAYSLIP", column::AsPayslip_},
    {"ISDELETED", column::IsDeleted_}, {"ASORIGINAL", column::AsOriginal_},
};

constexpr ValueElement delNoteValues[] = {
    {"BASICSHIPPINGDATE", column::BasicShippingDate_}, {"BASICSHIPDELIVERYNOTE", column::BasicShipDeliveryNote_},
};
constexpr ValueElement orderValues[] = {
    {"BASICORDERDATE", column::BasicOrderDate_}, {"BASICPURCHASEORDERNO", column::BasicPurchaseOrderNo_},
};

// A ledger line up to its assessable value; ledger entries and accounting allocations share it.
constexpr ValueElement ledgerValues[] = {
    {"LEDGERNAME", column::LedgerName_}, {"NARRATION", column::Narration_}, {"GSTCLASS", column::GSTClass_},
    {"ISDEEMEDPOSITIVE", column::IsDeemedPositive_}, {"LEDGERFROMITEM", column::LedgerFromItem_},
    {"REMOVEZEROENTRIES", column::RemoveZeroEntries_}, {"ISPARTYLEDGER", column::IsPartyLedger_},
    {"AMOUNT", column::Amount_}, {"TAXCLASSIFICATIONNAME", column::TaxClassificationName_},
};
constexpr ValueElement tdsPartyValue[] = {{"TDSPARTYNAME", column::TDSPartyName_}};

constexpr ValueElement costCentreValues[] = {{"NAME", column::Name_}, {"AMOUNT", column::Amount_}};

constexpr ValueElement billValues[] = {
    {"NAME", column::Name_}, {"BILLCREDITPERIOD", column::BillCreditPeriod_}, {"BILLTYPE", column::BillType_},
    {"AMOUNT", column::Amount_}, {"TDSDEDUCTEESECTIONNUMBER", column::TDSDeducteeSectionNumber_},
    {"TDSLEDGERNC", column::TDSLedgerNC_}, {"TDSDEDUCTEEISSPECIALRATE", column::TDSDeducteeIsSpecialRate_},
    {"TDSDEDUCTEESPECIALRATE", column::TDSDeducteeSpecialRate_}, {"SERVICETAXLEDGER", column::ServiceTaxLedger_},
};

constexpr ValueElement taxBillValues[] = {
    {"NAME", column::Name_}, {"ABATEMENTNOTIFICATIONNO", column::AbatementNotificationNo_},
    {"BILLTYPE", column::BillType_}, {"ISINPUTAVAIL", column::IsInputAvail_},
    {"ISPUREAGENTBILL", column::IsPureAgentBill_}, {"TDSTAXRATE", column::TDSTaxRate_},
    {"TDSSURCHARGE", column::TDSSurcharge_}, {"TDSADDLSURCHARGE", column::TDSAddlSurcharge_},
    {"STSECONDARYCESSRATE", column::STSecondaryCessRate_}, {"AMOUNT", column::Amount_},
    {"SURCHARGEAMOUNT", column::SurchargeAmount_}, {"ADDLSURCHARGEAMOUNT", column::AddlSurchargeAmount_},
    {"STSECONDARYCESSAMOUNT", column::STSecondaryCessAmount_}, {"ASSESSABLEAMOUNT", column::AssessableAmount_},
    {"EXPENSEAMOUNT", column::ExpenseAmount_}, {"ABATEMENTAMOUNT", column::AbatementAmount_},
};

constexpr ValueElement itemValues[] = {
    {"STOCKITEMNAME", column::StockItemName_}, {"ISDEEMEDPOSITIVE", column::IsDeemedPositive_},
    {"ISAUTONEGATE", column::IsAutoNigate_}, {"RATE", column::Rate_}, {"AMOUNT", column::Amount_},
    {"ACTUALQTY", column::ActualQty_}, {"BILLEDQTY", column::BilledQty_},
};

// Batches of an invoice line name their destination after the quantities, those of a stock line after the batch.
constexpr ValueElement invoiceBatchValues[] = {
    {"MFDON", column::MFDOn_}, {"GODOWNNAME", column::GodownName_}, {"BATCHNAME", column::BatchName_},
    {"INDENTNO", column::IndentNo_}, {"ORDERNO", column::OrderNo_}, {"TRACKINGNUMBER", column::TrackingNo_},
    {"AMOUNT", column::Amount_}, {"ACTUALQTY", column::ActualQty_}, {"BILLEDQTY", column::BilledQty_},
    {"DESTINATIONGODOWNNAME", column::DestinationGodownName_}, {"ORDERDUEDATE", column::OrderDueDate_},
    {"EXPIRYPERIOD", column::ExpiryPeriod_},
};
constexpr ValueElement stockBatchValues[] = {
    {"MFDON", column::MFDOn_}, {"GODOWNNAME", column::GodownName_}, {"BATCHNAME", column::BatchName_},
    {"DESTINATIONGODOWNNAME", column::DestinationGodownName_}, {"INDENTNO", column::IndentNo_},
    {"ORDERNO", column::OrderNo_}, {"TRACKINGNUMBER", column::TrackingNo_}, {"AMOUNT", column::Amount_},
    {"ACTUALQTY", column::ActualQty_}, {"BILLEDQTY", column::BilledQty_}, {"ORDERDUEDATE", column::OrderDueDate_},
    {"EXPIRYPERIOD", column::ExpiryPeriod_},
};
// clang-format on

// Sections 1 to 3: all rows of the table in one list element, one child per row.
struct LineListSection
{
    const StagingTable *table;
    const char *list;
    const char *element;
};
constexpr LineListSection lineListSections[] = {
    {&addressTable, "ADDRESS.LIST", "ADDRESS"},
    {&basicBuyerAddressTable, "BASICBUYERADDRESS.LIST", "BASICBUYERADDRESS"},
    {&basicOrderTermsTable, "BASICORDERTERMS.LIST", "BASICORDERTERMS"},
};

// Sections 5 and 6: one list element per row.
struct RowListSection
{
    const StagingTable *table;
    const char *list;
    std::span<const ValueElement> values;
};
constexpr RowListSection rowListSections[] = {
    {&invoiceDelNotesTable, "INVOICEDELNOTES.LIST", delNoteValues},
    {&invoiceOrderListTable, "INVOICEORDERLIST.LIST", orderValues},
};

// How a ledger line treats its assessable value and its tax rate.
struct LedgerRules
{
    bool assessableOnlyWhenNonZero; // otherwise whenever set
    bool rateIgnoresPercent;        // "%4" is a rate of 4
};
constexpr LedgerRules ledgerEntryRules{true, true};
constexpr LedgerRules allLedgerEntryRules{false, true};
constexpr LedgerRules accountingAllocationRules{true, false};

// Sections 7 and 9.
struct LedgerSection
{
    const StagingTable *table;
    const char *entry;
    LedgerRules rules;
    bool billsOnlyWhenNonZero;
};
constexpr LedgerSection ledgerEntrySection{&ledgerEntryTable, "LEDGERENTRIES.LIST", ledgerEntryRules, true};
constexpr LedgerSection allLedgerEntrySection{&allLedgerEntryTable, "ALLLEDGERENTRIES.LIST", allLedgerEntryRules,
                                              false};

// Sections 10 to 12: stock lines with their batches.
struct StockSection
{
    const StagingTable *table;
    const char *entry;
};
constexpr StockSection stockSections[] = {
    {&inventoryEntryINTable, "INVENTORYENTRIESIN.LIST"},
    {&inventoryEntryOutTable, "INVENTORYENTRIESOUT.LIST"},
    {&allInventoryEntryTable, "ALLINVENTORYENTRIES.LIST"},
};

constexpr char referenceDateDescription[] = "`ReferenceDate`";

// One voucher's rows of every staging table, read in one look at the file.
class StagedVoucher final
{
public:
    StagedVoucher(StagingStore &store, const QString &company, const QString &vchId)
        : m_rows(store.readVoucher(stagingTables(), company, vchId))
    {}

    const StagedRows &rows(const StagingTable &table) const
    {
        const auto tables = stagingTables();
        return m_rows[std::size_t(std::find(tables.begin(), tables.end(), &table) - tables.begin())];
    }

private:
    std::vector<StagedRows> m_rows;
};

// The positions of a table's columns that one of the lists above reads, found once for all the table's rows.
std::vector<int> columnsOf(const StagedRows &rows, std::span<const ValueElement> values)
{
    std::vector<int> columns;
    columns.reserve(values.size());
    for (const ValueElement &value : values)
        columns.push_back(rows.column(value.column));
    return columns;
}

// Where a ledger line's values stand in its table, found once for all the table's rows.
struct LedgerColumns
{
    explicit LedgerColumns(const StagedRows &rows)
        : values(columnsOf(rows, ledgerValues)), tdsParty(columnsOf(rows, tdsPartyValue)),
          assessable(rows.column(column::VATAssessableValue_)), rate(rows.column(column::BasicRateOfInvoiceTax_))
    {}

    std::vector<int> values;
    std::vector<int> tdsParty;
    int assessable;
    int rate;
};

// The request under construction, written as it is built. An element that cannot be made stops the build with a
// run-time error, so that a request is never sent with parts missing.
class VoucherMessage final
{
public:
    // False when the envelope could not be made (reported).
    bool start(const QString &company) { return m_writer.startMessage(company, "VOUCHER"); }

    // A list element, which has children only; close() ends it.
    void open(const char *name) { m_writer.open(name); }
    void close() { m_writer.close(); }

    void value(const char *name, const QString &text)
    {
        if (!m_writer.elementIfValue(name, text))
            tally::raiseObjectNotSet();
    }

    void values(const StagedRows &rows, qsizetype row, std::span<const ValueElement> elements,
                std::span<const int> columns)
    {
        for (std::size_t i = 0; i < elements.size(); ++i)
            value(elements[i].element, rows.text(row, columns[i]));
    }

    // Sets an attribute of the innermost open element.
    void attribute(const char *name, const QString &text) { m_writer.attribute(name, text); }

    // The text of the element just opened.
    void text(const QString &text)
    {
        if (!m_writer.text(text))
            tally::raiseObjectNotSet();
    }

    tally::TallyReply send(const platform::ServerSettings &server)
    {
        return tally::SendTallyRequest(server, m_writer.finish());
    }

private:
    tally::ImportRequestWriter m_writer;
};

// An entry table's rows, with where their own ids stand.
struct Entries
{
    Entries(const StagedVoucher &staged, const StagingTable &table)
        : rows(staged.rows(table)), id(rows.column(table.ownKey))
    {}

    QString idOf(qsizetype row) const
    {
        if (rows.isNull(row, id))
            errors::raise(errInvalidUseOfNull, QStringLiteral("Invalid use of Null"));
        return rows.text(row, id);
    }

    const StagedRows &rows;
    int id;
};

// A child table's rows, with where their parent ids stand.
struct Children
{
    Children(const StagedVoucher &staged, const StagingTable &table)
        : rows(staged.rows(table)), parent(rows.column(table.parentKey))
    {}

    // The rows that belong to the entry with that id: those whose parent column holds the same text, in the order
    // of their own ids.
    std::vector<qsizetype> under(const QString &entryId) const
    {
        std::vector<qsizetype> found;
        for (qsizetype row = 0; row < rows.size(); ++row) {
            if (!rows.isNull(row, parent) && rows.text(row, parent) == entryId)
                found.push_back(row);
        }
        return found;
    }

    const StagedRows &rows;
    int parent;
};

// A child table each of whose rows under an entry makes one list element of its values.
struct ChildLists
{
    ChildLists(const StagedVoucher &staged, const StagingTable &table, const char *list,
               std::span<const ValueElement> values)
        : children(staged, table), list(list), values(values), columns(columnsOf(children.rows, values))
    {}

    Children children;
    const char *list;
    std::span<const ValueElement> values;
    std::vector<int> columns;
};

// Fills the VOUCHER element section by section. Every column it reads is found before any row is looked at, the
// child tables' when the builder is made and each section's own at its start, so that every build finds every
// one whichever tables hold rows: a name its table lacks stops the first build, not the first voucher that fills
// the table.
class VoucherBuilder final
{
public:
    VoucherBuilder(VoucherMessage &message, const StagedVoucher &staged)
        : m_message(message), m_staged(staged),
          m_costCentres(staged, categoryAllocationsTable, "COSTCENTREALLOCATIONS.LIST", costCentreValues),
          m_category(m_costCentres.children.rows.column(column::Category_)),
          m_bills(staged, billAllocationTable, "BILLALLOCATIONS.LIST", billValues),
          m_billAmount(m_bills.children.rows.column(column::Amount_)),
          m_taxBills(staged, taxBillAllocationTable, "TAXBILLALLOCATIONS.LIST", taxBillValues),
          m_allocations(staged, accountingAllocationTable), m_allocationColumns(m_allocations.rows),
          m_invoiceBatches(staged, batchAllocationTable, "BATCHALLOCATIONS.LIST", invoiceBatchValues),
          m_stockBatches(staged, batchAllocationTable, "BATCHALLOCATIONS.LIST", stockBatchValues)
    {}

    void addLineLists() const
    {
        for (const LineListSection &section : lineListSections) {
            const StagedRows &rows = m_staged.rows(*section.table);
            const int column = rows.column(section.table->valueColumns.front());
            if (rows.size() == 0)
                continue;
            m_message.open(section.list);
            for (qsizetype row = 0; row < rows.size(); ++row)
                m_message.value(section.element, rows.text(row, column));
            m_message.close();
        }
    }

    // Only the first row counts; a voucher without one goes out with no attributes and no header.
    void addHeader(const QString &action) const
    {
        const StagedRows &rows = m_staged.rows(voucherTable);
        const std::vector<int> dates = columnsOf(rows, headerDates);
        const int dateColumn = rows.column(column::Date_);
        const int guid = rows.column(column::GUID_);
        const int type = rows.column(column::VoucherTypeName_);
        const std::vector<int> values = columnsOf(rows, headerValues);
        if (rows.size() == 0)
            return;
        const QString date = rows.text(0, dateColumn);
        m_message.values(rows, 0, headerDates, dates);
        m_message.attribute("REMOTEID", rows.text(0, guid));
        m_message.attribute("VCHTYPE", rows.text(0, type));
        m_message.attribute("ACTION", action);
        m_message.value("DATE", date);
        if (!date.isEmpty()) {
            m_message.open("UDF:REFERENCEDATE.LIST");
            m_message.attribute("DESC", QLatin1String(referenceDateDescription));
            m_message.attribute("ISLIST", QStringLiteral("YES"));
            m_message.attribute("TYPE", QStringLiteral("Date"));
            m_message.open("UDF:REFERENCEDATE");
            m_message.text(date);
            m_message.attribute("DESC", QLatin1String(referenceDateDescription));
            m_message.close();
            m_message.close();
        }
        m_message.values(rows, 0, headerValues, values);
    }

    void addRowLists() const
    {
        for (const RowListSection &section : rowListSections) {
            const StagedRows &rows = m_staged.rows(*section.table);
            const std::vector<int> columns = columnsOf(rows, section.values);
            for (qsizetype row = 0; row < rows.size(); ++row)
                listOf(section.list, rows, row, section.values, columns);
        }
    }

    void addLedgerEntries(const LedgerSection &section) const
    {
        const Entries entries(m_staged, *section.table);
        const LedgerColumns columns(entries.rows);
        for (qsizetype row = 0; row < entries.rows.size(); ++row) {
            m_message.open(section.entry);
            addLedgerLine(entries.rows, row, columns, section.rules);
            const QString id = entries.idOf(row);
            addCostCentres(id);
            addBills(id, section.billsOnlyWhenNonZero);
            addChildLists(m_taxBills, id);
            m_message.close();
        }
    }

    // Section 8: invoice lines with their ledger allocations and batches.
    void addInventoryEntries() const
    {
        const Entries entries(m_staged, inventoryEntryTable);
        const std::vector<int> columns = columnsOf(entries.rows, itemValues);
        for (qsizetype row = 0; row < entries.rows.size(); ++row) {
            m_message.open("ALLINVENTORYENTRIES.LIST");
            m_message.values(entries.rows, row, itemValues, columns);
            const QString id = entries.idOf(row);
            for (const qsizetype allocation : m_allocations.under(id)) {
                m_message.open("ACCOUNTINGALLOCATIONS.LIST");
                addLedgerLine(m_allocations.rows, allocation, m_allocationColumns, accountingAllocationRules);
                m_message.close();
            }
            addChildLists(m_invoiceBatches, id);
            m_message.close();
        }
    }

    void addStockEntries() const
    {
        for (const StockSection &section : stockSections) {
            const Entries entries(m_staged, *section.table);
            const std::vector<int> columns = columnsOf(entries.rows, itemValues);
            for (qsizetype row = 0; row < entries.rows.size(); ++row) {
                m_message.open(section.entry);
                m_message.values(entries.rows, row, itemValues, columns);
                addChildLists(m_stockBatches, entries.idOf(row));
                m_message.close();
            }
        }
    }

private:
    // A list element holding one row's values.
    void listOf(const char *list, const StagedRows &rows, qsizetype row, std::span<const ValueElement> values,
                std::span<const int> columns) const
    {
        m_message.open(list);
        m_message.values(rows, row, values, columns);
        m_message.close();
    }

    // The values of a ledger entry or of an accounting allocation, then its rate list when the rate is above 0.
    void addLedgerLine(const StagedRows &rows, qsizetype row, const LedgerColumns &columns, LedgerRules rules) const
    {
        m_message.values(rows, row, ledgerValues, columns.values);
        const QString assessable = rows.text(row, columns.assessable);
        if (!rules.assessableOnlyWhenNonZero || !isZeroAmount(assessable))
            m_message.value("VATASSESSABLEVALUE", assessable);
        m_message.values(rows, row, tdsPartyValue, columns.tdsParty);

        const int rateColumn = columns.rate;
        const QString rate = rows.text(row, rateColumn);
        const QString rateNumber = rules.rateIgnoresPercent ? QString(rate).remove(QLatin1Char('%')) : rate;
        if (!rows.isNull(row, rateColumn) && leadingNumberIsPositive(rateNumber)) {
            m_message.open("BASICRATEOFINVOICETAX.LIST");
            m_message.value("BASICRATEOFINVOICETAX", rate);
            m_message.close();
        }
    }

    // One category list for each run of rows with the same category; a Null category continues the list before
    // it, and a row that finds no list of its own entry opens one.
    void addCostCentres(const QString &entryId) const
    {
        const StagedRows &rows = m_costCentres.children.rows;
        QString currentCategory;
        bool listOpen = false;
        for (const qsizetype row : m_costCentres.children.under(entryId)) {
            const bool isNull = rows.isNull(row, m_category);
            const QString text = rows.text(row, m_category);
            if (!listOpen || (!isNull && text != currentCategory)) {
                if (!isNull)
                    currentCategory = text;
                if (std::exchange(listOpen, true))
                    m_message.close();
                m_message.open("CATEGORYALLOCATIONS.LIST");
                m_message.value("CATEGORY", currentCategory);
            }
            listOf(m_costCentres.list, rows, row, m_costCentres.values, m_costCentres.columns);
        }
        if (listOpen)
            m_message.close();
    }

    void addBills(const QString &entryId, bool onlyWhenNonZero) const
    {
        const StagedRows &rows = m_bills.children.rows;
        for (const qsizetype row : m_bills.children.under(entryId)) {
            if (onlyWhenNonZero && isZeroAmount(rows.text(row, m_billAmount)))
                continue;
            listOf(m_bills.list, rows, row, m_bills.values, m_bills.columns);
        }
    }

    void addChildLists(const ChildLists &lists, const QString &entryId) const
    {
        for (const qsizetype row : lists.children.under(entryId))
            listOf(lists.list, lists.children.rows, row, lists.values, lists.columns);
    }

    VoucherMessage &m_message;
    const StagedVoucher &m_staged;
    const ChildLists m_costCentres;
    const int m_category;
    const ChildLists m_bills;
    const int m_billAmount;
    const ChildLists m_taxBills;
    const Children m_allocations;
    const LedgerColumns m_allocationColumns;
    const ChildLists m_invoiceBatches;
    const ChildLists m_stockBatches;
};

// Reads the voucher back from the file, where it is committed before its request goes out, and sends it. A voucher
// whose envelope could not be made is not sent (the envelope reported why).
tally::TallyReply sendStagedVoucher(const platform::ServerSettings &server, StagingStore &store, const QString &company,
                                    const QString &vchId, const QString &action)
{
    const StagedVoucher staged(store, company, vchId);
    VoucherMessage message;
    if (!message.start(company))
        return tally::TallyReply{};
    const VoucherBuilder builder(message, staged);
    builder.addLineLists();
    builder.addHeader(action);
    builder.addRowLists();
    builder.addLedgerEntries(ledgerEntrySection);
    builder.addInventoryEntries();
    builder.addLedgerEntries(allLedgerEntrySection);
    builder.addStockEntries();
    return message.send(server);
}

} // namespace

tally::TallyReply PostStagedVoucher(const platform::ServerSettings &server, StagingStore &store, const QString &company,
                                    const QString &vchId, const QString &action)
{
    return errors::trapResult(
        QLatin1String(locationPostStagedVoucher), tally::TallyReply{},
        [&](tally::TallyReply &result) { result = sendStagedVoucher(server, store, company, vchId, action); });
}

} // namespace staging
