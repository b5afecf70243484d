/*
 * Checks StagingStore against its own staging file in the program folder, which each test function
 * starts afresh through startBed and stops through stopBed. Writers put a voucher's rows into
 * per-table Save calls keyed by company, voucher id and row keys; readVoucher returns one
 * StagedRows per table asked for, in the order asked; TakeVchID and ClearCompanyStaging act on the
 * file's counter and rows. Some tests change the file behind the store, through a separate
 * connection, by removing or damaging it, or by holding its write lock from another connection,
 * and then check the rows read back. Every failure must show up as exactly one message box
 * recorded by m_prompter, which the tests read to count and word-check the reports.
 */
#include "errors/errortrap.h"
#include "staging/stagingconstants.h"
#include "staging/stagingstore.h"
#include "staging/stagingtables.h"
#include "stagingfile.h"
#include "support/golden.h"
#include "support/reportederrors.h"
#include "support/testbed.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSemaphore>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <cstring>
#include <memory>

using namespace staging;
using namespace Qt::StringLiterals;
using testsupport::reportedError;
using testsupport::reportedErrors;

// A writer's call, and a call that says whether it succeeded.
using Writer = void (*)(StagingStore &, const QString &company);
// Lets a data row carry the writer as a plain function pointer, which QFETCH can then read back;
// the lambdas below capture nothing, so each converts to this pointer.
Q_DECLARE_METATYPE(Writer)
using Write = bool (*)(StagingStore &, const QString &company);
// The same for a call that returns whether it succeeded; a data row of
// reportsAFileDeletedUnderTheStore decides failure by this return value.
Q_DECLARE_METATYPE(Write)

namespace {

// A company name that no statement text could hold.
const QString oddCompany = QStringLiteral("O'Brien & Sons <Ltd> \"Ääkköset\" ₹");
// A second company, whose rows must stay as written while the first company's rows are replaced or
// cleared.
const QString otherCompany = QStringLiteral("Other Traders");

// Looks up a staging table by its name, comparing each table's Latin-1 name in stagingTables()
// order.
const StagingTable &tableNamed(const QString &name)
{
    for (const StagingTable *table : stagingTables()) {
        if (name == QLatin1String(table->name))
            return *table;
    }
    // A data row that names no table ends the whole run here rather than passing with nothing
    // checked.
    qFatal("no such table");
}

// Asks readVoucher for one table and takes its one result; readVoucher answers with one StagedRows
// per table given, in that order.
StagedRows readRows(StagingStore &store, const StagingTable &table, const QString &company, const QString &vchId)
{
    const StagingTable *tables[] = {&table};
    // The vector holds exactly one element here, so front() is always valid; moving it out avoids
    // a copy of the rows.
    return std::move(store.readVoucher(tables, company, vchId).front());
}

// The rows as "column=text|column=text", the columns given, Null shown as <null>.
QStringList rowTexts(const StagedRows &rows, const QStringList &columns)
{
    // One text per row, in the order readVoucher returned the rows, so comparing these lists also
    // checks row order.
    QStringList texts;
    for (qsizetype row = 0; row < rows.size(); ++row) {
        QStringList values;
        for (const QString &column : columns) {
            // Looks the column up by its name for every row; an unknown name throws
            // errors::RuntimeError, as findsColumnsByTheirText checks, so a misspelt column fails
            // the test at once.
            const int at = rows.column(column.toLatin1().constData());
            // Null is checked before text so that Null and empty text differ: an unset date gives
            // "Date_=<null>", empty text gives "Date_=".
            values.append(column + QLatin1Char('=') +
                          (rows.isNull(row, at) ? QStringLiteral("<null>") : rows.text(row, at)));
        }
        // For columns {LdEID, LedgerName_} a row gives e.g. "LdEID=1|LedgerName_=Sales".
        texts.append(values.join(QLatin1Char('|')));
    }
    return texts;
}

// A ledger entry with only name and amount set; its other fields are default QStrings, which
// keepsTextsExactly shows come back as empty text, not Null.
LedgerEntryRec ledger(const QString &name, const QString &amount = QString())
{
    LedgerEntryRec entry;
    entry.LedgerName = name;
    entry.Amount = amount;
    return entry;
}

// Whether the clean-up emptied the company's rows.
bool cleared(StagingStore &store, const QString &company)
{
    // True only when the clean-up reports success; a refused or failed clean-up gives false.
    return store.ClearCompanyStaging(company).succeeded();
}

} // namespace

// TestBed supplies m_env, which names the program folder and its files, and m_prompter, which
// records the message boxes the store shows; most tests end by checking that no box was shown.
class TestStagingStore final : public testsupport::TestBed<>
{
    Q_OBJECT

private slots:
    // QtTest runs init before each test function and each data row, so each starts with a fresh
    // bed; cleanup stops it afterwards.
    void init() { startBed(); }
    void cleanup() { stopBed(); }

    // Each writer puts every field of its record into the column of the field's name, with the keys it is given;
    // the columns no writer sets stay Null. Every field here holds its own name.
    void writersStoreEveryField_data()
    {
        // The writer to call, the table it fills, and the value columns expected to stay Null
        // because the record has no field for them.
        QTest::addColumn<Writer>("write");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("unwritten");

        // Each field holds its own name, so a value found in the wrong column shows up as a
        // mismatch of names.
        QTest::newRow("SaveVoucher") << Writer([](StagingStore &store, const QString &company) {
            const VoucherRec voucher{.AlterID = u"AlterID"_s,
                                     .AsOriginal = u"AsOriginal"_s,
                                     .AsPayslip = u"AsPayslip"_s,
                                     .Audited = u"Audited"_s,
                                     .BasePartyName = u"BasePartyName"_s,
                                     .BasicBuyerName = u"BasicBuyerName"_s,
                                     .BasicBuyersSalesTaxNo = u"BasicBuyersSalesTaxNo"_s,
                                     .BasicDueDateOfPymt = u"BasicDueDateOfPymt"_s,
                                     .BasicFinalDestination = u"BasicFinalDestination"_s,
                                     .BasicOrderRef = u"BasicOrderRef"_s,
                                     .BasicShippedBy = u"BasicShippedBy"_s,
                                     .BasicShipDocumentNo = u"BasicShipDocumentNo"_s,
                                     .Date = u"Date"_s,
                                     .DiffActualQty = u"DiffActualQty"_s,
                                     .EffectiveDate = u"EffectiveDate"_s,
                                     .ForJobCosting = u"ForJobCosting"_s,
                                     .GUID = u"GUID"_s,
                                     .HasCashFlow = u"HasCashFlow"_s,
                                     .HasDiscounts = u"HasDiscounts"_s,
                                     .IsCancelled = u"IsCancelled"_s,
                                     .IsDeleted = u"IsDeleted"_s,
                                     .IsInvoice = u"IsInvoice"_s,
                                     .IsOptional = u"IsOptional"_s,
                                     .IsPostDated = u"IsPostDated"_s,
                                     .MFGJournal = u"MFGJournal"_s,
                                     .Narration = u"Narration"_s,
                                     .PartyLedgerName = u"PartyLedgerName"_s,
                                     .PartyName = u"PartyName"_s,
                                     .Reference = u"Reference"_s,
                                     .UseForCompound = u"UseForCompound"_s,
                                     .UseForGainLoss = u"UseForGainLoss"_s,
                                     .UseForGodownTransfer = u"UseForGodownTransfer"_s,
                                     .UseForInterest = u"UseForInterest"_s,
                                     .UseTrackingNumber = u"UseTrackingNumber"_s,
                                     .VoucherTypeName = u"VoucherTypeName"_s,
                                     .VoucherNumber = u"VoucherNumber"_s};
            // Voucher id 7 is the one the test reads back with; the voucher table has no further
            // keys.
            return store.SaveVoucher(company, voucher, u"7"_s);
        }) << "Voucher" << QStringList{u"BasicDateTimeOfInvoice_"_s, u"BasicDateTimeOfRemoval_"_s};

        QTest::newRow("SaveLedgerEntry") << Writer([](StagingStore &store, const QString &company) {
            // Entry writers take voucher id 7 and their own key 2.
            return store.SaveLedgerEntry(company, namedLedgerEntry(), u"7"_s, u"2"_s);
        }) << "LedgerEntry" << QStringList();
        QTest::newRow("SaveAllLedgerEntry") << Writer([](StagingStore &store, const QString &company) {
            return store.SaveAllLedgerEntry(company, namedLedgerEntry(), u"7"_s, u"2"_s);
        }) << "AllLedgerEntry" << QStringList();
        QTest::newRow("SaveBillAllocation") << Writer([](StagingStore &store, const QString &company) {
            const BillAllocationRec bill{.Name = u"Name"_s,
                                         .BillCreditPeriod = u"BillCreditPeriod"_s,
                                         .BillType = u"BillType"_s,
                                         .Amount = u"Amount"_s,
                                         .TDSDeducteeSectionNumber = u"TDSDeducteeSectionNumber"_s,
                                         .TDSLedgerNC = u"TDSLedgerNC"_s,
                                         .TDSDeducteeIsSpecialRate = u"TDSDeducteeIsSpecialRate"_s,
                                         .TDSDeducteeSpecialRate = u"TDSDeducteeSpecialRate"_s,
                                         .ServiceTaxLedger = u"ServiceTaxLedger"_s};
            // Allocation writers take three keys: voucher 7, the entry the row sits under 3, and
            // its own key 2; the check expects 3 in any key column that is neither company,
            // voucher nor own key.
            return store.SaveBillAllocation(company, bill, u"7"_s, u"3"_s, u"2"_s);
        }) << "BillAllocation" << QStringList();
        QTest::newRow("SaveTaxBillAllocation") << Writer([](StagingStore &store, const QString &company) {
            const TaxBillAllocationRec bill{.Name = u"Name"_s,
                                            .BillType = u"BillType"_s,
                                            .IsInputAvail = u"IsInputAvail"_s,
                                            .IsPureAgentBill = u"IsPureAgentBill"_s,
                                            .TDSTaxRate = u"TDSTaxRate"_s,
                                            .TDSSurcharge = u"TDSSurcharge"_s,
                                            .TDSAddlSurcharge = u"TDSAddlSurcharge"_s,
                                            .STSecondaryCessRate = u"STSecondaryCessRate"_s,
                                            .Amount = u"Amount"_s,
                                            .SurchargeAmount = u"SurchargeAmount"_s,
                                            .AddlSurchargeAmount = u"AddlSurchargeAmount"_s,
                                            .STSecondaryCessAmount = u"STSecondaryCessAmount"_s,
                                            .AssessableAmount = u"AssessableAmount"_s,
                                            .ExpenseAmount = u"ExpenseAmount"_s,
                                            .AbatementAmount = u"AbatementAmount"_s,
                                            .AbatementNotificationNo = u"AbatementNotificationNo"_s};
            return store.SaveTaxBillAllocation(company, bill, u"7"_s, u"3"_s, u"2"_s);
        }) << "TaxBillAllocation" << QStringList();
        QTest::newRow("SaveCategoryAllocations") << Writer([](StagingStore &store, const QString &company) {
            // Only three fields, so the table's value columns are exactly these three.
            const CategoryAllocationRec allocation{.Category = u"Category"_s, .Name = u"Name"_s, .Amount = u"Amount"_s};
            return store.SaveCategoryAllocations(company, allocation, u"7"_s, u"3"_s, u"2"_s);
        }) << "CategoryAllocations" << QStringList();
        QTest::newRow("SaveInventoryEntry") << Writer([](StagingStore &store, const QString &company) {
            return store.SaveInventoryEntry(company, namedInventoryEntry(), u"7"_s, u"2"_s);
        }) << "InventoryEntry" << QStringList();
        QTest::newRow("SaveInventoryEntryIN") << Writer([](StagingStore &store, const QString &company) {
            return store.SaveInventoryEntryIN(company, namedInventoryEntry(), u"7"_s, u"2"_s);
        }) << "InventoryEntryIN" << QStringList();
        QTest::newRow("SaveInventoryEntryOut") << Writer([](StagingStore &store, const QString &company) {
            return store.SaveInventoryEntryOut(company, namedInventoryEntry(), u"7"_s, u"2"_s);
        }) << "InventoryEntryOut" << QStringList();
        QTest::newRow("SaveAllInventoryEntry") << Writer([](StagingStore &store, const QString &company) {
            return store.SaveAllInventoryEntry(company, namedInventoryEntry(), u"7"_s, u"2"_s);
        }) << "AllInventoryEntry" << QStringList();
        QTest::newRow("SaveAccountingAllocation") << Writer([](StagingStore &store, const QString &company) {
            const AccountingAllocationRec allocation{.LedgerName = u"LedgerName"_s,
                                                     .GSTClass = u"GSTClass"_s,
                                                     .IsDeemedPositive = u"IsDeemedPositive"_s,
                                                     .LedgerFromItem = u"LedgerFromItem"_s,
                                                     .RemoveZeroEntries = u"RemoveZeroEntries"_s,
                                                     .IsPartyLedger = u"IsPartyLedger"_s,
                                                     .Amount = u"Amount"_s,
                                                     .TaxClassificationName = u"TaxClassificationName"_s,
                                                     .VATAssessableValue = u"VATAssessableValue"_s,
                                                     .BasicRateOfInvoiceTax = u"BasicRateOfInvoiceTax"_s,
                                                     .TDSPartyName = u"TDSPartyName"_s};
            return store.SaveAccountingAllocation(company, allocation, u"7"_s, u"3"_s, u"2"_s);
        }) << "AccountingAllocation" << QStringList{u"Narration_"_s};
        QTest::newRow("SaveBatchAllocation") << Writer([](StagingStore &store, const QString &company) {
            const BatchAllocationRec batch{.MFDOn = u"MFDOn"_s,
                                           .GodownName = u"GodownName"_s,
                                           .BatchName = u"BatchName"_s,
                                           .IndentNo = u"IndentNo"_s,
                                           .OrderNo = u"OrderNo"_s,
                                           .TrackingNo = u"TrackingNo"_s,
                                           .Amount = u"Amount"_s,
                                           .ActualQty = u"ActualQty"_s,
                                           .BilledQty = u"BilledQty"_s,
                                           .DestinationGodownName = u"DestinationGodownName"_s,
                                           .OrderDueDate = u"OrderDueDate"_s,
                                           .ExpiryPeriod = u"ExpiryPeriod"_s};
            return store.SaveBatchAllocation(company, batch, u"7"_s, u"3"_s, u"2"_s);
        }) << "BatchAllocation" << QStringList();
        QTest::newRow("SaveInvoiceDelNotes") << Writer([](StagingStore &store, const QString &company) {
            const InvoiceDelNoteRec note{.BasicShippingDate = u"BasicShippingDate"_s,
                                         .BasicShipDeliveryNote = u"BasicShipDeliveryNote"_s};
            return store.SaveInvoiceDelNotes(company, note, u"7"_s, u"2"_s);
        }) << "InvoiceDelNotes" << QStringList();
        QTest::newRow("SaveInvoiceOrderList") << Writer([](StagingStore &store, const QString &company) {
            const InvoiceOrderRec order{.BasicOrderDate = u"BasicOrderDate"_s,
                                        .BasicPurchaseOrderNo = u"BasicPurchaseOrderNo"_s};
            return store.SaveInvoiceOrderList(company, order, u"7"_s, u"2"_s);
        }) << "InvoiceOrderList" << QStringList();
        QTest::newRow("SaveBasicOrderTerms") << Writer([](StagingStore &store, const QString &company) {
            // Writers of one text take it as their single value column, here named after the
            // table.
            return store.SaveBasicOrderTerms(company, u"BasicOrderTerms"_s, u"7"_s, u"2"_s);
        }) << "BasicOrderTerms" << QStringList();
        QTest::newRow("SaveBasicBuyerAddress") << Writer([](StagingStore &store, const QString &company) {
            return store.SaveBasicBuyerAddress(company, u"BasicBuyerAddress"_s, u"7"_s, u"2"_s);
        }) << "BasicBuyerAddress" << QStringList();
        QTest::newRow("SaveAddress") << Writer([](StagingStore &store, const QString &company) {
            return store.SaveAddress(company, u"Address"_s, u"7"_s, u"2"_s);
        }) << "Address" << QStringList();
    }
    // Builds the expected row column by column: key columns first, in keyColumns() order, then the
    // value columns, and compares them with one call to rowTexts.
    void writersStoreEveryField()
    {
        QFETCH(Writer, write);
        QFETCH(QString, table);
        QFETCH(QStringList, unwritten);

        StagingStore store;
        write(store, oddCompany);
        // False here means the writer raised no failure for voucher 7 of this company.
        QVERIFY(!store.stagingFailed(oddCompany, u"7"_s));
        const StagingTable &shape = tableNamed(table);
        const StagedRows rows = readRows(store, shape, oddCompany, u"7"_s);
        // Exactly one row: the writer added one and nothing else wrote to this voucher.
        QCOMPARE(rows.size(), 1);

        QStringList expected;
        // keyColumns() is copied into a list that then grows by the value columns, so one list
        // drives both the expected texts and the read.
        QStringList columns = shape.keyColumns();
        for (const QString &key : std::as_const(columns)) {
            expected.append(key + QLatin1Char('='));
            if (key == QLatin1String(companyColumn))
                expected.last() += oddCompany;
            else if (key == QLatin1String(shape.voucherKey))
                expected.last() += u"7"_s;
            else if (key == QLatin1String(shape.ownKey))
                expected.last() += u"2"_s;
            else
                expected.last() += u"3"_s;
        }
        for (const char *column : shape.valueColumns) {
            const QString name = QLatin1String(column);
            columns.append(name);
            // A value column expects its own name without the trailing underscore: "Amount_" gives
            // "Amount_=Amount", while an unwritten one gives "BasicDateTimeOfInvoice_=<null>".
            expected.append(name + QLatin1Char('=') + (unwritten.contains(name) ? u"<null>"_s : name.chopped(1)));
        }
        // Joining and splitting on '|' turns the single row into one entry per column, so a failed
        // compare points at the column that differs.
        QCOMPARE(rowTexts(rows, columns).join(QLatin1Char('|')).split(QLatin1Char('|')), expected);
        // No message box: the write reported nothing.
        QVERIFY(m_prompter->boxes().isEmpty());
    }

    // Texts come back exactly as written; an empty field is stored as empty text, not Null.
    void keepsTextsExactly_data()
    {
        // Each text is written and must come back unchanged, with no number formatting, trimming
        // or Null in its place.
        QTest::addColumn<QString>("text");
        QTest::newRow("three decimals") << u"100.000"_s;
        // Numeric-looking texts must not be turned into numbers: "-0.000" would otherwise lose its
        // sign and its decimals.
        QTest::newRow("negative zero") << u"-0.000"_s;
        QTest::newRow("leading zeros") << u"007"_s;
        // A single blank must stay a blank, not be trimmed to empty.
        QTest::newRow("one blank") << u" "_s;
        QTest::newRow("empty") << u""_s;
        // A null QString; the expected row below shows it stored as empty text, the same as the
        // empty row above.
        QTest::newRow("never set") << QString();
        // Quotes, a semicolon and a comment marker: a statement built by pasting this text in
        // would break, so it must come back exactly.
        QTest::newRow("quotes and markup") << u"O'Brien \"&\" <Sons>; DROP TABLE Voucher; --"_s;
        // Characters outside Latin-1, to check the text round-trips through the file without loss.
        QTest::newRow("non-ASCII") << u"Ääkköset ₹ 東京"_s;
    }
    void keepsTextsExactly()
    {
        QFETCH(QString, text);
        StagingStore store;
        // The same text goes into the ledger name and the amount; Narration is never set and must
        // come back empty.
        store.SaveLedgerEntry(oddCompany, ledger(text, text), u"1"_s, u"1"_s);
        const StagedRows rows = readRows(store, ledgerEntryTable, oddCompany, u"1"_s);
        // For "007" the expected row is "LedgerName_=007|Amount_=007|Narration_=".
        QCOMPARE(rowTexts(rows, {u"LedgerName_"_s, u"Amount_"_s, u"Narration_"_s}),
                 QStringList{u"LedgerName_="_s + text + u"|Amount_="_s + text + u"|Narration_="_s});
    }

    // A second write with the same key replaces the row; any other key adds one, and nothing of another voucher or
    // company is touched.
    void replacesTheRowWithTheSameKey()
    {
        StagingStore store;
        // Keys are (company, voucher, entry): this writes (odd, 1, 1), then (odd, 1, 2), (odd, 2,
        // 1), (other, 1, 1), and at last (odd, 1, 1) again.
        store.SaveLedgerEntry(oddCompany, ledger(u"Cash"_s), u"1"_s, u"1"_s);
        store.SaveLedgerEntry(oddCompany, ledger(u"Bank"_s), u"1"_s, u"2"_s);
        store.SaveLedgerEntry(oddCompany, ledger(u"Other voucher"_s), u"2"_s, u"1"_s);
        store.SaveLedgerEntry(otherCompany, ledger(u"Other company"_s), u"1"_s, u"1"_s);
        // Same company, voucher and entry as the first write, so Sales replaces Cash rather than
        // adding a row.
        store.SaveLedgerEntry(oddCompany, ledger(u"Sales"_s), u"1"_s, u"1"_s);
        // Voucher 1 holds two rows, ordered by LdEID, the first now Sales; the other voucher and
        // company each keep their one row.
        QCOMPARE(rowTexts(readRows(store, ledgerEntryTable, oddCompany, u"1"_s), {u"LdEID"_s, u"LedgerName_"_s}),
                 (QStringList{u"LdEID=1|LedgerName_=Sales"_s, u"LdEID=2|LedgerName_=Bank"_s}));
        QCOMPARE(rowTexts(readRows(store, ledgerEntryTable, oddCompany, u"2"_s), {u"LedgerName_"_s}),
                 QStringList{u"LedgerName_=Other voucher"_s});
        QCOMPARE(rowTexts(readRows(store, ledgerEntryTable, otherCompany, u"1"_s), {u"LedgerName_"_s}),
                 QStringList{u"LedgerName_=Other company"_s});

        // Allocation rows that differ in their entry only are two rows.
        BillAllocationRec bill;
        bill.Name = u"first"_s;
        // Own key 1 under entry 1.
        store.SaveBillAllocation(oddCompany, bill, u"1"_s, u"1"_s, u"1"_s);
        bill.Name = u"second"_s;
        // Same own key 1 but under entry 2, so this is a second row, not a replacement.
        store.SaveBillAllocation(oddCompany, bill, u"1"_s, u"2"_s, u"1"_s);
        bill.Name = u"third"_s;
        // Same entry 2 and own key 1 as the second write, so "third" replaces "second".
        store.SaveBillAllocation(oddCompany, bill, u"1"_s, u"2"_s, u"1"_s);
        QCOMPARE(rowTexts(readRows(store, billAllocationTable, oddCompany, u"1"_s), {u"FK_LdEID"_s, u"Name_"_s}),
                 (QStringList{u"FK_LdEID=1|Name_=first"_s, u"FK_LdEID=2|Name_=third"_s}));
        QVERIFY(m_prompter->boxes().isEmpty());
    }

    // Each company's voucher ids come from the counter the file keeps: from 1, one above the last, numerically
    // (10 follows 9), through a clean-up and from store to store, so that no two vouchers of one file share an id.
    void takesVoucherIdsFromTheFilesCounter()
    {
        {
            // Ten ids for one company: each take returns the counter plus one, as a number, so 10
            // follows 9 rather than "1" and "0" in text order.
            StagingStore store;
            for (int id = 1; id <= 10; ++id) {
                QCOMPARE(store.TakeVchID(oddCompany), QString::number(id));
                // The voucher is written under the id just taken, as a run would do.
                store.SaveVoucher(oddCompany, VoucherRec(), QString::number(id));
            }
            // The other company's counter is its own and starts at 1 although the first company's
            // stands at 10.
            QCOMPARE(store.TakeVchID(otherCompany), u"1"_s);
            // Clearing the company's rows leaves its counter where it was.
            QVERIFY(cleared(store, oddCompany));
            // 11 after the clean-up, so ids of cleared vouchers are not handed out again.
            QCOMPARE(store.TakeVchID(oddCompany), u"11"_s);
        }
        // A new store reads the counter from the file, so the count goes on at 12 rather than
        // starting again.
        StagingStore store;
        QCOMPARE(store.TakeVchID(oddCompany), u"12"_s);
        QVERIFY(m_prompter->boxes().isEmpty());
    }

    // A counter that cannot be read as a number, or cannot go one higher, is reported once, names the file and
    // says that it may be deleted, and takes nothing into it: the voucher fails under the empty id and the next
    // company's is taken as before.
    void counterThatCannotBeAdvanced_data()
    {
        // The text the counter is set to before the next take.
        QTest::addColumn<QString>("counter");
        QTest::newRow("no number") << u"x"_s;
        // The row's name says the counter is at its end, so one higher cannot be taken.
        QTest::newRow("at its end") << u"9223372036854775807"_s;
    }
    void counterThatCannotBeAdvanced()
    {
        QFETCH(QString, counter);
        // The staging file inside the program folder; the first store below makes it.
        const QString path = m_env->programFile(QLatin1String(stagingFileName));
        {
            StagingStore store;
            // This first take makes the file and the counter for "Cheap", so the UPDATE below has
            // a row to change.
            QCOMPARE(store.TakeVchID(u"Cheap"_s), u"1"_s);
        }
        // Sets LastVchID in every row of VoucherCounter through a separate connection, as another
        // program would.
        runOnStagingFile(path, {u"UPDATE VoucherCounter SET LastVchID = '"_s + counter + u"'"_s});
        StagingStore store;
        // The failed take returns empty text, and the voucher counts as failed under that empty
        // id.
        QCOMPARE(store.TakeVchID(u"Cheap"_s), QString());
        QVERIFY(store.stagingFailed(u"Cheap"_s, QString()));
        // A write under the empty id of a failed voucher adds no second report: only the take's
        // report is listed below.
        store.SaveVoucher(u"Cheap"_s, VoucherRec(), QString());
        // One report only, located in TakeVchID, as a database error.
        QCOMPARE(reportedErrors(*m_prompter), QStringList{reportedError(locationTakeVchID, errDatabase)});
        QVERIFY(m_prompter->boxes().first().prompt.contains(path));
        QVERIFY(m_prompter->boxes().first().prompt.contains(u"cannot be advanced"_s));
        QVERIFY(m_prompter->boxes().first().prompt.contains(u"It may be deleted: the next run makes it anew"_s));
        // The other company is unaffected: its first id is still 1.
        QCOMPARE(store.TakeVchID(otherCompany), u"1"_s);
    }

    // The clean-up empties all seventeen tables of the company and leaves the other companies' rows.
    void clearsOneCompanyInEveryTable()
    {
        StagingStore store;
        // Both companies get one row in each of the seventeen tables, all under voucher 4, so the
        // clean-up of one has something to leave in every table.
        for (const QString &company : {oddCompany, otherCompany}) {
            store.SaveVoucher(company, VoucherRec(), u"4"_s);
            store.SaveLedgerEntry(company, ledger(u"Cash"_s), u"4"_s, u"1"_s);
            store.SaveAllLedgerEntry(company, ledger(u"Cash"_s), u"4"_s, u"2"_s);
            store.SaveBillAllocation(company, BillAllocationRec(), u"4"_s, u"1"_s, u"1"_s);
            store.SaveTaxBillAllocation(company, TaxBillAllocationRec(), u"4"_s, u"1"_s, u"1"_s);
            store.SaveCategoryAllocations(company, CategoryAllocationRec(), u"4"_s, u"1"_s, u"1"_s);
            store.SaveInventoryEntry(company, InventoryEntryRec(), u"4"_s, u"1"_s);
            store.SaveInventoryEntryIN(company, InventoryEntryRec(), u"4"_s, u"2"_s);
            store.SaveInventoryEntryOut(company, InventoryEntryRec(), u"4"_s, u"3"_s);
            store.SaveAllInventoryEntry(company, InventoryEntryRec(), u"4"_s, u"4"_s);
            store.SaveAccountingAllocation(company, AccountingAllocationRec(), u"4"_s, u"1"_s, u"1"_s);
            store.SaveBatchAllocation(company, BatchAllocationRec(), u"4"_s, u"1"_s, u"1"_s);
            store.SaveInvoiceDelNotes(company, InvoiceDelNoteRec(), u"4"_s, u"1"_s);
            store.SaveInvoiceOrderList(company, InvoiceOrderRec(), u"4"_s, u"1"_s);
            store.SaveBasicOrderTerms(company, u"terms"_s, u"4"_s, u"1"_s);
            store.SaveBasicBuyerAddress(company, u"line"_s, u"4"_s, u"1"_s);
            store.SaveAddress(company, u"line"_s, u"4"_s, u"1"_s);
        }
        // Clears one company in all tables and reports success.
        QVERIFY(cleared(store, oddCompany));
        // A company with no rows clears without failing.
        QVERIFY(cleared(store, u"A company with nothing staged"_s));

        // readVoucher over all tables answers in stagingTables() order, so index i of both results
        // belongs to stagingTables()[i].
        const std::vector<StagedRows> cleared = store.readVoucher(stagingTables(), oddCompany, u"4"_s);
        const std::vector<StagedRows> kept = store.readVoucher(stagingTables(), otherCompany, u"4"_s);
        for (std::size_t i = 0; i < stagingTables().size(); ++i) {
            const QString table = QLatin1String(stagingTables()[i]->name);
            // The table's name is the failure message, so a table the clean-up missed is named.
            QVERIFY2(cleared[i].size() == 0, qPrintable(table));
            // The other company keeps its one row in each table.
            QVERIFY2(kept[i].size() == 1, qPrintable(table));
        }
        QVERIFY(m_prompter->boxes().isEmpty());
    }

    // A voucher reads back as the file holds it: rows in the numeric order of their ids whatever their text, a row
    // written twice replaced, allocations under their entries, empty and unset columns.
    void voucherReadsBackInTheOrderOfItsIds()
    {
        StagingStore store;
        // Starts from an emptied company; the clean-up also makes the file and its tables.
        QVERIFY(cleared(store, oddCompany));
        const QString vchId = u"7"_s;
        VoucherRec voucher;
        voucher.Narration = u"Tea \u00e4 \U0001F375"_s;
        // Date is set to empty text, GUID is left unset; both are expected back as empty text,
        // while BasicDateTimeOfInvoice_, which the record cannot set, stays Null.
        voucher.Date = u""_s;
        store.SaveVoucher(oddCompany, voucher, vchId);
        // Ids of every kind: plain numbers, one with a leading blank, exponent form, letters,
        // negative, a number followed by letters, non-ASCII texts, a leading zero and the empty
        // text.
        const QStringList ids{u"10"_s,   u"2"_s,      u" 3"_s,         u"1e1"_s, u"abc"_s, u"-1"_s,
                              u"2.5x"_s, u"\uFFFD"_s, u"\U0001F600"_s, u"02"_s,  u""_s};
        for (const QString &id : ids)
            store.SaveLedgerEntry(oddCompany, ledger(u"Ledger "_s + id, id), vchId, id);
        // Rewrites entry "2", replacing "Ledger 2"; the voucher still has eleven ledger rows.
        store.SaveLedgerEntry(oddCompany, ledger(u"Written again"_s), vchId, u"2"_s);
        BillAllocationRec bill;
        // Three bill allocations with own ids 1, 11 and 9 under each of entries 10 and 2: six
        // rows.
        for (const QString &entry : {u"10"_s, u"2"_s}) {
            for (const QString &id : {u"1"_s, u"11"_s, u"9"_s}) {
                bill.Name = entry + u"/"_s + id;
                store.SaveBillAllocation(oddCompany, bill, vchId, entry, id);
            }
        }
        store.SaveAddress(oddCompany, u"first line"_s, vchId, u"1"_s);
        // A null QString for the second address line, expected back as empty text.
        store.SaveAddress(oddCompany, QString(), vchId, u"2"_s);

        // Index 0 is Voucher, 1 LedgerEntry, 2 BillAllocation and 10 Address in stagingTables()
        // order, as the checks below rely on.
        const std::vector<StagedRows> kept = store.readVoucher(stagingTables(), oddCompany, vchId);
        QCOMPARE(rowTexts(kept[0], {u"Narration_"_s, u"Date_"_s, u"GUID_"_s, u"BasicDateTimeOfInvoice_"_s}),
                 QStringList{u"Narration_=Tea \u00e4 \U0001F375|Date_=|GUID_=|BasicDateTimeOfInvoice_=<null>"_s});
        // Address rows in the order of their ids 1 and 2, the second empty.
        QCOMPARE(rowTexts(kept[10], {u"Address_"_s}), (QStringList{u"Address_=first line"_s, u"Address_="_s}));
        // Ordered by BiAID numerically, 1, 9, 11, and not as text, where 11 would come before 9;
        // within one BiAID entry 10 comes before entry 2.
        QCOMPARE(rowTexts(kept[2], {u"FK_LdEID"_s, u"BiAID"_s}),
                 (QStringList{u"FK_LdEID=10|BiAID=1"_s, u"FK_LdEID=2|BiAID=1"_s, u"FK_LdEID=10|BiAID=9"_s,
                              u"FK_LdEID=2|BiAID=9"_s, u"FK_LdEID=10|BiAID=11"_s, u"FK_LdEID=2|BiAID=11"_s}));
        // The expected order, as listed: -1 first; then "", abc and the two non-ASCII ids, which
        // have no leading number; then 02 and 2, both two; 2.5x; " 3"; and last 10 and 1e1, both
        // ten.
        QCOMPARE(
            rowTexts(kept[1], {u"LdEID"_s}),
            (QStringList{u"LdEID=-1"_s, u"LdEID="_s, u"LdEID=abc"_s, u"LdEID=\uFFFD"_s, u"LdEID=\U0001F600"_s,
                         u"LdEID=02"_s, u"LdEID=2"_s, u"LdEID=2.5x"_s, u"LdEID= 3"_s, u"LdEID=10"_s, u"LdEID=1e1"_s}));
        QVERIFY(m_prompter->boxes().isEmpty());
    }

    // The builder asks for the same names voucher after voucher, and a position found once is remembered by
    // where the name is stored: one buffer holding one name after another must still find each.
    void findsColumnsByTheirText()
    {
        // Column names are compared by their text and without regard to case, through one buffer
        // that changes between calls.
        StagingStore store;
        QVERIFY(cleared(store, oddCompany));
        // A single ledger row whose name and amount are the values looked up below.
        store.SaveLedgerEntry(oddCompany, ledger(u"Cash"_s, u"5"_s), u"1"_s, u"1"_s);
        const StagedRows rows = readRows(store, ledgerEntryTable, oddCompany, u"1"_s);
        // One buffer reused for every name; 32 bytes fit each name used here, NoSuchColumn_ the
        // longest at 13 characters plus its terminator.
        char name[32] = {};
        // Copies the name into the same buffer each time, so a lookup that remembered the pointer
        // rather than the text would find the previous column.
        const auto textOf = [&](const char *column) {
            std::strcpy(name, column);
            return rows.text(0, rows.column(name));
        };
        // The second round asks again for names already found, which must still match their own
        // columns.
        for (int round = 0; round < 2; ++round) {
            QCOMPARE(textOf("LedgerName_"), u"Cash"_s);
            QCOMPARE(textOf("Amount_"), u"5"_s);
            // Lower-case and upper-case forms find the same columns as the names written in mixed
            // case.
            QCOMPARE(textOf("amount_"), u"5"_s);
            QCOMPARE(textOf("LEDGERNAME_"), u"Cash"_s);
        }
        std::strcpy(name, "NoSuchColumn_");
        // An unknown name is a run-time error, even from the same buffer.
        QVERIFY_THROWS_EXCEPTION(errors::RuntimeError, rows.column(name));
    }

    // A table that holds none of a voucher's rows still knows its columns, whether it was read or is known to hold
    // none of them: a name it lacks is a run-time error even then, so that a misspelt name fails on the first
    // voucher rather than on the first that fills the table.
    void knowsTheColumnsOfTablesWithoutRows()
    {
        StagingStore store;
        QVERIFY(cleared(store, oddCompany));
        // Takes a real id so the voucher exists in the file, then gives it one Address row and
        // nothing else.
        const QString vchId = store.TakeVchID(oddCompany);
        store.SaveAddress(oddCompany, u"line"_s, vchId, u"1"_s);
        const std::vector<StagedRows> unwritten = store.readVoucher(stagingTables(), oddCompany, vchId);
        // Voucher 99 was never written: every table is read with no rows at all.
        const std::vector<StagedRows> unread = store.readVoucher(stagingTables(), oddCompany, u"99"_s);
        for (std::size_t i = 0; i < stagingTables().size(); ++i) {
            const StagingTable &table = *stagingTables()[i];
            for (const StagedRows *rows : {&unwritten[i], &unread[i]}) {
                // Address of the written voucher has its one row, so it is the only case left out.
                if (&table == &addressTable && rows == &unwritten[i])
                    continue;
                QCOMPARE(rows->size(), 0);
                // Columns are numbered from 0, key columns first, then value columns: a table with
                // three key and two value columns has its last value column at 4.
                QCOMPARE(rows->column(table.valueColumns.back()),
                         int(table.keyColumns().size() + qsizetype(table.valueColumns.size())) - 1);
                // Even with no rows, an unknown name throws.
                QVERIFY_THROWS_EXCEPTION(errors::RuntimeError, rows->column("NoSuchColumn_"));
            }
        }
        QVERIFY(m_prompter->boxes().isEmpty());
    }

    // A clean-up the file refuses part of the way through takes nothing away: the company's vouchers are not left
    // half cleared, to be joined by the next run's vouchers of the same ids.
    void cleanUpIsAllOrNothing()
    {
        {
            // The first store writes a voucher and an AllInventoryEntry row and goes out of scope
            // before the file is changed.
            StagingStore store;
            store.SaveVoucher(oddCompany, VoucherRec(), u"5"_s);
            store.SaveAllInventoryEntry(oddCompany, InventoryEntryRec(), u"5"_s, u"1"_s);
        }
        // The last table the clean-up empties refuses to lose rows.
        runOnStagingFile(
            m_env->programFile(QLatin1String(stagingFileName)),
            {u"CREATE TRIGGER Kept BEFORE DELETE ON AllInventoryEntry BEGIN SELECT RAISE(ABORT, 'kept'); END"_s});

        StagingStore store;
        // The trigger makes the clean-up fail, and the result says so.
        QVERIFY(!cleared(store, oddCompany));
        // One report, located where staging statements are executed.
        QCOMPARE(reportedErrors(*m_prompter), QStringList{reportedError(locationExecStagingSql, errDatabase)});
        // The Voucher row is still there: the deletes done before the refusing table took effect
        // in no table.
        QCOMPARE(readRows(store, voucherTable, oddCompany, u"5"_s).size(), 1);
        // The refused table keeps its row too.
        QCOMPARE(readRows(store, allInventoryEntryTable, oddCompany, u"5"_s).size(), 1);
    }

    // A file that is not a database, or a damaged one, is reported by each routine that needs it, once per call,
    // and left as it is.
    void reportsAFileThatIsNotADatabase()
    {
        // Plain text written where the staging file belongs, before any store opens it.
        const QString path = m_env->programFile(QLatin1String(stagingFileName));
        const QByteArray text = "Quarterly figures, not a database.\n";
        writeFile(path, text);

        StagingStore store;
        // The write fails and marks voucher 1 of this company as failed.
        store.SaveVoucher(oddCompany, VoucherRec(), u"1"_s);
        QVERIFY(store.stagingFailed(oddCompany, u"1"_s));
        // A voucher that was never written is not failed: the mark is per voucher.
        QVERIFY(!store.stagingFailed(oddCompany, u"2"_s));
        // The take fails too and returns an empty id.
        QCOMPARE(store.TakeVchID(oddCompany), QString());
        QVERIFY(!cleared(store, oddCompany));
        // Three reports, one for each routine called, in call order; the write, the take and the
        // clean-up each name their own location.
        QCOMPARE(reportedErrors(*m_prompter), (QStringList{reportedError(locationSaveVoucher, errDatabase),
                                                           reportedError(locationTakeVchID, errDatabase),
                                                           reportedError(locationExecStagingSql, errDatabase)}));
        // Each names the file and says what to do about it.
        for (const auto &box : m_prompter->boxes()) {
            QVERIFY(box.prompt.contains(u"file is not a database"_s));
            QVERIFY(box.prompt.contains(path));
            QVERIFY(box.prompt.contains(
                u"It may be deleted: the next run makes it anew, its voucher ids starting again from 1."_s));
        }
        // A failed clean-up forgets nothing: the voucher still counts as failed.
        QVERIFY(store.stagingFailed(oddCompany, u"1"_s));
        // The file still holds exactly the text written into it: nothing was made over it.
        QCOMPARE(readFile(path), text);
    }

    // A file marked read-only takes no writes: the first refused write of a voucher is reported, naming the file,
    // and the voucher's later writes are not tried.
    void reportsWritesToAReadOnlyFile()
    {
        const QString path = m_env->programFile(QLatin1String(stagingFileName));
        {
            StagingStore store;
            // A first store makes the file and writes voucher 3, so the file exists and holds a
            // row before it is made read-only.
            store.SaveVoucher(oddCompany, VoucherRec(), u"3"_s);
        }
        // Leaves only read permission for owner and group, so writes to the file are refused.
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
        // The bytes before the writes, to check below that the refused writes left the file
        // unchanged.
        const QByteArray before = readFile(path);

        StagingStore store;
        // The first write of voucher 4 is refused and reported, and marks voucher 4 as failed.
        store.SaveLedgerEntry(oddCompany, ledger(u"Cash"_s), u"4"_s, u"1"_s);
        // A later write of the failed voucher 4 is not tried, so it adds no report.
        store.SaveAddress(oddCompany, u"line"_s, u"4"_s, u"1"_s);
        QVERIFY(store.stagingFailed(oddCompany, u"4"_s));
        // Voucher 3, written before, does not count as failed.
        QVERIFY(!store.stagingFailed(oddCompany, u"3"_s));
        // Voucher 5 is a new voucher, so its write is tried, refused and reported in its turn.
        store.SaveAddress(oddCompany, u"line"_s, u"5"_s, u"1"_s);
        QVERIFY(store.stagingFailed(oddCompany, u"5"_s));
        // Two reports: the ledger write of voucher 4 and the address write of voucher 5.
        QCOMPARE(reportedErrors(*m_prompter), (QStringList{reportedError(locationSaveLedgerEntry, errDatabase),
                                                           reportedError(locationSaveAddress, errDatabase)}));
        // The first message carries the database's read-only wording and the file's path.
        QVERIFY(m_prompter->boxes().first().prompt.contains(u"readonly"_s));
        QVERIFY(m_prompter->boxes().first().prompt.contains(path));
        QCOMPARE(readFile(path), before);
        // Gives the owner write permission back once the checks are done.
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    // A file deleted while the store has it open fails the next call that would use it, reported once: writes
    // would be lost with the file and reads would answer from rows that are gone. The call after makes it anew.
    void reportsAFileDeletedUnderTheStore_data()
    {
        // The location expected in the one report, whether voucher 9 is then marked failed, and
        // the call to make after the file is removed.
        QTest::addColumn<QString>("location");
        QTest::addColumn<bool>("voucherFailed");
        QTest::addColumn<Write>("call");
        QTest::newRow("write") << QString::fromLatin1(locationSaveLedgerEntry) << true
                               << Write([](StagingStore &store, const QString &company) {
                                      store.SaveLedgerEntry(company, ledger(u"Cash"_s), u"9"_s, u"1"_s);
                                      // The write succeeds only if voucher 9 is not marked failed
                                      // afterwards.
                                      return !store.stagingFailed(company, u"9"_s);
                                  });
        QTest::newRow("next id") << QString::fromLatin1(locationTakeVchID) << false
                                 << Write([](StagingStore &store, const QString &company) {
                                        // A take succeeds when it returns a non-empty id.
                                        return !store.TakeVchID(company).isEmpty();
                                    });
        QTest::newRow("clean-up") << QString::fromLatin1(locationExecStagingSql) << false
                                  << Write([](StagingStore &store, const QString &company) {
                                         return cleared(store, company);
                                     });
    }
    void reportsAFileDeletedUnderTheStore()
    {
        QFETCH(Write, call);
        QFETCH(QString, location);
        QFETCH(bool, voucherFailed);
        StagingStore store;
        store.SaveVoucher(oddCompany, VoucherRec(), u"9"_s);
        // Clearing another company is done only so that voucher 9 is in the file before it is
        // removed.
        QVERIFY(cleared(store, otherCompany)); // commits what is staged
        // Removes the file while the store still has it open.
        QVERIFY(QFile::remove(m_env->programFile(QLatin1String(stagingFileName))));

        // The next call fails whether it writes, takes an id or clears.
        QVERIFY(!call(store, oddCompany));
        QCOMPARE(reportedErrors(*m_prompter), QStringList{reportedError(location, errDatabase)});
        QVERIFY(m_prompter->boxes().first().prompt.contains(u"deleted or moved"_s));
        // Only the write marks voucher 9 as failed; a failed take or clean-up belongs to no
        // voucher.
        QCOMPARE(store.stagingFailed(oddCompany, u"9"_s), voucherFailed);

        // The call after the failure makes the file anew and writes into it.
        store.SaveVoucher(oddCompany, VoucherRec(), u"2"_s);
        QCOMPARE(readRows(store, voucherTable, oddCompany, u"9"_s).size(), 0); // it went with the old file
        // Voucher 2 is in the new file.
        QCOMPARE(readRows(store, voucherTable, oddCompany, u"2"_s).size(), 1);
        QVERIFY(QFile::exists(m_env->programFile(QLatin1String(stagingFileName))));
        // Still one message box: the write into the new file reported nothing.
        QCOMPARE(m_prompter->boxes().size(), 1);
    }

    // Without its folder the file cannot be made: the first routine that needs it says so.
    void reportsAMissingProgramFolder()
    {
        // Removes the program folder with everything in it, so the staging file has nowhere to be
        // made.
        QVERIFY(QDir(m_env->programFolder()).removeRecursively());
        StagingStore store;
        // The first routine that needs the file fails with an empty id.
        QCOMPARE(store.TakeVchID(oddCompany), QString());
        QCOMPARE(reportedErrors(*m_prompter), QStringList{reportedError(locationTakeVchID, errDatabase)});
        // The message names the full path of the file that could not be made.
        QVERIFY(m_prompter->boxes().first().prompt.contains(m_env->programFile(QLatin1String(stagingFileName))));
    }

    // The tables a new file gets, statement for statement: a file an earlier run made holds the same texts, so
    // that its tables are kept as they stand rather than made anew.
    void makesTheTablesOfTheFile()
    {
        {
            // A store and a clean-up are enough to make the file with all its tables.
            StagingStore store;
            QVERIFY(cleared(store, oddCompany));
        }
        // The CREATE statements of the tables, one a line in the order they were made, are
        // compared with the golden text staging/tables.sql.
        testsupport::compareWithGolden(tablesOfStagingFile(m_env->programFile(QLatin1String(stagingFileName))),
                                       u"staging/tables.sql"_s);
    }

    // A table whose layout is not the one this program makes (an earlier build's, without the key, or another
    // program's view) is made anew, and what it held goes: the file is scratch. Tables that are the program's keep
    // their rows, and what acts on them (a trigger) is left as it is.
    void remakesTablesOfAnotherLayout()
    {
        // The file is made by a first store that also writes an Address row, which must survive
        // the store's next opening.
        const QString path = m_env->programFile(QLatin1String(stagingFileName));
        {
            StagingStore store;
            store.SaveAddress(oddCompany, u"kept"_s, u"1"_s, u"1"_s);
        }
        // LedgerEntry is replaced by a table without the store's value columns, holding two rows
        // with the same key, and Voucher by a view; a trigger is added on Address.
        runOnStagingFile(path,
                         {u"DROP TABLE LedgerEntry"_s,
                          u"CREATE TABLE LedgerEntry (CompanyName TEXT, FK_VchID TEXT, LdEID TEXT, LedgerName_ TEXT)"_s,
                          u"INSERT INTO LedgerEntry VALUES ('A', '1', '1', 'Earlier')"_s,
                          u"INSERT INTO LedgerEntry VALUES ('A', '1', '1', 'Earlier twice')"_s, u"DROP TABLE Voucher"_s,
                          u"CREATE VIEW Voucher AS SELECT 1 AS VchID"_s,
                          u"CREATE TRIGGER Counted AFTER INSERT ON Address BEGIN SELECT 1; END"_s});

        StagingStore store;
        // The clean-up of another company is the first call on the file, and makes the odd tables
        // anew.
        QVERIFY(cleared(store, otherCompany));
        // Writes every field of the entry, then the same key again with only a name.
        store.SaveLedgerEntry(oddCompany, namedLedgerEntry(), u"1"_s, u"1"_s);
        // Same key as the write before, so it replaces that row; the remade table has its key
        // again.
        store.SaveLedgerEntry(oddCompany, ledger(u"Later"_s), u"1"_s, u"1"_s);
        store.SaveVoucher(oddCompany, VoucherRec(), u"1"_s);
        // GSTClass_ is empty: the second write replaced the whole row, not just the ledger name.
        QCOMPARE(rowTexts(readRows(store, ledgerEntryTable, oddCompany, u"1"_s), {u"LedgerName_"_s, u"GSTClass_"_s}),
                 QStringList{u"LedgerName_=Later|GSTClass_="_s});
        // Voucher is a table again and takes a row.
        QCOMPARE(readRows(store, voucherTable, oddCompany, u"1"_s).size(), 1);
        // One row as another connection sees it: the two earlier rows went with the old table.
        QCOMPARE(rowsOnStagingFile(path, u"LedgerEntry"_s), 1);
        // Address was the program's own table and keeps the row written before.
        QCOMPARE(rowsOnStagingFile(path, u"Address"_s), 1);
        QVERIFY(m_prompter->boxes().isEmpty());
    }

    // A voucher waits while another program holds the file, the window's events running meanwhile (here, the
    // event that lets the file go), and is staged once the file is free.
    void waitsForAnotherWriter()
    {
        const QString path = m_env->programFile(QLatin1String(stagingFileName));
        {
            StagingStore store;
            // Makes the file and its tables before the other connection opens it.
            QVERIFY(cleared(store, oddCompany));
        }
        // Another connection takes the write lock and keeps it until commit().
        OtherWriter other(path);
        bool released = false;
        // Fires only if the event loop runs, so it can release the lock only while the store waits
        // and runs events.
        QTimer::singleShot(100, [&] {
            other.commit();
            released = true;
        });
        StagingStore store;
        // Waits for the lock and then takes the first id.
        QCOMPARE(store.TakeVchID(oddCompany), u"1"_s);
        // True here shows the take returned only after the timer released the file.
        QVERIFY(released);
        store.SaveVoucher(oddCompany, VoucherRec(), u"1"_s);
        // The voucher write after the wait reaches the file.
        QCOMPARE(readRows(store, voucherTable, oddCompany, u"1"_s).size(), 1);
        QVERIFY(m_prompter->boxes().isEmpty());
    }

    // A file held past the busy time-out fails the voucher, reported once with the file's name; the file is
    // tried again for the next.
    void failsWhenTheFileIsHeldPastTheTimeOut()
    {
        const QString path = m_env->programFile(QLatin1String(stagingFileName));
        StagingStore store;
        QVERIFY(cleared(store, oddCompany));
        // Takes id 1 without writing a voucher, so the counter stands at 1.
        QVERIFY(store.TakeVchID(oddCompany) == u"1"_s);
        QCOMPARE(readRows(store, voucherTable, oddCompany, u"1"_s).size(), 0);
        // A short busy time-out, so the wait below gives up quickly.
        setBusyTimeoutMs(150);
        {
            OtherWriter other(path);
            // The take cannot get the lock within 150 ms and returns an empty id.
            QCOMPARE(store.TakeVchID(oddCompany), QString());
            // The voucher is then written under the empty id and adds no second report.
            store.SaveVoucher(oddCompany, VoucherRec(), QString());
            QVERIFY(store.stagingFailed(oddCompany, QString()));
            // Releases the lock before the other connection is dropped at the end of the block.
            other.commit();
        }
        // The default time-out back for the next take.
        setBusyTimeoutMs(defaultBusyTimeoutMs);
        // One report only, located in TakeVchID.
        QCOMPARE(reportedErrors(*m_prompter), QStringList{reportedError(locationTakeVchID, errDatabase)});
        QVERIFY(m_prompter->boxes().first().prompt.contains(u"database is locked"_s));
        QVERIFY(m_prompter->boxes().first().prompt.contains(path));
        // 2 follows the 1 taken before: the timed-out take consumed no id.
        QCOMPARE(store.TakeVchID(oddCompany), u"2"_s);
    }

private:
    // Another program's connection to the file, holding its write lock from its making to commit().
    class OtherWriter
    {
    public:
        // Opens its own connection, named apart from the store's, and holds the write lock from
        // here on.
        explicit OtherWriter(const QString &path)
        {
            m_database = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"other writer"_s);
            m_database.setDatabaseName(path);
            QVERIFY(m_database.open());
            QSqlQuery query(m_database);
            // BEGIN IMMEDIATE takes the write lock at once, without waiting for the first write.
            QVERIFY(query.exec(u"BEGIN IMMEDIATE"_s));
            // A row with only its key columns, left uncommitted until commit().
            QVERIFY(query.exec(u"INSERT INTO Address (CompanyName, FK_VchID, AdID) VALUES ('Other', '1', '1')"_s));
        }
        // Closes the connection; without a commit, the open transaction with its row is not kept.
        ~OtherWriter()
        {
            m_database.close();
            // Drops the last handle to the connection before removeDatabase, which warns while any
            // QSqlDatabase still refers to the connection.
            m_database = QSqlDatabase();
            QSqlDatabase::removeDatabase(u"other writer"_s);
        }
        void commit()
        {
            QSqlQuery query(m_database);
            // Commits the Address row and releases the write lock, letting the store go on.
            QVERIFY(query.exec(u"COMMIT"_s));
        }

    private:
        QSqlDatabase m_database;
    };

    // A ledger entry whose every field holds its own name, so each value column's expected text is
    // its name less the underscore.
    static LedgerEntryRec namedLedgerEntry()
    {
        return LedgerEntryRec{.LedgerName = u"LedgerName"_s,
                              .GSTClass = u"GSTClass"_s,
                              .IsDeemedPositive = u"IsDeemedPositive"_s,
                              .LedgerFromItem = u"LedgerFromItem"_s,
                              .RemoveZeroEntries = u"RemoveZeroEntries"_s,
                              .IsPartyLedger = u"IsPartyLedger"_s,
                              .Amount = u"Amount"_s,
                              .TaxClassificationName = u"TaxClassificationName"_s,
                              .VATAssessableValue = u"VATAssessableValue"_s,
                              .BasicRateOfInvoiceTax = u"BasicRateOfInvoiceTax"_s,
                              .TDSPartyName = u"TDSPartyName"_s,
                              .Narration = u"Narration"_s};
    }
    // The same for inventory entries: each field holds its own name.
    static InventoryEntryRec namedInventoryEntry()
    {
        return InventoryEntryRec{.StockItemName = u"StockItemName"_s,
                                 .IsDeemedPositive = u"IsDeemedPositive"_s,
                                 .IsAutoNigate = u"IsAutoNigate"_s,
                                 .Rate = u"Rate"_s,
                                 .Amount = u"Amount"_s,
                                 .ActualQty = u"ActualQty"_s,
                                 .BilledQty = u"BilledQty"_s};
    }
    // Writes the bytes over whatever the file held; the file is closed when the QFile goes out of
    // scope.
    static void writeFile(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // The file's bytes, or an empty array when it cannot be opened.
    static QByteArray readFile(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

// Runs the tests with a QCoreApplication and no GUI, so timers and the event loop still work; the
// .moc include below is needed because the Q_OBJECT class lives in this .cpp file.
QTEST_GUILESS_MAIN(TestStagingStore)
#include "teststagingstore.moc"
