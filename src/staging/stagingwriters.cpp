// The writers of the staging tables: each puts the fields of its record into the columns its table's description
// pairs with them, with the keys it is given, and replaces the row with the same keys.

#include "staging/stagingconstants.h"
#include "staging/stagingstore.h"

#include <vector>

namespace staging {

template <typename Rec>
bool StagingStore::writeRecord(const char *location, const RecordTable<Rec> &table, const QStringList &keys,
                               const Rec &record)
{
    std::vector<const char *> columns;
    QStringList values;
    columns.reserve(table.columns.size());
    values.reserve(qsizetype(table.columns.size()));
    for (const RecordColumn<Rec> &column : table.columns) {
        if (column.field) {
            columns.push_back(column.name);
            values.append(record.*(column.field));
        }
    }
    return writeRow(location, table, keys, columns, values);
}

bool StagingStore::SaveVoucher(const QString &company, const VoucherRec &voucher, const QString &vchId)
{
    return writeRecord(locationSaveVoucher, voucherTable, {company, vchId}, voucher);
}

bool StagingStore::SaveLedgerEntry(const QString &company, const LedgerEntryRec &entry, const QString &vchId,
                                   const QString &ldEId)
{
    return writeRecord(locationSaveLedgerEntry, ledgerEntryTable, {company, vchId, ldEId}, entry);
}

bool StagingStore::SaveAllLedgerEntry(const QString &company, const AllLedgerEntryRec &entry, const QString &vchId,
                                      const QString &ldEId)
{
    return writeRecord(locationSaveAllLedgerEntry, allLedgerEntryTable, {company, vchId, ldEId}, entry);
}

bool StagingStore::SaveBillAllocation(const QString &company, const BillAllocationRec &bill, const QString &vchId,
                                      const QString &ldEId, const QString &biAId)
{
    return writeRecord(locationSaveBillAllocation, billAllocationTable, {company, vchId, ldEId, biAId}, bill);
}

bool StagingStore::SaveTaxBillAllocation(const QString &company, const TaxBillAllocationRec &bill, const QString &vchId,
                                         const QString &ldEId, const QString &tBiAId)
{
    return writeRecord(locationSaveTaxBillAllocation, taxBillAllocationTable, {company, vchId, ldEId, tBiAId}, bill);
}

bool StagingStore::SaveCategoryAllocations(const QString &company, const CategoryAllocationRec &allocation,
                                           const QString &vchId, const QString &ldEId, const QString &cAId)
{
    return writeRecord(locationSaveCategoryAllocations, categoryAllocationsTable, {company, vchId, ldEId, cAId},
                       allocation);
}

bool StagingStore::SaveInventoryEntry(const QString &company, const InventoryEntryRec &entry, const QString &vchId,
                                      const QString &inEId)
{
    return writeRecord(locationSaveInventoryEntry, inventoryEntryTable, {company, vchId, inEId}, entry);
}

bool StagingStore::SaveInventoryEntryIN(const QString &company, const InventoryEntryInOutRec &entry,
                                        const QString &vchId, const QString &inEId)
{
    return writeRecord(locationSaveInventoryEntryIN, inventoryEntryINTable, {company, vchId, inEId}, entry);
}

bool StagingStore::SaveInventoryEntryOut(const QString &company, const InventoryEntryInOutRec &entry,
                                         const QString &vchId, const QString &inEId)
{
    return writeRecord(locationSaveInventoryEntryOut, inventoryEntryOutTable, {company, vchId, inEId}, entry);
}

bool StagingStore::SaveAllInventoryEntry(const QString &company, const InventoryEntryRec &entry, const QString &vchId,
                                         const QString &inEId)
{
    return writeRecord(locationSaveAllInventoryEntry, allInventoryEntryTable, {company, vchId, inEId}, entry);
}

bool StagingStore::SaveAccountingAllocation(const QString &company, const AccountingAllocationRec &allocation,
                                            const QString &vchId, const QString &inEId, const QString &acAId)
{
    return writeRecord(locationSaveAccountingAllocation, accountingAllocationTable, {company, vchId, inEId, acAId},
                       allocation);
}

bool StagingStore::SaveBatchAllocation(const QString &company, const BatchAllocationRec &batch, const QString &vchId,
                                       const QString &inEId, const QString &baAId)
{
    return writeRecord(locationSaveBatchAllocation, batchAllocationTable, {company, vchId, inEId, baAId}, batch);
}

bool StagingStore::SaveInvoiceDelNotes(const QString &company, const InvoiceDelNoteRec &note, const QString &vchId,
                                       const QString &iDNId)
{
    return writeRecord(locationSaveInvoiceDelNotes, invoiceDelNotesTable, {company, vchId, iDNId}, note);
}

bool StagingStore::SaveInvoiceOrderList(const QString &company, const InvoiceOrderRec &order, const QString &vchId,
                                        const QString &iOLId)
{
    return writeRecord(locationSaveInvoiceOrderList, invoiceOrderListTable, {company, vchId, iOLId}, order);
}

bool StagingStore::SaveBasicOrderTerms(const QString &company, const QString &terms, const QString &vchId,
                                       const QString &bOTId)
{
    return writeRow(locationSaveBasicOrderTerms, basicOrderTermsTable, {company, vchId, bOTId},
                    basicOrderTermsTable.valueColumns, {terms});
}

bool StagingStore::SaveBasicBuyerAddress(const QString &company, const QString &line, const QString &vchId,
                                         const QString &bBAId)
{
    return writeRow(locationSaveBasicBuyerAddress, basicBuyerAddressTable, {company, vchId, bBAId},
                    basicBuyerAddressTable.valueColumns, {line});
}

bool StagingStore::SaveAddress(const QString &company, const QString &line, const QString &vchId, const QString &adId)
{
    return writeRow(locationSaveAddress, addressTable, {company, vchId, adId}, addressTable.valueColumns, {line});
}

} // namespace staging
