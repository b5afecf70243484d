// The writers of the staging tables: each puts the fields of its record into the columns its table's description
// pairs with them, with the keys it is given, and replaces the row with the same keys.

#include "staging/stagingconstants.h"
#include "staging/stagingstore.h"

#include <vector>

namespace staging {

// Builds two parallel lists, column names and the record's values, in the order of the table's
// description, then hands them to writeRow with the caller's keys. For example, a table describing
// four columns of which one has no field writes three names and three values.
template <typename Rec>
void StagingStore::writeRecord(const char *location, const RecordTable<Rec> &table, const QStringList &keys,
                               const Rec &record)
{
    std::vector<const char *> columns;
    QStringList values;
    // Both reservations are upper bounds, since columns without a field are skipped below.
    columns.reserve(table.columns.size());
    values.reserve(qsizetype(table.columns.size()));
    for (const RecordColumn<Rec> &column : table.columns) {
        // A column with a null field has no counterpart in the record. It is left out of both
        // lists, so names and values keep the same length and order for writeRow.
        if (column.field) {
            columns.push_back(column.name);
            // Reads the record member the column's pointer-to-member names; that member's value is
            // appended as one QStringList entry.
            values.append(record.*(column.field));
        }
    }
    // The keys are passed apart from the value columns, so they never come from the record itself.
    writeRow(location, table, keys, columns, values);
}

void StagingStore::SaveVoucher(const QString &company, const VoucherRec &voucher, const QString &vchId)
{
    // A voucher is keyed by company and voucher id. Every child table below repeats these two keys
    // first, then adds its parent entry's id and its own.
    writeRecord(locationSaveVoucher, voucherTable, {company, vchId}, voucher);
}

void StagingStore::SaveLedgerEntry(const QString &company, const LedgerEntryRec &entry, const QString &vchId,
                                   const QString &ldEId)
{
    writeRecord(locationSaveLedgerEntry, ledgerEntryTable, {company, vchId, ldEId}, entry);
}

// Same key shape and parent as SaveLedgerEntry, but the row goes to a separate table with its own
// record type.
void StagingStore::SaveAllLedgerEntry(const QString &company, const AllLedgerEntryRec &entry, const QString &vchId,
                                      const QString &ldEId)
{
    writeRecord(locationSaveAllLedgerEntry, allLedgerEntryTable, {company, vchId, ldEId}, entry);
}

void StagingStore::SaveBillAllocation(const QString &company, const BillAllocationRec &bill, const QString &vchId,
                                      const QString &ldEId, const QString &biAId)
{
    // Bill allocations hang under a ledger entry, so the key is company, voucher, ledger entry id,
    // then the bill's own id.
    writeRecord(locationSaveBillAllocation, billAllocationTable, {company, vchId, ldEId, biAId}, bill);
}

void StagingStore::SaveTaxBillAllocation(const QString &company, const TaxBillAllocationRec &bill, const QString &vchId,
                                         const QString &ldEId, const QString &tBiAId)
{
    writeRecord(locationSaveTaxBillAllocation, taxBillAllocationTable, {company, vchId, ldEId, tBiAId}, bill);
}

void StagingStore::SaveCategoryAllocations(const QString &company, const CategoryAllocationRec &allocation,
                                           const QString &vchId, const QString &ldEId, const QString &cAId)
{
    writeRecord(locationSaveCategoryAllocations, categoryAllocationsTable, {company, vchId, ldEId, cAId}, allocation);
}

void StagingStore::SaveInventoryEntry(const QString &company, const InventoryEntryRec &entry, const QString &vchId,
                                      const QString &inEId)
{
    writeRecord(locationSaveInventoryEntry, inventoryEntryTable, {company, vchId, inEId}, entry);
}

// The IN and Out writers share one record type and differ only in the table and location they
// name.
void StagingStore::SaveInventoryEntryIN(const QString &company, const InventoryEntryInOutRec &entry,
                                        const QString &vchId, const QString &inEId)
{
    writeRecord(locationSaveInventoryEntryIN, inventoryEntryINTable, {company, vchId, inEId}, entry);
}

void StagingStore::SaveInventoryEntryOut(const QString &company, const InventoryEntryInOutRec &entry,
                                         const QString &vchId, const QString &inEId)
{
    writeRecord(locationSaveInventoryEntryOut, inventoryEntryOutTable, {company, vchId, inEId}, entry);
}

void StagingStore::SaveAllInventoryEntry(const QString &company, const InventoryEntryRec &entry, const QString &vchId,
                                         const QString &inEId)
{
    // Takes the same record type as SaveInventoryEntry but writes to the separate all-inventory
    // table.
    writeRecord(locationSaveAllInventoryEntry, allInventoryEntryTable, {company, vchId, inEId}, entry);
}

void StagingStore::SaveAccountingAllocation(const QString &company, const AccountingAllocationRec &allocation,
                                            const QString &vchId, const QString &inEId, const QString &acAId)
{
    // Accounting allocations hang under an inventory entry (inEId), not a ledger entry, although
    // they carry ledger-line fields.
    writeRecord(locationSaveAccountingAllocation, accountingAllocationTable, {company, vchId, inEId, acAId},
                allocation);
}

void StagingStore::SaveBatchAllocation(const QString &company, const BatchAllocationRec &batch, const QString &vchId,
                                       const QString &inEId, const QString &baAId)
{
    writeRecord(locationSaveBatchAllocation, batchAllocationTable, {company, vchId, inEId, baAId}, batch);
}

void StagingStore::SaveInvoiceDelNotes(const QString &company, const InvoiceDelNoteRec &note, const QString &vchId,
                                       const QString &iDNId)
{
    writeRecord(locationSaveInvoiceDelNotes, invoiceDelNotesTable, {company, vchId, iDNId}, note);
}

void StagingStore::SaveInvoiceOrderList(const QString &company, const InvoiceOrderRec &order, const QString &vchId,
                                        const QString &iOLId)
{
    writeRecord(locationSaveInvoiceOrderList, invoiceOrderListTable, {company, vchId, iOLId}, order);
}

void StagingStore::SaveBasicOrderTerms(const QString &company, const QString &terms, const QString &vchId,
                                       const QString &bOTId)
{
    // Tables that hold a single text per row skip writeRecord. The one string is paired with the
    // table's valueColumns as the whole value list.
    writeRow(locationSaveBasicOrderTerms, basicOrderTermsTable, {company, vchId, bOTId},
             basicOrderTermsTable.valueColumns, {terms});
}

void StagingStore::SaveBasicBuyerAddress(const QString &company, const QString &line, const QString &vchId,
                                         const QString &bBAId)
{
    writeRow(locationSaveBasicBuyerAddress, basicBuyerAddressTable, {company, vchId, bBAId},
             basicBuyerAddressTable.valueColumns, {line});
}

void StagingStore::SaveAddress(const QString &company, const QString &line, const QString &vchId, const QString &adId)
{
    // An address line is keyed only by voucher and its own id, like the buyer-address and
    // order-terms lines above.
    writeRow(locationSaveAddress, addressTable, {company, vchId, adId}, addressTable.valueColumns, {line});
}

} // namespace staging
