/*
 * Tests how header cells become column keys. loading::repeatedReadColumns and
 * loading::otherSeparator are checked directly against data rows. Every other case installs a
 * MemorySource, loads an import type through load(), and inspects the work grid, the source grid
 * and the prompter's boxes. init gives each test a fresh bed and window, and cleanup stops the
 * bed, so a test sees an earlier load only when it loads twice on purpose.
 */
#include "loaderprobe.h"
#include "support/testbed.h"

#include "errors/errortrap.h"
#include "grid/lookups.h"
#include "grid/sourcegrid.h"
#include "grid/workgrid.h"
#include "readers/sourceerror.h"
#include "run/importtypes.h"
#include "sources/databaseloader.h"
#include "sources/loadsteps.h"
#include "sources/sheetloader.h"
#include "sources/sourceconnection.h"
#include "support/headlesswindow.h"
#include "support/reportederrors.h"
#include "support/scriptedprompter.h"

#include <QTest>
#include <tuple>

using namespace sources;
using namespace loadertest;
using testsupport::HeadlessWindow;

namespace {

// A default Cell stands for an empty cell in the record lists; the fill-down rows below depend on
// it.
const Cell null;

// A voucher sheet's fields with the two columns that name DEBIT last but one and last.
QStringList fieldsWithTwoDebits()
{
    // The trailing blank makes "Debit " a tenth field matching "DEBIT" at index 7; the refusal
    // counts from 1, so indexes 7 and 9 become columns 8 and 10.
    return strings({"VchType", "VchDate", "VchNo", "SrNo", "RefNo", "Narration", "Ledger", "DEBIT", "Credit"}) +
           QStringList{QStringLiteral("Debit ")};
}

// Matched with contains() against the prompt in repeatedReadColumnRefusesTheLoad, so the column
// numbers and spellings must agree with fieldsWithTwoDebits exactly.
const QString twoDebits =
    QStringLiteral("Columns 8 \"DEBIT\" and 10 \"Debit \" both name the field DEBIT, and only one "
                   "column can be read for it: remove or rename the other.");

} // namespace

// A header cell names one column wherever the program looks it up, whatever blanks stand around its name; and a
// source that names a column its type reads twice is refused rather than loaded with the second column unread.
class TestColumnHeaders final : public testsupport::TestBed<HeadlessWindow>
{
    Q_OBJECT

private slots:
    void init()
    {
        startBed();
        // Each test gets a new window, so captions, keys and import types never carry over from
        // the previous test.
        m_window = std::make_unique<HeadlessWindow>();
        m_window->setSelectedSourceKey(ExcelSourceKey);
    }
    void cleanup() { stopBed(); }

    // fields are the header cells, keysRead the keys the type reads, and refusal the expected
    // message, empty when the header is accepted.
    void repeatedReadColumns_data()
    {
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QStringList>("keysRead");
        QTest::addColumn<QString>("refusal");
        const QStringList lines = strings({"LEDGER", "DEBIT", "CREDIT"});
        // "DEBIT" and "Debit " match each other, but with no key read there is nothing to refuse.
        QTest::newRow("no key read") << (QStringList{QStringLiteral("DEBIT"), QStringLiteral("Debit ")})
                                     << QStringList() << QString();
        QTest::newRow("each key once") << strings({"VchType", "Ledger", "Debit", "Credit"}) << lines << QString();
        // Case does not matter for matching, and the message names the key in capitals, counting
        // columns from 1.
        QTest::newRow("letter case") << strings({"Ledger", "DEBIT", "Credit", "debit"}) << lines
                                     << QStringLiteral("Columns 2 \"DEBIT\" and 4 \"debit\" both name the field "
                                                       "DEBIT, and only one column can be read for it: remove or "
                                                       "rename the other.");
        // Matching trims no-break and ideographic spaces as well, yet the message quotes each
        // header with its blanks kept.
        QTest::newRow("blanks of every kind")
            << QStringList{QStringLiteral("\u00a0Debit"), QStringLiteral("Ledger"), QStringLiteral(" DEBIT\u3000")}
            << lines
            << QStringLiteral("Columns 1 \"\u00a0Debit\" and 3 \" DEBIT\u3000\" both name the field DEBIT, and only "
                              "one column can be read for it: remove or rename the other.");
        // Three columns switch the wording from "both" and "the other" to "all" and "the others",
        // with the numbers joined by a comma and "and".
        QTest::newRow("three columns") << strings({"debit", "Ledger", "Debit", "DEBIT"}) << lines
                                       << QStringLiteral("Columns 1 \"debit\", 3 \"Debit\" and 4 \"DEBIT\" all name "
                                                         "the field DEBIT, and only one column can be read for it: "
                                                         "remove or rename the others.");
        // One sentence per key, ordered by each key's first column: CREDIT's first is column 1 and
        // DEBIT's is column 2, so CREDIT comes first even though lines lists DEBIT before CREDIT.
        QTest::newRow("two keys, in the order of their first columns")
            << strings({"Credit", "Debit", "DEBIT", "CREDIT"}) << lines
            << QStringLiteral("Columns 1 \"Credit\" and 4 \"CREDIT\" both name the field CREDIT, and only one column "
                              "can be read for it: remove or rename the other. Columns 2 \"Debit\" and 3 \"DEBIT\" "
                              "both name the field DEBIT, and only one column can be read for it: remove or rename "
                              "the other.");
        // REMARKS repeats but is not in keysRead, so nothing is refused.
        QTest::newRow("repeated but not read") << strings({"Remarks", "Debit", "REMARKS"}) << lines << QString();
        // The read key " debit" is itself trimmed and compared without case, so it still matches
        // both columns.
        QTest::newRow("a key as the type spells it")
            << strings({"Debit", "DEBIT"}) << QStringList{QStringLiteral(" debit")}
            << QStringLiteral("Columns 1 \"Debit\" and 2 \"DEBIT\" both name the field DEBIT, and only one column "
                              "can be read for it: remove or rename the other.");
        // Only blanks around a name are dropped; "Adj Amount" keeps its inner blank and so never
        // equals ADJAMOUNT.
        QTest::newRow("a blank inside names another field")
            << strings({"Adj Amount", "ADJAMOUNT"}) << strings({"ADJAMOUNT"}) << QString();
    }
    void repeatedReadColumns()
    {
        QFETCH(QStringList, fields);
        QFETCH(QStringList, keysRead);
        QFETCH(QString, refusal);
        QCOMPARE(loading::repeatedReadColumns(fields, keysRead), refusal);
    }

    // Every blank a number cell skips, around a header's name, leaves its column keyed by the name alone, in a sheet
    // and in a database table: a master type finds "<TAB>Name" as NAME.
    // A text file's header that names the type's columns only once split at tabs or at semicolons was written with
    // another separator; any header that names one of them as it stands, or names none split, is no such file.
    void otherSeparator_data()
    {
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QString>("separators");
        // One field holds all three names joined by semicolons, so it splits into columns the type
        // reads.
        QTest::newRow("semicolons") << strings({"NAME;PARENT;SUBLEDGER"}) << "semicolons";
        // Split at the tab, " Name" and "Parent " still match NAME and PARENT once trimmed and
        // compared without case.
        QTest::newRow("tabs, letter case and blanks") << strings({" Name\tParent "}) << "tabs";
        // The quotes around each part do not stop the split names from matching.
        QTest::newRow("quoted names") << strings({"\"NAME\";\"PARENT\""}) << "semicolons";
        // A second field beyond the first does not prevent the header from being recognized.
        QTest::newRow("record wider than the header") << strings({"NAME;PARENT", "F2"}) << "semicolons";
        // "NAME" already names a read column as it stands, so the semicolons in the third field
        // are not taken as a separator.
        QTest::newRow("commas") << strings({"NAME", "PARENT", "Notes;Remarks"}) << "";
        QTest::newRow("one column the type reads") << strings({"Name"}) << "";
        // Split at the semicolon this gives NOTES and REMARKS, neither of which the type reads.
        QTest::newRow("names the type does not read") << strings({"Notes;Remarks"}) << "";
        // With neither a tab nor a semicolon there is nothing to split.
        QTest::newRow("no separator") << strings({"NAME PARENT"}) << "";
    }
    void otherSeparator()
    {
        QFETCH(QStringList, fields);
        QFETCH(QString, separators);
        // The file name and the type's columns are fixed for every row; only the separator word in
        // the expected message varies.
        const QString why = loading::otherSeparator(QStringLiteral("LedgerGroups.csv"), fields,
                                                    strings({"NAME", "PARENT", "SUBLEDGER", "NAMEALIAS"}));
        // An empty separators value means otherSeparator must return an empty string.
        QCOMPARE(why, separators.isEmpty()
                          ? QString()
                          : QStringLiteral("The columns of 'LedgerGroups.csv' are separated by %1, so that its header "
                                           "reads as one column: Pelko reads text files whose columns are separated "
                                           "by commas.")
                                .arg(separators));
    }

    void everyBlankAroundAHeaderIsTrimmed_data()
    {
        QTest::addColumn<QString>("blank");
        QTest::addColumn<bool>("database");
        // Each pair gives a row-name fragment and the blank it tests, covering ASCII controls and
        // Unicode spaces.
        const QList<std::pair<const char *, QString>> blanks{
            {"tab", QStringLiteral("\t")},
            {"vertical tab", QStringLiteral("\v")},
            {"line break", QStringLiteral("\r\n")},
            {"form feed", QStringLiteral("\f")},
            {"next line", QString(QChar(0x85))},
            {"no-break space", QString(QChar(0xA0))},
            {"em space", QString(QChar(0x2003))},
            {"narrow no-break space", QString(QChar(0x202F))},
            {"line separator", QString(QChar(0x2028))},
            {"ideographic space", QString(QChar(0x3000))},
        };
        // Every blank yields two rows, one through the sheet loader and one through the database
        // loader.
        for (const auto &[name, blank] : blanks) {
            QTest::addRow("%s, sheet", name) << blank << false;
            QTest::addRow("%s, database table", name) << blank << true;
        }
    }
    void everyBlankAroundAHeaderIsTrimmed()
    {
        QFETCH(QString, blank);
        QFETCH(bool, database);
        // The blank goes before Name and twice after Parent, while Alias is prefixed with a
        // zero-width space as a control case.
        const QStringList fields{blank + QStringLiteral("Name"), QStringLiteral("Parent") + blank + blank,
                                 QChar(0x200B) + QStringLiteral("Alias")};
        MemorySource source;
        // The sheet's table carries the "$" suffix and the database's does not, yet both are
        // loaded as "LEDGERS".
        source.addTable(database ? QStringLiteral("LEDGERS") : QStringLiteral("Ledgers$"), fields,
                        {{"Cash", "Cash-in-hand", "Petty"}});
        load(QStringLiteral("LEDGERS"), database);

        const WorkGrid &grid = m_window->workGrid();
        // A zero-width space is no blank: it stays part of the name.
        QCOMPARE(keys(grid), QStringList({QStringLiteral("NAME"), QStringLiteral("PARENT"),
                                          QChar(0x200B) + QStringLiteral("ALIAS"), QString(ProcessStatusKey)}));
        // Only the first fields.size() captions are compared, because the work grid appends a
        // process-status column.
        QCOMPARE(captions(grid).mid(0, fields.size()), fields);
        QCOMPARE(column(grid, QStringLiteral("NAME")).first(), QStringLiteral("Cash"));
        // The source grid's lookup finds "Parent" at zero-based index 1 even though its header
        // ends in blanks.
        QCOMPARE(ColPos(m_window->sourceGrid(), QStringLiteral("Parent")), 1);
    }

    // Blanks around a header's name, a no-break or an ideographic space as well as a plain one, leave its column
    // keyed by the name alone: the voucher order, the fill-down, the synthesized ID and the work grid's keys all
    // find it. The captions show the headers as written.
    void headersWithBlanksNameTheirColumns()
    {
        // Four kinds of blank surround the names: no-break space, plain space, ideographic space
        // and narrow no-break space.
        const QStringList fields{QStringLiteral("\u00a0VchType"), QStringLiteral("VchDate "),
                                 QStringLiteral("VchNo"),         QStringLiteral(" SrNo"),
                                 QStringLiteral("RefNo"),         QStringLiteral("Narration"),
                                 QStringLiteral("Ledger\u3000"),  QStringLiteral("Debit\u202f")};
        MemorySource source;
        // The second and fourth records carry only SrNo and Ledger; their voucher cells must be
        // filled down from the line above.
        source.addTable(QStringLiteral("Transactions$"), fields,
                        {{"Receipt", "02/04/2024", 2, 1, "R-2", "Cash sale", "Cash", 250},
                         {null, null, null, 2, null, null, "Sales", null},
                         {"Payment", "01/04/2024", 1, 1, "CHQ-1", "Rent", "Rent", 100},
                         {null, null, null, 2, null, null, "Cash", null}});
        load(QStringLiteral("TRANSACTIONS"), false);

        const WorkGrid &grid = m_window->workGrid();
        QCOMPARE(m_prompter->boxes().size(), 0);
        // ID is synthesized after the source columns and before PROCESSSTATUS.
        QCOMPARE(keys(grid), strings({"VCHTYPE", "VCHDATE", "VCHNO", "SRNO", "REFNO", "NARRATION", "LEDGER", "DEBIT",
                                      "ID", "PROCESSSTATUS"}));
        QCOMPARE(captions(grid).mid(0, fields.size()), fields);
        // The Payment voucher, number 1 dated 01/04/2024, sorts before the Receipt, number 2 dated
        // 02/04/2024; the last two entries are blank rows after the data.
        QCOMPARE(column(grid, QStringLiteral("LEDGER")), strings({"Rent", "Cash", "Cash", "Sales", "", ""}));
        QCOMPARE(column(grid, QStringLiteral("VCHTYPE")),
                 strings({"Payment", "Payment", "Receipt", "Receipt", "", ""}));
        // The ID joins VchType, VchNo, VchDate and RefNo with hyphens, for example
        // Payment-1-01/04/2024-CHQ-1; the filled-down lines share it.
        QCOMPARE(column(grid, IdKey), strings({"Payment-1-01/04/2024-CHQ-1", "Payment-1-01/04/2024-CHQ-1",
                                               "Receipt-2-02/04/2024-R-2", "Receipt-2-02/04/2024-R-2", "", ""}));
        // Debit is at zero-based index 7 even though its header ends in a narrow no-break space.
        QCOMPARE(ColPos(m_window->sourceGrid(), QStringLiteral("Debit")), 7);
    }

    // Two columns that name one key read refuse the load, from a sheet and from a database table alike: the error
    // names both columns, and no row of the earlier load stays under the new type.
    void repeatedReadColumnRefusesTheLoad_data()
    {
        QTest::addColumn<bool>("database");
        QTest::addColumn<QString>("location");
        // The sheet and database loaders report the refusal under different location codes.
        QTest::newRow("sheet") << false << "F01-0002";
        QTest::newRow("database table") << true << "F01-0004";
    }
    void repeatedReadColumnRefusesTheLoad()
    {
        QFETCH(bool, database);
        QFETCH(QString, location);
        // DEBIT is among the keys read, so the later repeated DEBIT column must be refused.
        m_window->setColumnKeysRead(strings({"VCHTYPE", "VCHDATE", "VCHNO", "LEDGER", "DEBIT", "CREDIT"}));
        const QString table = database ? QStringLiteral("TRANSACTIONS") : QStringLiteral("Transactions$");
        {
            MemorySource source;
            source.addTable(table,
                            strings({"VchType", "VchDate", "VchNo", "SrNo", "RefNo", "Narration", "Ledger", "Debit"}),
                            {{"Payment", "01/04/2024", 1, 1, "CHQ-1", "Rent", "Rent", 100}});
            load(QStringLiteral("TRANSACTIONS"), database);
            QVERIFY(m_window->workGrid().rows() > 0);
        }

        MemorySource repeated;
        repeated.addTable(table, fieldsWithTwoDebits(),
                          {{"Payment", "01/04/2024", 1, 1, "CHQ-1", "Rent", "Rent", 100, null, 100}});
        load(QStringLiteral("TRANSACTIONS"), database);
        // Exactly one error is reported, as an open failure at the loader's location.
        QCOMPARE(testsupport::reportedErrors(*m_prompter),
                 QStringList{testsupport::reportedError(location, SourceErr::OpenFailed)});
        QVERIFY(m_prompter->boxes().constLast().prompt.contains(twoDebits));
        // Both counts must drop to zero, showing the refused load cleared the earlier rows.
        QCOMPARE(m_window->workGrid().columns(), 0);
        QCOMPARE(m_window->workGrid().rows(), 0);
    }

    // Columns that repeat a name the type does not read load as before: the first one holds the key.
    void repeatedColumnNotReadLoads()
    {
        m_window->setColumnKeysRead(strings({"LEDGER", "DEBIT", "CREDIT"}));
        MemorySource source;
        source.addTable(
            QStringLiteral("Transactions$"),
            strings({"VchType", "VchDate", "VchNo", "SrNo", "RefNo", "Narration", "Ledger", "Debit", "Remarks"}) +
                QStringList{QStringLiteral("REMARKS ")},
            {{"Payment", "01/04/2024", 1, 1, "CHQ-1", "Rent", "Rent", 100, "first", "second"}});
        load(QStringLiteral("TRANSACTIONS"), false);
        const WorkGrid &grid = m_window->workGrid();
        QCOMPARE(m_prompter->boxes().size(), 0);
        // Both REMARKS columns keep the same key.
        QCOMPARE(keys(grid).count(QStringLiteral("REMARKS")), 2);
        // Row 1 holds the first data row, and the lookup by key reaches the first REMARKS column.
        QCOMPARE(grid.text(1, QStringLiteral("REMARKS")), QStringLiteral("first"));
    }

    // A register reads the columns its map names besides the keys of its type; either named twice is refused,
    // and a column it reads neither way may repeat.
    void registerColumnsNamedTwice_data()
    {
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QStringList>("keysRead");
        QTest::addColumn<QString>("refusal");
        // keysRead is empty, so Sales is read only because the map names it.
        QTest::newRow("a column the map names")
            << strings({"VchType", "VchNo", "Ledger", "Sales", "SALES"}) << QStringList()
            << QStringLiteral("Columns 4 \"Sales\" and 5 \"SALES\" both name the field SALES, and only one column "
                              "can be read for it: remove or rename the other.");
        QTest::newRow("a key of the type")
            << strings({"VchType", "VchNo", "Ledger", "Sales", "LEDGER"}) << strings({"VCHTYPE", "LEDGER"})
            << QStringLiteral("Columns 3 \"Ledger\" and 5 \"LEDGER\" both name the field LEDGER, and only one column "
                              "can be read for it: remove or rename the other.");
        // MEMO repeats, but neither the map nor the keys read name it.
        QTest::newRow("neither") << strings({"VchType", "VchNo", "Ledger", "Sales", "Memo", "MEMO"})
                                 << strings({"VCHTYPE", "LEDGER"}) << QString();
    }
    void registerColumnsNamedTwice()
    {
        QFETCH(QStringList, fields);
        QFETCH(QStringList, keysRead);
        QFETCH(QString, refusal);
        m_window->setColumnKeysRead(keysRead);
        // The three leading cells fill VchType, VchNo and Ledger; each further field gets 100, so
        // six fields give three 100s.
        Record record{"Sales", 1, "Cash"};
        while (record.size() < fields.size())
            record.append(100);
        MemorySource source;
        source.addTable(QStringLiteral("SaleRegister$"), fields, {record});
        // The map table is the register's name plus "Map" before the "$", with one row mapping
        // Sales.
        source.addTable(QStringLiteral("SaleRegisterMap$"),
                        strings({"ColumnName", "LedgerName", "LedgerSign", "Order"}), {{"Sales", "Sales", "Cr", 1}});
        load(QStringLiteral("SALEREGISTER"), false);
        // An accepted load shows no box and ends its keys with PROCESSSTATUS.
        if (refusal.isEmpty()) {
            QCOMPARE(m_prompter->boxes().size(), 0);
            QCOMPARE(keys(m_window->workGrid()).last(), QString(ProcessStatusKey));
            return;
        }
        QCOMPARE(testsupport::reportedErrors(*m_prompter),
                 QStringList{testsupport::reportedError("F01-0002", SourceErr::OpenFailed)});
        QVERIFY(m_prompter->boxes().constLast().prompt.contains(refusal));
        QCOMPARE(m_window->workGrid().columns(), 0);
    }

private:
    // Loads the import type from the memory source installed, as a workbook sheet or as an Access table.
    void load(const QString &listText, bool database)
    {
        // The type text and the source path are set before the loader runs, which reads them from
        // the window.
        m_window->setImportTypeText(listText);
        SourceSession session;
        if (database) {
            m_window->setSourceText(SourceBox::txtMdbPath, QStringLiteral("memory.mdb"));
            // Both branches pass the type name with its blanks removed; the results are ignored
            // because the tests check the window's state instead.
            std::ignore = LoadAccessData(*m_window, removeBlanks(listText), QString(), QString(), session);
        } else {
            m_window->setSourceText(SourceBox::txtFilePath, QStringLiteral("memory.xls"));
            std::ignore = LoadExcelData(*m_window, removeBlanks(listText), session);
        }
    }
};

// Runs the tests without a GUI application, which the headless window makes possible.
QTEST_GUILESS_MAIN(TestColumnHeaders)
#include "testcolumnheaders.moc"
