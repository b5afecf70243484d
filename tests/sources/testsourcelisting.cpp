#include "biffwriter.h"
#include "loaderprobe.h"
#include "support/testbed.h"

#include "errors/errorreport.h"
#include "errors/errortrap.h"
#include "grid/workgrid.h"
#include "platform/system.h"
#include "run/importtypes.h"
#include "sources/sourcelisting.h"
#include "support/headlesswindow.h"
#include "support/odbctestsource.h"
#include "support/reportederrors.h"
#include "support/scriptedprompter.h"
#include "support/testenvironment.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>

using namespace sources;
using namespace loadertest;
using testsupport::HeadlessWindow;
using testsupport::ScriptedPrompter;
using testsupport::TestEnvironment;

namespace {

const QString placeholder = SelectImportTypeText;

QStringList withPlaceholder(std::initializer_list<const char *> entries)
{
    return QStringList{placeholder} + strings(entries);
}

// The fields and record of each table of the tests of names that end in "$": a register, its map, or a table of
// ledgers whose one record names the table it is in.
struct TableContent
{
    QStringList fields;
    QStringList record;
};

TableContent contentOf(const QString &table)
{
    if (table.contains(QLatin1String("Map")))
        return {strings({"ColumnName", "LedgerName", "LedgerSign", "Order"}), strings({"Sales", "Sales", "Cr", "1"})};
    if (table.startsWith(QLatin1String("SaleRegister")))
        return {strings({"VchType", "VchNo", "Ledger", "Sales"}), strings({"Sales", "1", "Cash", "100"})};
    return {strings({"Name"}), QStringList{table}};
}

// A copy of the .mdb sample whose one table, DateTest, is named LEDGERS$ instead: the catalog keeps the name in
// UTF-16, and it has the same length.
QString ledgersDollarDatabase(const QTemporaryDir &dir)
{
    QFile original(QStringLiteral(PELKO_SHARED_FIXTURES "/access/DateTestDatabase.mdb"));
    if (!original.open(QIODevice::ReadOnly))
        return QString();
    QByteArray bytes = original.readAll();
    const auto utf16 = [](const char *text) {
        const QString name = QString::fromLatin1(text);
        return QByteArray(reinterpret_cast<const char *>(name.utf16()), name.size() * 2);
    };
    bytes.replace(utf16("DateTest"), utf16("LEDGERS$"));
    const QString path = dir.filePath(QStringLiteral("Ledgers.mdb"));
    QFile copy(path);
    if (!copy.open(QIODevice::WriteOnly) || copy.write(bytes) != bytes.size())
        return QString();
    return path;
}

const QStringList mastersEntries =
    withPlaceholder({"LEDGER GROUPS", "LEDGERS", "UNITS", "GODOWNS", "STOCK GROUPS", "STOCK CATEGORIES", "STOCK ITEMS",
                     "COST CATEGORIES", "COST CENTRES"});

} // namespace

class TestSourceListing final : public testsupport::TestBed<HeadlessWindow>
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The driver manager reads its configuration once, so the data source is set up before any ODBC call.
        m_odbc = std::make_unique<testsupport::OdbcTestSource>(QStringLiteral("Pelko Listing Source"));
        if (m_odbc->isValid()) {
            const QString failure =
                m_odbc->execute({QStringLiteral("CREATE TABLE Ledgers (Name TEXT, Parent TEXT)"),
                                 QStringLiteral("INSERT INTO Ledgers VALUES ('Cash', 'Cash-in-hand')"),
                                 QStringLiteral("CREATE TABLE \"Stock Items\" (Name TEXT)"),
                                 QStringLiteral("CREATE TABLE Misc (X TEXT)"),
                                 QStringLiteral("CREATE VIEW Units AS SELECT Name FROM \"Stock Items\"")});
            QVERIFY2(failure.isEmpty(), qPrintable(failure));
        }
    }
    void cleanupTestCase() { m_odbc.reset(); }

    void init()
    {
        startBed();
        m_window = std::make_unique<HeadlessWindow>();
        m_window->setSelectedSourceKey(ExcelSourceKey);
        resetImportTypeList(*m_window);
    }
    void cleanup()
    {
        platform::setStopRequested(false);
        stopBed();
    }

    // Browsing to a workbook lists its sheets that are import types, in workbook order, with the placeholder
    // selected; the dialog asks for a workbook and starts with a blank file name.
    void browsesToWorkbook()
    {
        m_prompter->chooseFile(fixture(QStringLiteral("masters.xls")));
        cmdFilePath_Click(*m_window);
        QCOMPARE(m_window->importTypeEntries(), mastersEntries);
        QCOMPARE(m_window->importTypeText(), placeholder);
        QCOMPARE(m_window->sourceText(SourceBox::txtFilePath), fixture(QStringLiteral("masters.xls")));

        QCOMPARE(m_prompter->fileDialogs().size(), 1);
        const platform::FileOpenRequest request = m_prompter->fileDialogs().first();
        QCOMPARE(request.defaultExt, QStringLiteral(".xls"));
        QCOMPARE(request.fileName, QStringLiteral(" "));
        QCOMPARE(request.filter, QStringLiteral("Microsoft Excel (*.xls)|*.xls| All Files (*.*)|*.*"));
        QCOMPARE(request.flags, 3);
    }

    // A second workbook chooses the previous import type again when it has it, and loads it from there;
    // otherwise the placeholder stays selected and the grid is empty: none of the first workbook's rows stay.
    void secondWorkbookChoosesPreviousTypeAgain()
    {
        m_window->setSourceText(SourceBox::txtFilePath, fixture(QStringLiteral("masters.xls")));
        txtFilePath_Validate(*m_window);
        QVERIFY(m_window->selectImportType(QStringLiteral("units")));
        QCOMPARE(m_window->importTypeText(), QStringLiteral("UNITS"));
        QCOMPARE(column(m_window->workGrid(), QStringLiteral("NAME")).first(), QStringLiteral("Nos"));

        // values.xls has a Units sheet with its header only.
        m_prompter->chooseFile(fixture(QStringLiteral("values.xls")));
        cmdFilePath_Click(*m_window);
        QCOMPARE(m_window->importTypeEntries(), withPlaceholder({"UNITS"}));
        QCOMPARE(m_window->importTypeText(), QStringLiteral("UNITS"));
        QCOMPARE(m_window->workGrid().rows(), 2);

        m_prompter->chooseFile(fixture(QStringLiteral("transactions.xls")));
        cmdFilePath_Click(*m_window);
        QCOMPARE(m_window->importTypeEntries(), withPlaceholder({"TRANSACTIONS"}));
        QCOMPARE(m_window->importTypeText(), placeholder);
        QCOMPARE(m_window->workGrid().columns(), 0);
    }

    // Text files add their keyword to the list one by one. An entry, chosen again after a listing or by hand,
    // loads from the file the path box names then: a file that holds another import type, or none, takes the
    // choice back to the placeholder and empties the grid. A name that is no import type adds nothing.
    void textFileEntriesLoadFromThePathBox()
    {
        m_window->setSourceText(SourceBox::txtFilePath, fixture(QStringLiteral("text/Ledgers.csv")));
        txtFilePath_Validate(*m_window);
        QVERIFY(m_window->selectImportType(QStringLiteral("LEDGERS")));
        QCOMPARE(column(m_window->workGrid(), QStringLiteral("NAME")).first(), QStringLiteral("Sharma Traders"));

        m_window->setSourceText(SourceBox::txtFilePath, fixture(QStringLiteral("text/Units.csv")));
        txtFilePath_Validate(*m_window);
        QCOMPARE(m_window->importTypeEntries(), withPlaceholder({"LEDGERS", "UNITS"}));
        QCOMPARE(m_window->importTypeText(), placeholder);
        QCOMPARE(m_window->workGrid().columns(), 0);
        QVERIFY(m_window->selectImportType(QStringLiteral("UNITS")));
        QCOMPARE(column(m_window->workGrid(), QStringLiteral("ORIGINALNAME")).first(), QString::fromUtf8("Mètre"));

        m_window->setSourceText(SourceBox::txtFilePath, fixture(QStringLiteral("text/readme.txt")));
        txtFilePath_Validate(*m_window);
        QCOMPARE(m_window->importTypeEntries(), withPlaceholder({"LEDGERS", "UNITS"}));
        QCOMPARE(m_window->importTypeText(), placeholder);
        QCOMPARE(m_window->workGrid().columns(), 0);
        m_window->chooseImportTypeAt(1);
        QCOMPARE(m_window->importTypeText(), placeholder);
        QCOMPARE(m_window->workGrid().columns(), 0);
        QCOMPARE(m_prompter->boxes().size(), 0);

        // The same file twice lists its keyword twice; the earlier entry loads the file now named as well.
        m_window->setSourceText(SourceBox::txtFilePath, fixture(QStringLiteral("text/Units.csv")));
        txtFilePath_Validate(*m_window);
        QCOMPARE(m_window->importTypeEntries(), withPlaceholder({"LEDGERS", "UNITS", "UNITS"}));
        m_window->chooseImportTypeAt(2);
        QCOMPARE(column(m_window->workGrid(), QStringLiteral("ORIGINALNAME")).first(), QString::fromUtf8("Mètre"));
    }

    // A text file's keyword joins a workbook's entries. The previous choice, chosen again, picks the workbook's
    // equal entry and reads it from the text file now named, not from the workbook; the workbook's other entries
    // find nothing there.
    void workbookEntriesLoadFromThePathBox()
    {
        m_window->setSourceText(SourceBox::txtFilePath, fixture(QStringLiteral("masters.xls")));
        txtFilePath_Validate(*m_window);
        QVERIFY(m_window->selectImportType(QStringLiteral("UNITS")));
        QCOMPARE(column(m_window->workGrid(), QStringLiteral("NAME")).first(), QStringLiteral("Nos"));

        m_window->setSourceText(SourceBox::txtFilePath, fixture(QStringLiteral("text/Units.csv")));
        txtFilePath_Validate(*m_window);
        QCOMPARE(m_window->importTypeEntries(), mastersEntries + strings({"UNITS"}));
        QCOMPARE(m_window->selectedImportTypeIndex(), mastersEntries.indexOf(QStringLiteral("UNITS")));
        QCOMPARE(column(m_window->workGrid(), QStringLiteral("NAME")).first(), QStringLiteral("Mtr"));

        QVERIFY(m_window->selectImportType(QStringLiteral("LEDGERS")));
        QCOMPARE(m_window->importTypeText(), placeholder);
        QCOMPARE(m_window->workGrid().columns(), 0);
        QCOMPARE(m_prompter->boxes().size(), 0);
    }

    // A workbook is read by what it holds: an Excel 97-2003 workbook named as a newer format lists and loads as
    // under its own name.
    void workbookNamedAsAnotherFormatIsRead_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::newRow("xlsx") << "Masters.xlsx";
        QTest::newRow("ods") << "Masters.ods";
    }
    void workbookNamedAsAnotherFormatIsRead()
    {
        QFETCH(QString, fileName);
        QTemporaryDir dir;
        const QString path = dir.filePath(fileName);
        QVERIFY(QFile::copy(fixture(QStringLiteral("masters.xls")), path));
        m_window->setSourceText(SourceBox::txtFilePath, path);
        txtFilePath_Validate(*m_window);
        QCOMPARE(m_window->importTypeEntries(), mastersEntries);
        QVERIFY(m_window->selectImportType(QStringLiteral("UNITS")));
        QCOMPARE(column(m_window->workGrid(), QStringLiteral("NAME")).first(), QStringLiteral("Nos"));
        QCOMPARE(m_prompter->boxes().size(), 0);
    }

    // Paths the workbook listing passes over: another ending lists nothing and chooses the previous choice
    // again; a missing file changes nothing while no import type is chosen.
    void pathsThatListNothing_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<bool>("create");
        QTest::newRow("xls followed by a blank") << "Book.xls " << true;
        QTest::newRow("missing csv") << "Ledgers.csv" << false;
    }
    void pathsThatListNothing()
    {
        QFETCH(QString, fileName);
        QFETCH(bool, create);
        QTemporaryDir dir;
        const QString path = dir.filePath(fileName);
        if (create) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        m_window->addImportType(QStringLiteral("UNITS"));
        const int choices = m_window->importTypeChoiceCount();
        m_window->setSourceText(SourceBox::txtFilePath, path);
        txtFilePath_Validate(*m_window);
        QCOMPARE(m_window->importTypeEntries(), withPlaceholder({"UNITS"}));
        QCOMPARE(m_window->importTypeText(), placeholder);
        QCOMPARE(m_window->importTypeChoiceCount(), choices + (create ? 1 : 0));
        QCOMPARE(m_prompter->boxes().size(), 0);
    }

    // A path to no file holds nothing of the type chosen: the placeholder is chosen and the grid emptied, and the
    // entries stay. So does a path to a workbook of another format, which is refused with the reason the same
    // file named .xls gives; an entry chosen by hand meets the same refusal.
    void pathsThatHoldNothingOfTheChoice_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        const QString newer =
            QStringLiteral("is an Excel 2007 or later workbook; save it as an Excel 97-2003 workbook (.xls).");
        QTest::newRow("missing csv") << "Units.csv" << QByteArray() << QString();
        QTest::newRow("missing xlsx") << "Book.xlsx" << QByteArray() << QString();
        QTest::newRow("xlsx") << "Book.xlsx" << biffwriter::xlsxWorkbook() << newer;
        QTest::newRow("xlsm") << "Book.xlsm" << biffwriter::xlsxWorkbook() << newer;
        QTest::newRow("ods") << "Book.ods" << biffwriter::odsSpreadsheet()
                             << "is an OpenDocument spreadsheet; save it as an Excel 97-2003 workbook (.xls).";
    }
    void pathsThatHoldNothingOfTheChoice()
    {
        QFETCH(QString, fileName);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString path = dir.filePath(fileName);
        if (!bytes.isEmpty())
            QVERIFY(biffwriter::writeFile(path, bytes));
        m_window->setSourceText(SourceBox::txtFilePath, fixture(QStringLiteral("masters.xls")));
        txtFilePath_Validate(*m_window);
        QVERIFY(m_window->selectImportType(QStringLiteral("UNITS")));

        m_window->setSourceText(SourceBox::txtFilePath, path);
        txtFilePath_Validate(*m_window);
        const QString refusal =
            QStringLiteral("External table is not in the expected format: '") + path + QStringLiteral("' ") + reason;
        QCOMPARE(testsupport::reportedLocations(*m_prompter),
                 reason.isEmpty() ? QStringList() : QStringList{QStringLiteral("F01-0003")});
        if (!reason.isEmpty())
            QVERIFY(m_prompter->boxes().constLast().prompt.contains(refusal));
        QCOMPARE(m_window->importTypeEntries(), mastersEntries);
        QCOMPARE(m_window->importTypeText(), placeholder);
        QCOMPARE(m_window->workGrid().columns(), 0);

        if (reason.isEmpty())
            return;
        m_prompter->clear();
        QVERIFY(m_window->selectImportType(QStringLiteral("UNITS")));
        QCOMPARE(testsupport::reportedLocations(*m_prompter), QStringList{QStringLiteral("F01-0002")});
        QVERIFY(m_prompter->boxes().constLast().prompt.contains(refusal));
        QCOMPARE(m_window->importTypeText(), placeholder);
        QCOMPARE(m_window->workGrid().columns(), 0);
    }

    // The list reset of the handlers: a cancelled workbook dialog, or a typed path that is blank or names a missing
    // workbook or database, also empties the work grid; a cancelled database dialog (the box still names the
    // database) or an empty data source name leaves it.
    void listReset_data()
    {
        QTest::addColumn<int>("handler");
        QTest::addColumn<bool>("gridEmptied");
        QTest::newRow("workbook dialog cancelled") << 0 << true;
        QTest::newRow("database dialog cancelled") << 1 << false;
        QTest::newRow("no data source name") << 2 << false;
        QTest::newRow("missing workbook typed") << 3 << true;
        QTest::newRow("missing database typed") << 4 << true;
        QTest::newRow("blank workbook path") << 5 << true;
    }
    void listReset()
    {
        QFETCH(int, handler);
        QFETCH(bool, gridEmptied);
        m_window->setSourceText(SourceBox::txtFilePath, fixture(QStringLiteral("masters.xls")));
        txtFilePath_Validate(*m_window);
        QVERIFY(m_window->selectImportType(QStringLiteral("GODOWNS")));
        const int columns = m_window->workGrid().columns();

        switch (handler) {
        case 0:
            m_prompter->cancelFileDialog();
            cmdFilePath_Click(*m_window);
            break;
        case 1:
            m_prompter->cancelFileDialog();
            cmdMdbPath_Click(*m_window);
            QCOMPARE(m_prompter->fileDialogs().first().filter,
                     QStringLiteral("Microsoft Access (*.mdb)|*.mdb| All Files (*.*)|*.*"));
            QCOMPARE(m_prompter->fileDialogs().first().defaultExt, QStringLiteral(".mdb"));
            break;
        case 2:
            m_window->setSourceText(SourceBox::txtODBCPath, QStringLiteral("   "));
            cmdODBCPath_Click(*m_window);
            break;
        case 3:
            m_window->setSourceText(SourceBox::txtFilePath, QStringLiteral("/no/such/folder/Book.XLS"));
            txtFilePath_Validate(*m_window);
            break;
        case 4:
            m_window->setSourceText(SourceBox::txtMdbPath, QStringLiteral("/no/such/folder/Book.mdb"));
            txtMdbPath_Validate(*m_window);
            break;
        case 5:
            m_window->setSourceText(SourceBox::txtFilePath, QStringLiteral("  "));
            txtFilePath_Validate(*m_window);
            break;
        }
        QCOMPARE(m_window->importTypeEntries(), QStringList{placeholder});
        QCOMPARE(m_window->importTypeText(), placeholder);
        QCOMPARE(m_window->workGrid().columns(), gridEmptied ? 0 : columns);
        QCOMPARE(m_window->sourceText(SourceBox::txtFilePath).isEmpty(), false);
    }

    // A list builder given a blank source removes every entry, the placeholder too, and empties the work grid.
    void blankSourceEmptiesListAndGrid_data()
    {
        QTest::addColumn<int>("builder");
        QTest::newRow("workbook") << 0;
        QTest::newRow("database") << 1;
        QTest::newRow("data source") << 2;
    }
    void blankSourceEmptiesListAndGrid()
    {
        QFETCH(int, builder);
        m_window->setSourceText(SourceBox::txtFilePath, fixture(QStringLiteral("masters.xls")));
        txtFilePath_Validate(*m_window);
        QVERIFY(m_window->selectImportType(QStringLiteral("UNITS")));
        // A blank source is nothing to list, and no failure.
        if (builder == 0)
            QVERIFY(LoadExcelSheets(*m_window, QStringLiteral(" ")).succeeded());
        else if (builder == 1)
            QVERIFY(LoadAccessTables(*m_window, QString(), QString(), QString()).succeeded());
        else
            QVERIFY(LoadODBCTables(*m_window, QStringLiteral("  "), QString(), QString()).succeeded());
        QCOMPARE(m_window->importTypeEntries(), QStringList());
        QCOMPARE(m_window->importTypeText(), QString());
        QCOMPARE(m_window->workGrid().columns(), 0);
        QCOMPARE(m_window->workGrid().rows(), 0);
    }

    // A file that is no workbook fails in the open: the error report names the listing, and the list holds
    // only the placeholder, not selected.
    void unreadableWorkbook()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("notes.xls"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("Just some notes, no workbook.\n");
        file.close();

        m_window->setSourceText(SourceBox::txtFilePath, path);
        txtFilePath_Validate(*m_window);
        QCOMPARE(testsupport::reportedLocations(*m_prompter), QStringList{QStringLiteral("F01-0003")});
        QCOMPARE(testsupport::loggedLocations(m_env->readProgramFile(QString::fromLatin1(errors::errorLogName))),
                 QStringList{QStringLiteral("F01-0003")});
        QCOMPARE(m_window->importTypeEntries(), QStringList{placeholder});
        QCOMPARE(m_window->importTypeText(), QString());
    }

    // An Access listing: the database password goes to the open as typed, a password of one blank included,
    // and the previous choice is chosen again for every equal entry.
    void accessListing()
    {
        MemorySource source;
        source.addTable(QStringLiteral("Units"), strings({"Name"}), {{"Nos"}});
        source.addTable(QStringLiteral("MSysObjects"), strings({"Id"}));
        source.addTable(QStringLiteral("UNITS"), strings({"Name"}), {{"Kg"}});
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Masters.mdb"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();

        m_window->setSelectedSourceKey(AccessSourceKey);
        m_window->setImportTypeText(QStringLiteral("UNITS"));
        const int choices = m_window->importTypeChoiceCount();

        m_prompter->chooseFile(path);
        m_window->setSourceText(SourceBox::txtMDBPass, QStringLiteral(" "));
        cmdMdbPath_Click(*m_window);
        QCOMPARE(m_window->sourceText(SourceBox::txtMdbPath), path);
        QCOMPARE(m_window->importTypeEntries(), withPlaceholder({"UNITS", "UNITS"}));
        QCOMPARE(m_window->importTypeText(), QStringLiteral("UNITS"));
        QCOMPARE(m_window->importTypeChoiceCount(), choices + 3); // the placeholder, then each equal entry
        QCOMPARE(source.connections().first().kind, SourceKind::Access);
        QCOMPARE(source.connections().first().location, path);
        QCOMPARE(source.connections().first().password, QStringLiteral(" "));
        QCOMPARE(source.readTables(), strings({"Units", "Units"}));
    }

    // The Access samples list no import type: the placeholder alone, selected.
    void accessSampleListsNothing()
    {
        const QString path = QStringLiteral(PELKO_SHARED_FIXTURES "/access/ASampleDatabase.accdb");
        if (!QFileInfo::exists(path))
            QSKIP("The Access sample databases are not there.");
        m_window->setSourceText(SourceBox::txtMdbPath, path);
        txtMdbPath_Validate(*m_window);
        QCOMPARE(m_window->importTypeEntries(), QStringList{placeholder});
        QCOMPARE(m_window->importTypeText(), placeholder);
        QCOMPARE(m_prompter->boxes().size(), 0);
    }

    // An ODBC listing maps tables and views alike and leaves the placeholder selected, even when the previous
    // choice is listed again.
    void odbcListing()
    {
        if (!m_odbc->isValid())
            QSKIP("The SQLite ODBC driver is not installed.");
        m_window->setSelectedSourceKey(OdbcSourceKey);
        m_window->setSourceText(SourceBox::txtODBCPath, m_odbc->dataSourceName());
        cmdODBCPath_Click(*m_window);
        QCOMPARE(m_window->importTypeEntries().size(), 4);
        QVERIFY(m_window->importTypeEntries().contains(QStringLiteral("STOCK ITEMS")));
        QCOMPARE(m_window->importTypeEntries().last(), QStringLiteral("UNITS"));
        QVERIFY(m_window->selectImportType(QStringLiteral("LEDGERS")));
        QCOMPARE(column(m_window->workGrid(), QStringLiteral("NAME")).first(), QStringLiteral("Cash"));

        cmdODBCPath_Click(*m_window);
        QCOMPARE(m_window->importTypeText(), placeholder);
        QCOMPARE(m_prompter->boxes().size(), 0);

        m_window->setSourceText(SourceBox::txtODBCPath, QStringLiteral("No Such Source"));
        cmdODBCPath_Click(*m_window);
        QCOMPARE(testsupport::reportedLocations(*m_prompter), QStringList{QStringLiteral("F01-0007")});
        QCOMPARE(testsupport::loggedLocations(m_env->readProgramFile(QString::fromLatin1(errors::errorLogName))),
                 QStringList{QStringLiteral("F01-0007")});
        QCOMPARE(m_window->importTypeEntries(), QStringList{placeholder});
    }

    // A sheet or table whose name ends in "$" (Excel sheets come through a driver named so: "Ledgers$") is listed
    // under its import type and loads from itself; where a source holds "Ledgers" and "Ledgers$", each entry loads
    // the table it was listed for. A register named so finds its map with "Map" before the "$".
    void tablesNamedWithADollarLoad_data()
    {
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QString>("entry");
        // The tables the source holds besides its own; for the Access row, the sample's table renamed LEDGERS$.
        QTest::addColumn<QStringList>("tables");
        // The first cell of the first column each entry loads, in the order of the entries.
        QTest::addColumn<QStringList>("loaded");
        const QString excel = ExcelSourceKey;
        const QString odbc = OdbcSourceKey;
        QTest::newRow("sheet Ledgers$") << excel << "LEDGERS" << strings({"Ledgers$"}) << strings({"Ledgers$"});
        QTest::newRow("sheets Ledgers$ and Ledgers")
            << excel << "LEDGERS" << strings({"Ledgers$", "Ledgers"}) << strings({"Ledgers$", "Ledgers"});
        QTest::newRow("sheets Ledgers and LEDGERS$$")
            << excel << "LEDGERS" << strings({"Ledgers", "LEDGERS$$"}) << strings({"Ledgers", "LEDGERS$$"});
        QTest::newRow("sheet Ledg$ers") << excel << "LEDGERS" << strings({"Ledg$ers"}) << strings({"Ledg$ers"});
        QTest::newRow("sheet Stock Items$")
            << excel << "STOCK ITEMS" << strings({"Stock Items$"}) << strings({"Stock Items$"});
        QTest::newRow("register sheets SaleRegister$ and SaleRegisterMap$")
            << excel << "SALEREGISTER" << strings({"SaleRegister$", "SaleRegisterMap$"}) << strings({"Sales"});
        QTest::newRow("register sheets without $")
            << excel << "SALEREGISTER" << strings({"SaleRegister", "SaleRegisterMap"}) << strings({"Sales"});
        // The data source holds a table Ledgers of its own, whose one record is Cash.
        QTest::newRow("ODBC tables Ledgers and Ledgers$")
            << odbc << "LEDGERS" << strings({"Ledgers$"}) << strings({"Cash", "Ledgers$"});
        QTest::newRow("ODBC register SaleRegister$")
            << odbc << "SALEREGISTER" << strings({"SaleRegister$", "SaleRegisterMap$"}) << strings({"Sales"});
        QTest::newRow("Access table LEDGERS$")
            << QString(AccessSourceKey) << "LEDGERS" << QStringList() << strings({"1"});
    }
    void tablesNamedWithADollarLoad()
    {
        QFETCH(QString, tab);
        QFETCH(QString, entry);
        QFETCH(QStringList, tables);
        QFETCH(QStringList, loaded);
        QTemporaryDir dir;
        m_window->setSelectedSourceKey(tab);
        // Tables added to the data source are dropped again, for the other tests that list it.
        QStringList drops;
        const auto dropTables = qScopeGuard([&] {
            if (!drops.isEmpty())
                m_odbc->execute(drops);
        });
        if (tab == ExcelSourceKey) {
            biffwriter::Workbook book;
            for (const QString &table : std::as_const(tables)) {
                const TableContent content = contentOf(table);
                biffwriter::Sheet &sheet = book.addSheet(table);
                for (int column = 0; column < content.fields.size(); ++column)
                    sheet.label(0, column, content.fields.at(column)).label(1, column, content.record.at(column));
            }
            const QString path = dir.filePath(QStringLiteral("Book.xls"));
            QVERIFY(book.save(path));
            m_window->setSourceText(SourceBox::txtFilePath, path);
            txtFilePath_Validate(*m_window);
        } else if (tab == OdbcSourceKey) {
            if (!m_odbc->isValid())
                QSKIP("The SQLite ODBC driver is not installed.");
            QStringList statements;
            for (const QString &table : std::as_const(tables)) {
                const TableContent content = contentOf(table);
                const QString quoted = QLatin1Char('"') + table + QLatin1Char('"');
                statements << QStringLiteral("CREATE TABLE %1 (\"%2\" TEXT)")
                                  .arg(quoted, content.fields.join(QLatin1String("\" TEXT, \"")))
                           << QStringLiteral("INSERT INTO %1 VALUES ('%2')")
                                  .arg(quoted, content.record.join(QLatin1String("', '")));
                drops << QStringLiteral("DROP TABLE ") + quoted;
            }
            const QString failure = m_odbc->execute(statements);
            QVERIFY2(failure.isEmpty(), qPrintable(failure));
            m_window->setSourceText(SourceBox::txtODBCPath, m_odbc->dataSourceName());
            cmdODBCPath_Click(*m_window);
        } else {
            const QString path = ledgersDollarDatabase(dir);
            if (path.isEmpty())
                QSKIP("The Access sample databases are not there.");
            m_window->setSourceText(SourceBox::txtMdbPath, path);
            txtMdbPath_Validate(*m_window);
        }

        QStringList found;
        const QStringList entries = m_window->importTypeEntries();
        for (int index = 0; index < entries.size(); ++index) {
            if (entries.at(index) != entry)
                continue;
            m_window->chooseImportTypeAt(index);
            const WorkGrid &grid = m_window->workGrid();
            found << (grid.columns() > 0 ? column(grid, keys(grid).first()).first() : QStringLiteral("nothing"));
        }
        // The order a data source lists its tables in is the driver's.
        if (tab == OdbcSourceKey)
            found.sort();
        QCOMPARE(found, loaded);
        QCOMPARE(m_prompter->boxes().size(), 0);
    }

    // A listing told to stop, by the workbook reader as it opens the workbook or by a reader that waits for its
    // source's tables, ends without an error: no box, no log entry, no error counted. The list holds the
    // placeholder alone, unselected, as after a listing that failed there, and the previous choice is not made
    // again.
    void stopEndsTheListingQuietly_data()
    {
        QTest::addColumn<QString>("tab");
        QTest::newRow("workbook") << QString(ExcelSourceKey);
        QTest::newRow("Access database") << QString(AccessSourceKey);
        QTest::newRow("ODBC data source") << QString(OdbcSourceKey);
    }
    void stopEndsTheListingQuietly()
    {
        QFETCH(QString, tab);
        QTemporaryDir dir;
        const QString database = dir.filePath(QStringLiteral("Masters.mdb"));
        QFile file(database);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        std::optional<MemorySource> source;
        if (tab != ExcelSourceKey) {
            source.emplace();
            source->addTable(QStringLiteral("Ledgers"), strings({"Name"}), {{"Cash"}});
            source->waitForRecords(true);
        }
        m_window->setSelectedSourceKey(tab);
        m_window->setImportTypeText(QStringLiteral("LEDGERS"));
        const int choices = m_window->importTypeChoiceCount();
        const errors::ErrorCount errorsReported;

        platform::setStopRequested(true);
        if (tab == ExcelSourceKey) {
            m_window->setSourceText(SourceBox::txtFilePath, fixture(QStringLiteral("masters.xls")));
            txtFilePath_Validate(*m_window);
        } else if (tab == AccessSourceKey) {
            m_window->setSourceText(SourceBox::txtMdbPath, database);
            txtMdbPath_Validate(*m_window);
        } else {
            m_window->setSourceText(SourceBox::txtODBCPath, QStringLiteral("Books"));
            cmdODBCPath_Click(*m_window);
        }

        QCOMPARE(m_window->importTypeEntries(), QStringList{placeholder});
        QCOMPARE(m_window->importTypeText(), QString());
        QCOMPARE(m_window->importTypeChoiceCount(), choices);
        QCOMPARE(errorsReported.reported(), 0);
        QCOMPARE(m_prompter->boxes().size(), 0);
        QCOMPARE(m_env->readProgramFile(QString::fromLatin1(errors::errorLogName)), QString());
    }

private:
    std::unique_ptr<testsupport::OdbcTestSource> m_odbc;
};

QTEST_GUILESS_MAIN(TestSourceListing)
#include "testsourcelisting.moc"
