/*
 * Defines the seventeen staging tables and the order a clean-up walks them. Each record table is
 * built from one constexpr list that pairs every value column with the record field it stores;
 * columnNames turns that list into the table's column names, so the file's layout and what the
 * writer stores cannot drift apart. Each table also names its voucher key, its parent key
 * (allocation tables only) and its own id column. keyColumns assembles a table's key columns from
 * those three, and stagingTables hands out the tables as one fixed-size span.
 */
#include "staging/stagingtables.h"

namespace staging {

namespace {

// The value columns of each table, in the order the file declares them, with the record field each stores.
constexpr RecordColumn<VoucherRec> voucherColumns[] = {
    {column::Date_, &VoucherRec::Date},
    {column::GUID_, &VoucherRec::GUID},
    {column::Narration_, &VoucherRec::Narration},
    {column::VoucherTypeName_, &VoucherRec::VoucherTypeName},
    {column::VoucherNumber_, &VoucherRec::VoucherNumber},
    {column::Reference_, &VoucherRec::Reference},
    {column::PartyLedgerName_, &VoucherRec::PartyLedgerName},
    {column::BasePartyName_, &VoucherRec::BasePartyName},
    {column::PartyName_, &VoucherRec::PartyName},
    {column::BasicShippedBy_, &VoucherRec::BasicShippedBy},
    {column::BasicBuyerName_, &VoucherRec::BasicBuyerName},
    {column::DiffActualQty_, &VoucherRec::DiffActualQty},
    {column::Audited_, &VoucherRec::Audited},
    {column::ForJobCosting_, &VoucherRec::ForJobCosting},
    {column::IsOptional_, &VoucherRec::IsOptional},
    {column::EffectiveDate_, &VoucherRec::EffectiveDate},
    {column::UseForInterest_, &VoucherRec::UseForInterest},
    {column::UseForGainLoss_, &VoucherRec::UseForGainLoss},
    {column::UseForGodownTransfer_, &VoucherRec::UseForGodownTransfer},
    {column::UseForCompound_, &VoucherRec::UseForCompound},
    {column::AlterID_, &VoucherRec::AlterID},
    {column::IsCancelled_, &VoucherRec::IsCancelled},
    {column::HasCashFlow_, &VoucherRec::HasCashFlow},
    {column::IsPostDated_, &VoucherRec::IsPostDated},
    {column::UseTrackingNumber_, &VoucherRec::UseTrackingNumber},
    {column::IsInvoice_, &VoucherRec::IsInvoice},
    {column::MFGJournal_, &VoucherRec::MFGJournal},
    {column::HasDiscounts_, &VoucherRec::HasDiscounts},
    {column::AsPayslip_, &VoucherRec::AsPayslip},
    {column::IsDeleted_, &VoucherRec::IsDeleted},
    {column::AsOriginal_, &VoucherRec::AsOriginal},
    {column::BasicShipDocumentNo_, &VoucherRec::BasicShipDocumentNo},
    {column::BasicFinalDestination_, &VoucherRec::BasicFinalDestination},
    {column::BasicDueDateOfPymt_, &VoucherRec::BasicDueDateOfPymt},
    {column::BasicOrderRef_, &VoucherRec::BasicOrderRef},
    {column::BasicBuyersSalesTaxNo_, &VoucherRec::BasicBuyersSalesTaxNo},
    // No record field feeds these two: they stay Null.
    {column::BasicDateTimeOfInvoice_},
    {column::BasicDateTimeOfRemoval_},
};

// LedgerEntry and AllLedgerEntry are both built from this one list, so they share one layout: any
// change here changes both tables.
constexpr RecordColumn<LedgerEntryRec> ledgerEntryColumns[] = {
    {column::LedgerName_, &LedgerEntryRec::LedgerName},
    {column::Narration_, &LedgerEntryRec::Narration},
    {column::GSTClass_, &LedgerEntryRec::GSTClass},
    {column::IsDeemedPositive_, &LedgerEntryRec::IsDeemedPositive},
    {column::LedgerFromItem_, &LedgerEntryRec::LedgerFromItem},
    {column::RemoveZeroEntries_, &LedgerEntryRec::RemoveZeroEntries},
    {column::IsPartyLedger_, &LedgerEntryRec::IsPartyLedger},
    {column::Amount_, &LedgerEntryRec::Amount},
    {column::TaxClassificationName_, &LedgerEntryRec::TaxClassificationName},
    {column::VATAssessableValue_, &LedgerEntryRec::VATAssessableValue},
    {column::BasicRateOfInvoiceTax_, &LedgerEntryRec::BasicRateOfInvoiceTax},
    {column::TDSPartyName_, &LedgerEntryRec::TDSPartyName},
};

// Bill allocation rows sit under a ledger entry and are keyed by FK_LdEID as well as the voucher.
// Only the value columns are listed here.
constexpr RecordColumn<BillAllocationRec> billAllocationColumns[] = {
    {column::Name_, &BillAllocationRec::Name},
    {column::BillCreditPeriod_, &BillAllocationRec::BillCreditPeriod},
    {column::BillType_, &BillAllocationRec::BillType},
    {column::Amount_, &BillAllocationRec::Amount},
    {column::TDSDeducteeSectionNumber_, &BillAllocationRec::TDSDeducteeSectionNumber},
    {column::TDSLedgerNC_, &BillAllocationRec::TDSLedgerNC},
    {column::TDSDeducteeIsSpecialRate_, &BillAllocationRec::TDSDeducteeIsSpecialRate},
    {column::TDSDeducteeSpecialRate_, &BillAllocationRec::TDSDeducteeSpecialRate},
    {column::ServiceTaxLedger_, &BillAllocationRec::ServiceTaxLedger},
};

// The order of this list is the order of the columns in the file, since the table's layout is made
// from it.
constexpr RecordColumn<TaxBillAllocationRec> taxBillAllocationColumns[] = {
    {column::Name_, &TaxBillAllocationRec::Name},
    {column::BillType_, &TaxBillAllocationRec::BillType},
    {column::IsPureAgentBill_, &TaxBillAllocationRec::IsPureAgentBill},
    {column::IsInputAvail_, &TaxBillAllocationRec::IsInputAvail},
    {column::TDSTaxRate_, &TaxBillAllocationRec::TDSTaxRate},
    {column::TDSSurcharge_, &TaxBillAllocationRec::TDSSurcharge},
    {column::TDSAddlSurcharge_, &TaxBillAllocationRec::TDSAddlSurcharge},
    {column::STSecondaryCessRate_, &TaxBillAllocationRec::STSecondaryCessRate},
    {column::Amount_, &TaxBillAllocationRec::Amount},
    {column::SurchargeAmount_, &TaxBillAllocationRec::SurchargeAmount},
    {column::AddlSurchargeAmount_, &TaxBillAllocationRec::AddlSurchargeAmount},
    {column::STSecondaryCessAmount_, &TaxBillAllocationRec::STSecondaryCessAmount},
    {column::AssessableAmount_, &TaxBillAllocationRec::AssessableAmount},
    {column::ExpenseAmount_, &TaxBillAllocationRec::ExpenseAmount},
    {column::AbatementAmount_, &TaxBillAllocationRec::AbatementAmount},
    {column::AbatementNotificationNo_, &TaxBillAllocationRec::AbatementNotificationNo},
};

// Category allocations also hang under a ledger entry, through FK_LdEID.
constexpr RecordColumn<CategoryAllocationRec> categoryAllocationColumns[] = {
    {column::Category_, &CategoryAllocationRec::Category},
    {column::Name_, &CategoryAllocationRec::Name},
    {column::Amount_, &CategoryAllocationRec::Amount},
};

// Four tables share this list: InventoryEntry, InventoryEntryIN, InventoryEntryOut and
// AllInventoryEntry.
constexpr RecordColumn<InventoryEntryRec> inventoryEntryColumns[] = {
    {column::StockItemName_, &InventoryEntryRec::StockItemName},
    {column::IsDeemedPositive_, &InventoryEntryRec::IsDeemedPositive},
    {column::IsAutoNigate_, &InventoryEntryRec::IsAutoNigate},
    {column::Rate_, &InventoryEntryRec::Rate},
    {column::Amount_, &InventoryEntryRec::Amount},
    {column::ActualQty_, &InventoryEntryRec::ActualQty},
    {column::BilledQty_, &InventoryEntryRec::BilledQty},
};

// These are the ledger-entry columns again, but Narration is placed last and has no field. The
// list follows the file's declared order, not ledgerEntryColumns, so it cannot simply reuse that
// list.
constexpr RecordColumn<AccountingAllocationRec> accountingAllocationColumns[] = {
    {column::LedgerName_, &AccountingAllocationRec::LedgerName},
    {column::GSTClass_, &AccountingAllocationRec::GSTClass},
    {column::IsDeemedPositive_, &AccountingAllocationRec::IsDeemedPositive},
    {column::LedgerFromItem_, &AccountingAllocationRec::LedgerFromItem},
    {column::RemoveZeroEntries_, &AccountingAllocationRec::RemoveZeroEntries},
    {column::IsPartyLedger_, &AccountingAllocationRec::IsPartyLedger},
    {column::Amount_, &AccountingAllocationRec::Amount},
    {column::TaxClassificationName_, &AccountingAllocationRec::TaxClassificationName},
    {column::VATAssessableValue_, &AccountingAllocationRec::VATAssessableValue},
    {column::BasicRateOfInvoiceTax_, &AccountingAllocationRec::BasicRateOfInvoiceTax},
    {column::TDSPartyName_, &AccountingAllocationRec::TDSPartyName},
    // No record field feeds it: it stays Null.
    {column::Narration_},
};

// Batch allocations sit under an inventory entry, keyed by FK_InEID.
constexpr RecordColumn<BatchAllocationRec> batchAllocationColumns[] = {
    {column::MFDOn_, &BatchAllocationRec::MFDOn},
    {column::GodownName_, &BatchAllocationRec::GodownName},
    {column::BatchName_, &BatchAllocationRec::BatchName},
    {column::IndentNo_, &BatchAllocationRec::IndentNo},
    {column::OrderNo_, &BatchAllocationRec::OrderNo},
    {column::TrackingNo_, &BatchAllocationRec::TrackingNo},
    {column::Amount_, &BatchAllocationRec::Amount},
    {column::ActualQty_, &BatchAllocationRec::ActualQty},
    {column::BilledQty_, &BatchAllocationRec::BilledQty},
    {column::DestinationGodownName_, &BatchAllocationRec::DestinationGodownName},
    {column::OrderDueDate_, &BatchAllocationRec::OrderDueDate},
    {column::ExpiryPeriod_, &BatchAllocationRec::ExpiryPeriod},
};

// Its two columns are filled from InvoiceDelNoteRec in this order.
constexpr RecordColumn<InvoiceDelNoteRec> invoiceDelNoteColumns[] = {
    {column::BasicShippingDate_, &InvoiceDelNoteRec::BasicShippingDate},
    {column::BasicShipDeliveryNote_, &InvoiceDelNoteRec::BasicShipDeliveryNote},
};

// Its two columns are filled from InvoiceOrderRec in this order.
constexpr RecordColumn<InvoiceOrderRec> invoiceOrderColumns[] = {
    {column::BasicOrderDate_, &InvoiceOrderRec::BasicOrderDate},
    {column::BasicPurchaseOrderNo_, &InvoiceOrderRec::BasicPurchaseOrderNo},
};

// These three tables have plain name lists rather than record columns. Each has a single text
// column, and its writer stores the string it is given in that column.
constexpr const char *basicOrderTermsColumns[] = {column::BasicOrderTerms_};
constexpr const char *basicBuyerAddressColumns[] = {column::BasicBuyerAddress_};
constexpr const char *addressColumns[] = {column::Address_};

// The key column names that several tables share. VchID appears only in Voucher; every other table
// refers to the voucher through FK_VchID.
constexpr char vchId[] = "VchID";
constexpr char fkVchId[] = "FK_VchID";
constexpr char fkLdEId[] = "FK_LdEID";
constexpr char fkInEId[] = "FK_InEID";

} // namespace

// Voucher has neither a parent key nor an own key. VchID is the row's id, so orderKey falls back
// to it.
const RecordTable<VoucherRec> voucherTable{{"Voucher", vchId, nullptr, nullptr, columnNames<voucherColumns>},
                                           voucherColumns};
// Entry tables carry their own id, LdEID. The allocation tables that sit under them point back to
// it through FK_LdEID.
const RecordTable<LedgerEntryRec> ledgerEntryTable{
    {"LedgerEntry", fkVchId, nullptr, "LdEID", columnNames<ledgerEntryColumns>}, ledgerEntryColumns};
const RecordTable<AllLedgerEntryRec> allLedgerEntryTable{
    {"AllLedgerEntry", fkVchId, nullptr, "LdEID", columnNames<ledgerEntryColumns>}, ledgerEntryColumns};
// The third field, FK_LdEID, is the parent key; the fourth, BiAID, is the row's own id.
const RecordTable<BillAllocationRec> billAllocationTable{
    {"BillAllocation", fkVchId, fkLdEId, "BiAID", columnNames<billAllocationColumns>}, billAllocationColumns};
const RecordTable<TaxBillAllocationRec> taxBillAllocationTable{
    {"TaxBillAllocation", fkVchId, fkLdEId, "TBiAID", columnNames<taxBillAllocationColumns>}, taxBillAllocationColumns};
// This table is named "CategoryAllocations" in the plural, while its variable and column list are
// singular.
const RecordTable<CategoryAllocationRec> categoryAllocationsTable{
    {"CategoryAllocations", fkVchId, fkLdEId, "CAID", columnNames<categoryAllocationColumns>},
    categoryAllocationColumns};
// InEID is the own id that the accounting and batch allocation tables point back to through
// FK_InEID.
const RecordTable<InventoryEntryRec> inventoryEntryTable{
    {"InventoryEntry", fkVchId, nullptr, "InEID", columnNames<inventoryEntryColumns>}, inventoryEntryColumns};
const RecordTable<InventoryEntryInOutRec> inventoryEntryINTable{
    {"InventoryEntryIN", fkVchId, nullptr, "InEID", columnNames<inventoryEntryColumns>}, inventoryEntryColumns};
const RecordTable<InventoryEntryInOutRec> inventoryEntryOutTable{
    {"InventoryEntryOut", fkVchId, nullptr, "InEID", columnNames<inventoryEntryColumns>}, inventoryEntryColumns};
const RecordTable<InventoryEntryRec> allInventoryEntryTable{
    {"AllInventoryEntry", fkVchId, nullptr, "InEID", columnNames<inventoryEntryColumns>}, inventoryEntryColumns};
// The parent key here is FK_InEID: accounting allocations belong to inventory entries, not ledger
// entries.
const RecordTable<AccountingAllocationRec> accountingAllocationTable{
    {"AccountingAllocation", fkVchId, fkInEId, "AcAID", columnNames<accountingAllocationColumns>},
    accountingAllocationColumns};
const RecordTable<BatchAllocationRec> batchAllocationTable{
    {"BatchAllocation", fkVchId, fkInEId, "BaAID", columnNames<batchAllocationColumns>}, batchAllocationColumns};
const RecordTable<InvoiceDelNoteRec> invoiceDelNotesTable{
    {"InvoiceDelNotes", fkVchId, nullptr, "IDNID", columnNames<invoiceDelNoteColumns>}, invoiceDelNoteColumns};
const RecordTable<InvoiceOrderRec> invoiceOrderListTable{
    {"InvoiceOrderList", fkVchId, nullptr, "IOLID", columnNames<invoiceOrderColumns>}, invoiceOrderColumns};
// The one-element name arrays convert to valueColumns spans directly. There is no record-column
// list, because these tables are not RecordTables.
const StagingTable basicOrderTermsTable{"BasicOrderTerms", fkVchId, nullptr, "BOTID", basicOrderTermsColumns};
const StagingTable basicBuyerAddressTable{"BasicBuyerAddress", fkVchId, nullptr, "BBAID", basicBuyerAddressColumns};
const StagingTable addressTable{"Address", fkVchId, nullptr, "AdID", addressColumns};

// For BillAllocation this yields CompanyName, FK_VchID, FK_LdEID, BiAID; for Voucher it yields
// only CompanyName, VchID.
QStringList StagingTable::keyColumns() const
{
    // CompanyName always comes first, which lets tables shared by several companies be split by
    // company.
    QStringList keys{QLatin1String(companyColumn), QLatin1String(voucherKey)};
    // The parent key, when a table has one, is placed before the own id.
    if (parentKey)
        keys.append(QLatin1String(parentKey));
    if (ownKey)
        keys.append(QLatin1String(ownKey));
    return keys;
}

// The tables are given in the order a company's clean-up empties them.
std::span<const StagingTable *const, stagingTableCount> stagingTables()
{
    // This is a function-local static, built on the first call and kept for the program's life, so
    // the returned span never dangles. If there were fewer initializers than stagingTableCount,
    // the rest would be null pointers; more would not compile.
    static const std::array<const StagingTable *, stagingTableCount> tables{
        &voucherTable,
        &ledgerEntryTable,
        &billAllocationTable,
        &taxBillAllocationTable,
        &accountingAllocationTable,
        &batchAllocationTable,
        &invoiceOrderListTable,
        &invoiceDelNotesTable,
        &basicOrderTermsTable,
        &basicBuyerAddressTable,
        &addressTable,
        &categoryAllocationsTable,
        &inventoryEntryTable,
        &inventoryEntryINTable,
        &inventoryEntryOutTable,
        &allLedgerEntryTable,
        &allInventoryEntryTable,
    };
    // The span's extent is fixed at stagingTableCount, so callers can rely on exactly seventeen
    // entries.
    return tables;
}

} // namespace staging
