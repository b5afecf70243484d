#pragma once

#include "staging/stagingrecords.h"

#include <QStringList>

#include <array>
#include <iterator>
#include <span>

namespace staging {

// The column every table carries first: the company a row was staged for.
inline constexpr char companyColumn[] = "CompanyName";

// The value columns of the staging tables by name. A column that stores a record field is named after the field,
// followed by "_"; tables that share a column share its name.
namespace column {
inline constexpr char AbatementAmount_[] = "AbatementAmount_";
inline constexpr char AbatementNotificationNo_[] = "AbatementNotificationNo_";
inline constexpr char ActualQty_[] = "ActualQty_";
inline constexpr char AddlSurchargeAmount_[] = "AddlSurchargeAmount_";
inline constexpr char Address_[] = "Address_";
inline constexpr char AlterID_[] = "AlterID_";
inline constexpr char Amount_[] = "Amount_";
inline constexpr char AsOriginal_[] = "AsOriginal_";
inline constexpr char AsPayslip_[] = "AsPayslip_";
inline constexpr char AssessableAmount_[] = "AssessableAmount_";
inline constexpr char Audited_[] = "Audited_";
inline constexpr char BasePartyName_[] = "BasePartyName_";
inline constexpr char BasicBuyerAddress_[] = "BasicBuyerAddress_";
inline constexpr char BasicBuyerName_[] = "BasicBuyerName_";
inline constexpr char BasicBuyersSalesTaxNo_[] = "BasicBuyersSalesTaxNo_";
inline constexpr char BasicDateTimeOfInvoice_[] = "BasicDateTimeOfInvoice_";
inline constexpr char BasicDateTimeOfRemoval_[] = "BasicDateTimeOfRemoval_";
inline constexpr char BasicDueDateOfPymt_[] = "BasicDueDateOfPymt_";
inline constexpr char BasicFinalDestination_[] = "BasicFinalDestination_";
inline constexpr char BasicOrderDate_[] = "BasicOrderDate_";
inline constexpr char BasicOrderRef_[] = "BasicOrderRef_";
inline constexpr char BasicOrderTerms_[] = "BasicOrderTerms_";
inline constexpr char BasicPurchaseOrderNo_[] = "BasicPurchaseOrderNo_";
inline constexpr char BasicRateOfInvoiceTax_[] = "BasicRateOfInvoiceTax_";
inline constexpr char BasicShipDeliveryNote_[] = "BasicShipDeliveryNote_";
inline constexpr char BasicShipDocumentNo_[] = "BasicShipDocumentNo_";
inline constexpr char BasicShippedBy_[] = "BasicShippedBy_";
inline constexpr char BasicShippingDate_[] = "BasicShippingDate_";
inline constexpr char BatchName_[] = "BatchName_";
inline constexpr char BillCreditPeriod_[] = "BillCreditPeriod_";
inline constexpr char BilledQty_[] = "BilledQty_";
inline constexpr char BillType_[] = "BillType_";
inline constexpr char Category_[] = "Category_";
inline constexpr char Date_[] = "Date_";
inline constexpr char DestinationGodownName_[] = "DestinationGodownName_";
inline constexpr char DiffActualQty_[] = "DiffActualQty_";
inline constexpr char EffectiveDate_[] = "EffectiveDate_";
inline constexpr char ExpenseAmount_[] = "ExpenseAmount_";
inline constexpr char ExpiryPeriod_[] = "ExpiryPeriod_";
inline constexpr char ForJobCosting_[] = "ForJobCosting_";
inline constexpr char GodownName_[] = "GodownName_";
inline constexpr char GSTClass_[] = "GSTClass_";
inline constexpr char GUID_[] = "GUID_";
inline constexpr char HasCashFlow_[] = "HasCashFlow_";
inline constexpr char HasDiscounts_[] = "HasDiscounts_";
inline constexpr char IndentNo_[] = "IndentNo_";
inline constexpr char IsAutoNigate_[] = "IsAutoNigate_";
inline constexpr char IsCancelled_[] = "IsCancelled_";
inline constexpr char IsDeemedPositive_[] = "IsDeemedPositive_";
inline constexpr char IsDeleted_[] = "IsDeleted_";
inline constexpr char IsInputAvail_[] = "IsInputAvail_";
inline constexpr char IsInvoice_[] = "IsInvoice_";
inline constexpr char IsOptional_[] = "IsOptional_";
inline constexpr char IsPartyLedger_[] = "IsPartyLedger_";
inline constexpr char IsPostDated_[] = "IsPostDated_";
inline constexpr char IsPureAgentBill_[] = "IsPureAgentBill_";
inline constexpr char LedgerFromItem_[] = "LedgerFromItem_";
inline constexpr char LedgerName_[] = "LedgerName_";
inline constexpr char MFDOn_[] = "MFDOn_";
inline constexpr char MFGJournal_[] = "MFGJournal_";
inline constexpr char Name_[] = "Name_";
inline constexpr char Narration_[] = "Narration_";
inline constexpr char OrderDueDate_[] = "OrderDueDate_";
inline constexpr char OrderNo_[] = "OrderNo_";
inline constexpr char PartyLedgerName_[] = "PartyLedgerName_";
inline constexpr char PartyName_[] = "PartyName_";
inline constexpr char Rate_[] = "Rate_";
inline constexpr char Reference_[] = "Reference_";
inline constexpr char RemoveZeroEntries_[] = "RemoveZeroEntries_";
inline constexpr char ServiceTaxLedger_[] = "ServiceTaxLedger_";
inline constexpr char StockItemName_[] = "StockItemName_";
inline constexpr char STSecondaryCessAmount_[] = "STSecondaryCessAmount_";
inline constexpr char STSecondaryCessRate_[] = "STSecondaryCessRate_";
inline constexpr char SurchargeAmount_[] = "SurchargeAmount_";
inline constexpr char TaxClassificationName_[] = "TaxClassificationName_";
inline constexpr char TDSAddlSurcharge_[] = "TDSAddlSurcharge_";
inline constexpr char TDSDeducteeIsSpecialRate_[] = "TDSDeducteeIsSpecialRate_";
inline constexpr char TDSDeducteeSectionNumber_[] = "TDSDeducteeSectionNumber_";
inline constexpr char TDSDeducteeSpecialRate_[] = "TDSDeducteeSpecialRate_";
inline constexpr char TDSLedgerNC_[] = "TDSLedgerNC_";
inline constexpr char TDSPartyName_[] = "TDSPartyName_";
inline constexpr char TDSSurcharge_[] = "TDSSurcharge_";
inline constexpr char TDSTaxRate_[] = "TDSTaxRate_";
inline constexpr char TrackingNo_[] = "TrackingNo_";
inline constexpr char UseForCompound_[] = "UseForCompound_";
inline constexpr char UseForGainLoss_[] = "UseForGainLoss_";
inline constexpr char UseForGodownTransfer_[] = "UseForGodownTransfer_";
inline constexpr char UseForInterest_[] = "UseForInterest_";
inline constexpr char UseTrackingNumber_[] = "UseTrackingNumber_";
inline constexpr char VATAssessableValue_[] = "VATAssessableValue_";
inline constexpr char VoucherNumber_[] = "VoucherNumber_";
inline constexpr char VoucherTypeName_[] = "VoucherTypeName_";
} // namespace column

// One table of the staging file: its keys, then its value columns in the order the file declares them.
struct StagingTable
{
    const char *name;
    const char *voucherKey; // "VchID" in Voucher, "FK_VchID" in every other table
    const char *parentKey;  // the entry an allocation row belongs to; nullptr in the other tables
    const char *ownKey;     // the row's own id; nullptr in Voucher, where the voucher id is the row's id
    std::span<const char *const> valueColumns;

    // The column whose number orders the rows of one voucher.
    const char *orderKey() const { return ownKey ? ownKey : voucherKey; }
    // CompanyName, the voucher id, the parent id where the table has one, and the own id.
    QStringList keyColumns() const;
};

// A value column of a table whose rows a record fills, with the record field it stores. A column that no field
// feeds (field null) is never written: it stays Null.
template <typename Rec> struct RecordColumn
{
    const char *name;
    QString Rec::*field = nullptr;
};

// A table whose rows a record fills. Its value columns are those of `columns`, in their order: the one list makes
// both the table's layout and what its writer stores.
template <typename Rec> struct RecordTable : StagingTable
{
    std::span<const RecordColumn<Rec>> columns;
};

// The names of a list of record columns, in its order, made once for the list.
template <const auto &columns>
inline constexpr auto columnNames = [] {
    std::array<const char *, std::size(columns)> names{};
    for (std::size_t i = 0; i < names.size(); ++i)
        names[i] = columns[i].name;
    return names;
}();

extern const RecordTable<VoucherRec> voucherTable;
extern const RecordTable<LedgerEntryRec> ledgerEntryTable;
extern const RecordTable<AllLedgerEntryRec> allLedgerEntryTable;
extern const RecordTable<BillAllocationRec> billAllocationTable;
extern const RecordTable<TaxBillAllocationRec> taxBillAllocationTable;
extern const RecordTable<CategoryAllocationRec> categoryAllocationsTable;
extern const RecordTable<InventoryEntryRec> inventoryEntryTable;
extern const RecordTable<InventoryEntryInOutRec> inventoryEntryINTable;
extern const RecordTable<InventoryEntryInOutRec> inventoryEntryOutTable;
extern const RecordTable<InventoryEntryRec> allInventoryEntryTable;
extern const RecordTable<AccountingAllocationRec> accountingAllocationTable;
extern const RecordTable<BatchAllocationRec> batchAllocationTable;
extern const RecordTable<InvoiceDelNoteRec> invoiceDelNotesTable;
extern const RecordTable<InvoiceOrderRec> invoiceOrderListTable;
// Tables of one text column, which their writers are given as it stands.
extern const StagingTable basicOrderTermsTable;
extern const StagingTable basicBuyerAddressTable;
extern const StagingTable addressTable;

// The seventeen tables, in the order a company's clean-up empties them.
inline constexpr std::size_t stagingTableCount = 17;
std::span<const StagingTable *const, stagingTableCount> stagingTables();

} // namespace staging
