/*
 * Qt Test suite for the ODBC source reader. initTestCase sets up a SQLite ODBC data source holding
 * fixed tables, a view and a table with an awkwardly quoted name. Where their drivers and servers
 * start, it also registers a MariaDB server, a PostgreSQL cluster and a listener that never
 * answers as further data sources on that same test source. Each test opens a reader through
 * sources::openSource or OdbcReader, reads a table and compares its grid text, value types and
 * cell kinds. Tests that need a server skip with the problem text recorded during set-up, and
 * cleanupTestCase releases the servers before the test source.
 */
#include "errors/errortrap.h"
#include "grid/gridcells.h"
#include "readers/odbcreader.h"
#include "readers/sourceerror.h"
#include "readers/sourcereader.h"
#include "support/odbctestsource.h"
#include "support/tabletexts.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTest>

#include <memory>

using sources::Table;
using sources::TableEntry;
using sources::TableType;
using sources::Value;
using testsupport::tableRows;

// Registering these as metatypes lets QTest::addColumn and QFETCH carry a value type and a cell
// kind as columns of the data-driven tests.
Q_DECLARE_METATYPE(Value::Type)
Q_DECLARE_METATYPE(sources::CellKind)

using sources::CellKind;

namespace {

// Names of data sources registered on the test source; readers receive these names, never a
// connection string.
const QString postgresSource = QStringLiteral("Pelko Postgres");
// Registered against the silent listener's port, so a login attempt there gets no answer.
const QString silentSource = QStringLiteral("Pelko Silent");
const QString mariadbSource = QStringLiteral("Pelko MariaDB");
// The one login given to both the PostgreSQL cluster and the MariaDB server when they are created,
// and to every reader that opens them.
const QString postgresUser = QStringLiteral("pelko");
// Every character that a connection string or a URL would read as syntax.
const QString postgresPassword = QStringLiteral("a+b%20c; {d} e%");

// Constructs an OdbcReader and drops it at once, folding the outcome into one string that tests
// search. The result is "opened" when the constructor returns, the error's description for a
// RuntimeError numbered OpenFailed, and "wrong number N" for any other number. The defaults give
// an empty login and default time-outs. Exceptions of other types reach the caller.
QString openFailure(const QString &dataSourceName, const QString &user = {}, const QString &password = {},
                    const sources::OdbcTimeOuts &timeOuts = {})
{
    try {
        // Constructing the reader is the whole attempt; it is destroyed at the end of the try
        // block.
        sources::OdbcReader reader(dataSourceName, user, password, timeOuts);
    } catch (const errors::RuntimeError &error) {
        // Checking the number first keeps a test that looks only for a substring from passing on
        // some other kind of error.
        if (error.number() != sources::SourceErr::OpenFailed)
            return QStringLiteral("wrong number %1").arg(error.number());
        return error.description();
    }
    return QStringLiteral("opened");
}

} // namespace

// Data-driven ODBC reader tests that share one SQLite test source and the optional servers held in
// the fields below. QtTest runs the slots in declaration order, and some expectations rely on that
// order: the table counts are taken before columnTypes and longValuesWhole add their tables. Each
// server test skips on a non-empty problem string.
class TestOdbcReader final : public QObject
{
    Q_OBJECT

private slots:
    // Order matters: the SQLite source comes first because the later steps register data sources
    // on it. An early return leaves m_postgres, and possibly m_listener, null, with
    // m_postgresProblem naming the cause.
    void initTestCase()
    {
        // A QSKIP here skips every test of the class.
        m_source = std::make_unique<testsupport::OdbcTestSource>(QStringLiteral("Pelko Test Source"));
        if (!m_source->isValid())
            QSKIP("The SQLite ODBC driver is not installed.");
        // Stock Items holds a fully typed row, an all-NULL row, and a row with quotes and a comma
        // in a name and a leap-day date. The doubled quotes make a table named Odd "Quote".Name.
        // The view keeps only the rows whose Name is not NULL.
        const QString failure = m_source->execute({
            QStringLiteral("CREATE TABLE \"Stock Items\" (Name TEXT, Parent TEXT, OpeningBalance REAL, "
                           "OpeningDate DATE, Batchwise BIT, Qty INTEGER)"),
            QStringLiteral("INSERT INTO \"Stock Items\" VALUES ('A4 Paper Ream', 'Paper Products', 1500.5, "
                           "'2024-04-01', 1, 100)"),
            QStringLiteral("INSERT INTO \"Stock Items\" VALUES (NULL, NULL, NULL, NULL, NULL, NULL)"),
            QStringLiteral("INSERT INTO \"Stock Items\" VALUES ('Gel Pen \"Blue\", fine', 'Stationery', -0.25, "
                           "'2024-02-29', 0, 12)"),
            QStringLiteral("CREATE TABLE Ledgers (Name TEXT, Parent TEXT)"),
            QStringLiteral("CREATE TABLE \"Odd \"\"Quote\"\".Name\" (Note TEXT)"),
            QStringLiteral("INSERT INTO \"Odd \"\"Quote\"\".Name\" VALUES ('found')"),
            QStringLiteral("CREATE VIEW \"Item Names\" AS SELECT Name, Parent FROM \"Stock Items\" "
                           "WHERE Name IS NOT NULL"),
        });
        // A non-empty result is the failure text, printed with the failed check.
        QVERIFY2(failure.isEmpty(), qPrintable(failure));

        // The server data sources join the set-up before the first ODBC call reads it.
        startMariadb();
        // An empty driver name means the driver is missing, and that text becomes the skip reason
        // for every PostgreSQL test.
        const QString driver = testsupport::postgresOdbcDriver();
        if (driver.isEmpty()) {
            m_postgresProblem = QStringLiteral("The PostgreSQL ODBC driver is not installed.");
            return;
        }
        // The listener is created before the cluster, so silentServerTimesOut can still run when
        // the cluster fails to start; a port of 0 counts as a failure.
        m_listener = std::make_unique<testsupport::SilentListener>();
        QVERIFY(m_listener->port() != 0);
        QVERIFY(m_source->addDataSource(silentSource, driver,
                                        {QStringLiteral("Servername=127.0.0.1"),
                                         QStringLiteral("Port=%1").arg(m_listener->port()),
                                         QStringLiteral("Database=postgres"), QStringLiteral("SSLmode=disable")}));
        // The cluster's password uses the punctuation defined above, so every reader must deliver
        // it unchanged.
        m_postgres = std::make_unique<testsupport::PostgresCluster>(postgresUser, postgresPassword);
        m_postgresProblem = m_postgres->problem();
        if (!m_postgresProblem.isEmpty())
            return;
        QVERIFY(m_source->addDataSource(postgresSource, driver,
                                        {QStringLiteral("Servername=127.0.0.1"),
                                         QStringLiteral("Port=%1").arg(m_postgres->port()),
                                         QStringLiteral("Database=postgres"), QStringLiteral("SSLmode=disable")}));
        // The values sit at edges: the largest and smallest BIGINT, 2^53+1, a DECIMAL(18,3) at its
        // largest, and a double of 1e21. Each read of the Slow view sleeps 30 seconds, which
        // statementTimesOut uses. Schema elsewhere holds Godowns, which exists only there, and a
        // second Ledgers, for postgresListsWhatLoads.
        const QString created = m_postgres->execute({
            QStringLiteral("CREATE TABLE \"Ledgers\" (\"Name\" TEXT, \"Balance\" REAL, \"Exact\" DECIMAL(18,3), "
                           "\"Count\" BIGINT, \"Precise\" DOUBLE PRECISION)"),
            QStringLiteral("INSERT INTO \"Ledgers\" VALUES ('real in millions', 1500000, 1500000.000, 0, 1500000), "
                           "('real with a fraction', 123456.7, 12345678901234.567, 9223372036854775807, 0.1), "
                           "('largest decimal', -0.25, 99999999999999.999, -9223372036854775808, 1e21), "
                           "('small decimal', 1.1, -0.500, 9007199254740993, -2.5e-7), "
                           "('nulls', NULL, NULL, NULL, NULL)"),
            QStringLiteral("CREATE VIEW \"Slow\" AS SELECT 1 AS \"One\" FROM pg_sleep(30)"),
            QStringLiteral("CREATE SCHEMA elsewhere"),
            QStringLiteral("CREATE TABLE elsewhere.\"Godowns\" (\"Name\" TEXT)"),
            QStringLiteral("CREATE TABLE elsewhere.\"Ledgers\" (\"Name\" TEXT)"),
        });
        QVERIFY2(created.isEmpty(), qPrintable(created));
    }

    // The servers and the listener are released before the test source, on which their data
    // sources were registered. Reset on an empty pointer does nothing, so this also holds after
    // set-up returned early.
    void cleanupTestCase()
    {
        m_postgres.reset();
        m_mariadb.reset();
        m_listener.reset();
        m_source.reset();
    }

    // Expects the three tables and the one view, with the view last. Only the table order is free,
    // so the tables are sorted before comparing. The count of 4 is taken before later tests add
    // Kinds and Long.
    void listsTablesThenViews()
    {
        // An Odbc source with an empty user and password.
        const auto reader = sources::openSource({sources::SourceKind::Odbc, m_source->dataSourceName(), {}, {}});
        QList<TableEntry> entries = reader->tables();
        QCOMPARE(entries.size(), 4);
        QCOMPARE(entries.last(), (TableEntry{QStringLiteral("Item Names"), TableType::View}));
        entries.removeLast();
        std::sort(entries.begin(), entries.end(), [](const auto &a, const auto &b) { return a.name < b.name; });
        QCOMPARE(entries, QList<TableEntry>({{QStringLiteral("Ledgers"), TableType::Table},
                                             {QStringLiteral("Odd \"Quote\".Name"), TableType::Table},
                                             {QStringLiteral("Stock Items"), TableType::Table}}));
    }

    // The expected rows join fields with | and show a null as ~. A DATE reads as YYYYMMDD, a BIT
    // reads as Yes or No, and the all-NULL row keeps its place between the other two rows.
    void readsTypedValuesAndNullRecord()
    {
        const auto reader = sources::openSource({sources::SourceKind::Odbc, m_source->dataSourceName(), {}, {}});
        const Table table = reader->readTable(QStringLiteral("Stock Items"));
        QCOMPARE(table.fieldNames(),
                 QStringList({QStringLiteral("Name"), QStringLiteral("Parent"), QStringLiteral("OpeningBalance"),
                              QStringLiteral("OpeningDate"), QStringLiteral("Batchwise"), QStringLiteral("Qty")}));
        QCOMPARE(tableRows(table),
                 QStringList({QStringLiteral("A4 Paper Ream|Paper Products|1500.5|20240401|Yes|100"),
                              QStringLiteral("~|~|~|~|~|~"),
                              QStringLiteral("Gel Pen \"Blue\", fine|Stationery|-0.25|20240229|No|12")}));
        // Row 0, columns 2 to 5, are the REAL, DATE, BIT and INTEGER fields. Each keeps a type of
        // its own rather than arriving as text.
        QCOMPARE(table.at(0, 2).type(), Value::Type::Number);
        QCOMPARE(table.at(0, 3).type(), Value::Type::Date);
        QCOMPARE(table.at(0, 4).type(), Value::Type::YesNo);
        QCOMPARE(table.at(0, 5).type(), Value::Type::Number);
    }

    // Covers a view filtered by its WHERE clause, a table whose column metadata gives field names
    // with no rows, and an identifier holding quotes and a full stop.
    void readsViewsEmptyTablesAndQuotedNames()
    {
        const auto reader = sources::openSource({sources::SourceKind::Odbc, m_source->dataSourceName(), {}, {}});
        const Table view = reader->readTable(QStringLiteral("Item Names"));
        QCOMPARE(tableRows(view), QStringList({QStringLiteral("A4 Paper Ream|Paper Products"),
                                               QStringLiteral("Gel Pen \"Blue\", fine|Stationery")}));

        // An empty table still yields its two field names, with zero rows.
        const Table empty = reader->readTable(QStringLiteral("Ledgers"));
        QCOMPARE(empty.fieldNames(), QStringList({QStringLiteral("Name"), QStringLiteral("Parent")}));
        QCOMPARE(empty.rowCount(), 0);

        // A quote and a full stop inside a name stay part of the one quoted identifier.
        QCOMPARE(tableRows(reader->readTable(QStringLiteral("Odd \"Quote\".Name"))),
                 QStringList{QStringLiteral("found")});

        // A name carrying a quote, a semicolon and a comment marker must be looked up as one
        // identifier. It fails as OpenFailed with SQLite's "no such table", and Ledgers afterwards
        // still has its two fields.
        try {
            reader->readTable(QStringLiteral("Vouchers\"; DROP TABLE Ledgers; --"));
            QFAIL("an unknown table was read");
        } catch (const errors::RuntimeError &error) {
            QCOMPARE(error.number(), sources::SourceErr::OpenFailed);
            QVERIFY2(error.description().contains(QStringLiteral("no such table")), qPrintable(error.description()));
        }
        QCOMPARE(reader->readTable(QStringLiteral("Ledgers")).fieldCount(), 2);
    }

    // Each row gives a data source name, a login and a substring that the failure text must
    // contain.
    void openFailures_data()
    {
        QTest::addColumn<QString>("dataSourceName");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message");

        QTest::newRow("unknown data source") << QStringLiteral("No Such Source") << QString() << QString()
                                             << QStringLiteral("Data source name not found");
        // An empty name is refused, and the message quotes the name as ''.
        QTest::newRow("empty name") << QString() << QString() << QString()
                                    << QStringLiteral("Data source name not valid: ''.");
        // Pasted as it stands, each of these would bring its own driver and database along, or point the
        // connection at another database: the SQLite driver reads a Database attribute wherever it finds one.
        QTest::newRow("name with attributes")
            << QStringLiteral("NoSuch;DRIVER=PelkoSQLite;Database=/tmp/pelko-elsewhere.sqlite") << QString()
            << QString() << QStringLiteral("Data source name not valid: 'NoSuch;DRIVER=");
        // The name inside the braces is the real test source, yet the braced form is refused.
        QTest::newRow("braced name") << QStringLiteral("{Pelko Test Source}") << QString() << QString()
                                     << QStringLiteral("Data source name not valid");
    }
    // After every row, the file named in the attribute row must not exist, so no row opened a
    // database there.
    void openFailures()
    {
        QFETCH(QString, dataSourceName);
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, message);
        const QString failure = openFailure(dataSourceName, user, password);
        QVERIFY2(failure.contains(message), qPrintable(failure));
        QVERIFY(!QFileInfo::exists(QStringLiteral("/tmp/pelko-elsewhere.sqlite")));
    }

    // Each login must reach the driver as plain values while the test source's own database still
    // opens.
    void loginPassedAsTyped_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::newRow("blanks and signs") << QStringLiteral("Admin User") << QStringLiteral("p=w@rd! ");
        // Nothing of a login is read as an attribute: the data source's own database opens, and no other.
        QTest::newRow("user with attribute") << QStringLiteral("sa;Database=/tmp/pelko-elsewhere.sqlite") << QString();
        QTest::newRow("password with braces")
            << QStringLiteral("sa") << QStringLiteral("x};Database=/tmp/pelko-elsewhere.sqlite;{");
    }
    // Success means the four tables of the test source, and the check below confirms that no
    // database was created at the path carried in the login.
    void loginPassedAsTyped()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        // The SQLite driver ignores the login itself.
        const auto reader =
            sources::openSource({sources::SourceKind::Odbc, m_source->dataSourceName(), user, password});
        QCOMPARE(reader->tables().size(), 4);
        QVERIFY(!QFileInfo::exists(QStringLiteral("/tmp/pelko-elsewhere.sqlite")));
    }

    // Each row creates a one-column table of the given SQL type, inserts the literal, and expects
    // the grid text, the value type and the cell kind. Examples: 123456789012345 is Plain, while
    // 1e21 shows as 1E+21 and is TooLarge. 999999999999999 is Plain, while 9007199254740993 is
    // TooLarge. A timestamp drops its fraction, and a midnight timestamp shows the date alone.
    void columnTypes_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("literal");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<Value::Type>("valueType");
        // What a number column makes of the value: a date, a time, bytes and numbers no number's text may be are
        // refused there.
        QTest::addColumn<CellKind>("kind");

        // kind defaults to Plain, so most rows leave it out.
        struct Case
        {
            const char *name;
            const char *type;
            const char *literal;
            const char *shown;
            Value::Type valueType;
            CellKind kind = CellKind::Plain;
        };
        // Literals without quotes go into the SQL as written, so "0.1 + 0.2" is an expression that
        // the database evaluates before storing.
        const Case cases[] = {
            {"real in millions", "REAL", "1500000", "1500000", Value::Type::Number},
            {"real fraction", "REAL", "-1500.25", "-1500.25", Value::Type::Number},
            {"real infinity", "REAL", "9e999", "inf", Value::Type::Number, CellKind::NotFinite},
            {"real minus infinity", "REAL", "-9e999", "-inf", Value::Type::Number, CellKind::NotFinite},
            {"double tenth", "DOUBLE", "0.1", "0.1", Value::Type::Number},
            {"double of a binary sum", "DOUBLE", "0.1 + 0.2", "0.3", Value::Type::Number},
            {"double of fifteen whole digits", "DOUBLE", "123456789012345", "123456789012345", Value::Type::Number},
            {"double past fifteen whole digits", "DOUBLE", "1e21", "1E+21", Value::Type::Number, CellKind::TooLarge},
            {"double small", "DOUBLE", "-2.5e-7", "-0.00000025", Value::Type::Number},
            {"bigint largest", "BIGINT", "9223372036854775807", "9223372036854775807", Value::Type::Number,
             CellKind::TooLarge},
            {"bigint smallest", "BIGINT", "-9223372036854775808", "-9223372036854775808", Value::Type::Number,
             CellKind::TooLarge},
            {"bigint past 2^53", "BIGINT", "9007199254740993", "9007199254740993", Value::Type::Number,
             CellKind::TooLarge},
            {"bigint of fifteen digits", "BIGINT", "999999999999999", "999999999999999", Value::Type::Number},
            {"integer", "INTEGER", "-42", "-42", Value::Type::Number},
            {"bit", "BIT", "1", "Yes", Value::Type::YesNo},
            {"date", "DATE", "'1900-01-01'", "19000101", Value::Type::Date, CellKind::Date},
            {"timestamp", "TIMESTAMP", "'2024-03-31 23:59:59'", "20240331 23:59:59", Value::Type::Date, CellKind::Date},
            {"timestamp with a fraction", "TIMESTAMP", "'2024-03-31 08:05:09.875'", "20240331 08:05:09",
             Value::Type::Date, CellKind::Date},
            {"timestamp at midnight", "TIMESTAMP", "'2024-03-31 00:00:00'", "20240331", Value::Type::Date,
             CellKind::Date},
            // The other forms ISO gives a date and time.
            {"timestamp of a date alone", "TIMESTAMP", "'2024-03-31'", "20240331", Value::Type::Date, CellKind::Date},
            {"timestamp with a T", "TIMESTAMP", "'2024-03-31T08:05'", "20240331 08:05:00", Value::Type::Date,
             CellKind::Date},
            {"time without seconds", "TIME", "'10:30'", "10:30:00", Value::Type::Date, CellKind::Time},
            {"time", "TIME", "'10:30:00'", "10:30:00", Value::Type::Date, CellKind::Time},
            {"blob", "BLOB", "x'313030'", "100", Value::Type::Binary, CellKind::Binary},
            // A text that is no value of its column's type stays the text it is, which a column then reads as it
            // reads any text: the driver's own conversion would make "1,500.00" 1 and "garbage" no date.
            {"real holding a grouped number", "REAL", "'1,500.00'", "1,500.00", Value::Type::Text},
            {"real holding a word", "REAL", "'abc'", "abc", Value::Type::Text},
            {"integer holding a word", "INTEGER", "'12 Nos'", "12 Nos", Value::Type::Text},
            {"bit holding a word", "BIT", "'maybe'", "maybe", Value::Type::Text},
            {"date holding a word", "DATE", "'garbage'", "garbage", Value::Type::Text},
            {"date past its month", "DATE", "'2024-13-45'", "2024-13-45", Value::Type::Text},
            {"date of digits alone", "DATE", "20240401", "20240401", Value::Type::Text},
            {"timestamp holding a word", "TIMESTAMP", "'soon'", "soon", Value::Type::Text},
            {"time past its day", "TIME", "'25:00:00'", "25:00:00", Value::Type::Text},
            // Bytes in a column of another type, as SQLite lets a column hold, are the driver's text for them: the
            // driver would overrun its buffer for a timestamp's text converting these to a timestamp, and abort.
            {"timestamp holding bytes", "TIMESTAMP",
             "x'78787878787878787878787878787878787878787878787878787878787878787878787878787878'",
             "X'78787878787878787878787878787878787878787878787878787878787878787878787878787878'", Value::Type::Text},
        };
        // Each case becomes one data row named after the case.
        for (const Case &c : cases)
            QTest::newRow(c.name) << QString::fromLatin1(c.type) << QString::fromLatin1(c.literal)
                                  << QString::fromLatin1(c.shown) << c.valueType << c.kind;
        // Nine NULL rows, named "null REAL" and so on. A NULL expects empty grid text, the Null
        // type and the Plain kind, whatever its column's type.
        for (const char *type : {"REAL", "DOUBLE", "BIGINT", "INTEGER", "DATE", "TIMESTAMP", "BIT", "TEXT", "BLOB"})
            QTest::addRow("null %s", type) << QString::fromLatin1(type) << QStringLiteral("NULL") << QString()
                                           << Value::Type::Null << CellKind::Plain;
    }
    // Kinds is dropped and recreated for each row, so it always holds exactly one row, and a fresh
    // reader reads the current table.
    void columnTypes()
    {
        QFETCH(QString, type);
        QFETCH(QString, literal);
        QFETCH(QString, shown);
        QFETCH(Value::Type, valueType);
        QFETCH(CellKind, kind);
        const QString failure = m_source->execute({QStringLiteral("DROP TABLE IF EXISTS Kinds"),
                                                   QStringLiteral("CREATE TABLE Kinds (V %1)").arg(type),
                                                   QStringLiteral("INSERT INTO Kinds VALUES (%1)").arg(literal)});
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        const auto reader = sources::openSource({sources::SourceKind::Odbc, m_source->dataSourceName(), {}, {}});
        const Table table = reader->readTable(QStringLiteral("Kinds"));
        QCOMPARE(table.rowCount(), 1);
        // gridText is the cell's text as the grid shows it, and natureOf gives its kind, such as
        // TooLarge or NotFinite.
        QCOMPARE(sources::gridText(table.at(0, 0)), shown);
        QCOMPARE(table.at(0, 0).type(), valueType);
        QCOMPARE(sources::natureOf(table.at(0, 0)).kind, kind);
    }

    // A binary float is the number its column stores, whatever the driver's text of it: the MariaDB driver writes a
    // FLOAT with six significant digits ("123457"). A single-precision one is the shortest decimal that reads back
    // as it, a double is rounded to fifteen significant digits, and a decimal keeps every digit.
    void mariadbNumbersAsStored()
    {
        // Skips when the driver was missing or the server reported a problem in startMariadb.
        if (!m_mariadbProblem.isEmpty())
            QSKIP(qPrintable(m_mariadbProblem));
        // Several values show the rounding at work. 16777217 does not fit a single-precision FLOAT
        // and reads back as 16777216. The DOUBLE 1234567.891234567 shows as 1234567.89123457,
        // fifteen significant digits. The backtick-quoted column reads back as Odd `Quote` Name.
        const QString created = m_mariadb->execute({
            QStringLiteral("CREATE TABLE LEDGERS (Name VARCHAR(40), Parent VARCHAR(20), OpeningBalance FLOAT, "
                           "Exact DECIMAL(18,3), `Odd ``Quote`` Name` DOUBLE)"),
            QStringLiteral("INSERT INTO LEDGERS VALUES "
                           "('Float Co', 'Sundry Debtors', 123456.7, 12345678901234.567, 0.1 + 0.2), "
                           "('tenths', NULL, 1.1, -0.500, 1234567.891234567), "
                           "('past a float\\'s digits', NULL, 16777217, 99999999999999.999, -2.5e-7), "
                           "('large', NULL, -3.4e38, 0, 1e21), "
                           "('nulls', NULL, NULL, NULL, NULL)"),
        });
        QVERIFY2(created.isEmpty(), qPrintable(created));
        // The guard drops LEDGERS whenever this function returns, including after a failed
        // QCOMPARE returns from it early.
        const auto dropped = qScopeGuard([this] { m_mariadb->execute({QStringLiteral("DROP TABLE LEDGERS")}); });
        const auto reader =
            sources::openSource({sources::SourceKind::Odbc, mariadbSource, postgresUser, postgresPassword});
        const Table table = reader->readTable(QStringLiteral("LEDGERS"));
        QCOMPARE(table.fieldNames(),
                 QStringList({QStringLiteral("Name"), QStringLiteral("Parent"), QStringLiteral("OpeningBalance"),
                              QStringLiteral("Exact"), QStringLiteral("Odd `Quote` Name")}));
        QCOMPARE(tableRows(table),
                 QStringList({QStringLiteral("Float Co|Sundry Debtors|123456.7|12345678901234.567|0.3"),
                              QStringLiteral("tenths|~|1.1|-0.5|1234567.89123457"),
                              QStringLiteral("past a float's digits|~|16777216|99999999999999.999|-0.00000025"),
                              QStringLiteral("large|~|-3.4E+38|0|1E+21"), QStringLiteral("nulls|~|~|~|~")}));
        // Rows 0 to 3 only, because the last row's fields are null. Columns 2 to 4 are the FLOAT,
        // DECIMAL and DOUBLE columns.
        for (qsizetype row = 0; row < 4; ++row) {
            for (const qsizetype field : {2, 3, 4})
                QCOMPARE(table.at(row, field).type(), Value::Type::Number);
        }
    }

    // A text of any length arrives whole, however many pieces the driver hands it over in: characters of two
    // UTF-16 units stay whole across the pieces' edges, and bytes keep every byte.
    void longValuesWhole_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("text");
        const QString pair = QString::fromUtf8("\xF0\x9F\x98\x80"); // U+1F600, two UTF-16 units
        // The row names place the edge of the first piece at these lengths, one either side of
        // 4096 characters.
        QTest::newRow("text filling the first piece") << QStringLiteral("TEXT") << QString(4095, u'a');
        QTest::newRow("text one past the first piece") << QStringLiteral("TEXT") << QString(4096, u'b');
        // 300,000 pairs are 600,000 UTF-16 units, plus the x and "end", for 600,004 in all. The
        // leading x shifts each pair onto an odd offset, so some pair straddles any even-sized
        // edge.
        QTest::newRow("text of pairs across the pieces")
            << QStringLiteral("TEXT") << QStringLiteral("x") + pair.repeated(300'000) + QStringLiteral("end");
        // 16 characters repeated 20,000 times gives 320,000 bytes.
        QTest::newRow("bytes past the first piece")
            << QStringLiteral("BLOB") << QStringLiteral("0123456789abcdef").repeated(20'000);
    }
    // The text is cast to BLOB for the bytes row. The sizes are compared first so a length
    // mismatch reports two numbers, and QVERIFY on == avoids printing texts hundreds of thousands
    // of characters long.
    void longValuesWhole()
    {
        QFETCH(QString, type);
        QFETCH(QString, text);
        const QString literal = type == QLatin1String("BLOB") ? QStringLiteral("CAST('%1' AS BLOB)").arg(text)
                                                              : QStringLiteral("'%1'").arg(text);
        const QString failure = m_source->execute({QStringLiteral("DROP TABLE IF EXISTS Long"),
                                                   QStringLiteral("CREATE TABLE Long (V %1)").arg(type),
                                                   QStringLiteral("INSERT INTO Long VALUES (%1)").arg(literal)});
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        const auto reader = sources::openSource({sources::SourceKind::Odbc, m_source->dataSourceName(), {}, {}});
        const Table table = reader->readTable(QStringLiteral("Long"));
        QCOMPARE(table.rowCount(), 1);
        QCOMPARE(sources::gridText(table.at(0, 0)).size(), text.size());
        QVERIFY(sources::gridText(table.at(0, 0)) == text);
    }

    void postgresNumbersExact()
    {
        // Ledgers is read by its bare name, which here is the table in the default schema rather
        // than elsewhere.Ledgers.
        if (!m_postgresProblem.isEmpty())
            QSKIP(qPrintable(m_postgresProblem));
        const auto reader =
            sources::openSource({sources::SourceKind::Odbc, postgresSource, postgresUser, postgresPassword});
        const Table table = reader->readTable(QStringLiteral("Ledgers"));
        // The DECIMAL 1500000.000 shows as 1500000 and -0.500 as -0.5. The BIGINT extremes and
        // 2^53+1 keep every digit.
        QCOMPARE(
            tableRows(table),
            QStringList({QStringLiteral("real in millions|1500000|1500000|0|1500000"),
                         QStringLiteral("real with a fraction|123456.7|12345678901234.567|9223372036854775807|0.1"),
                         QStringLiteral("largest decimal|-0.25|99999999999999.999|-9223372036854775808|1E+21"),
                         QStringLiteral("small decimal|1.1|-0.5|9007199254740993|-0.00000025"),
                         QStringLiteral("nulls|~|~|~|~")}));
        // Each column holds numbers alone, the exact ones a double cannot hold among them, so it shows as one.
        for (qsizetype row = 0; row < 4; ++row) {
            // Fields 1 to 4 are Balance, Exact, Count and Precise. Row 4, all nulls, is left out.
            for (qsizetype field = 1; field < table.fieldCount(); ++field)
                QCOMPARE(table.at(row, field).type(), Value::Type::Number);
        }
        // Seventeen significant digits are kept as exact text, while 1500000.000, which a double
        // holds, has none stored.
        QCOMPARE(table.at(1, 2).exactDigits(), QStringLiteral("12345678901234.567"));
        // Fifteen whole digits, which no double of fifteen significant digits would show.
        QCOMPARE(sources::natureOf(table.at(2, 2)).kind, CellKind::Plain);
        // 9223372036854775807 is TooLarge, although its digits show whole.
        QCOMPARE(sources::natureOf(table.at(1, 3)).kind, CellKind::TooLarge);
        QCOMPARE(table.at(0, 2).exactDigits(), QString());
    }

    // NaN and the infinities of a double and of a decimal column alike are numbers no number column takes, and
    // bytes are bytes, empty or not.
    void postgresValuesNoNumberColumnTakes()
    {
        // Skips when the driver was missing or the cluster did not start.
        if (!m_postgresProblem.isEmpty())
            QSKIP(qPrintable(m_postgresProblem));
        // A table of this test alone, which the listing tests do not see.
        const QString created = m_postgres->execute({
            QStringLiteral(
                "CREATE TABLE \"Specials\" (\"Name\" TEXT, \"Double\" DOUBLE PRECISION, \"Decimal\" NUMERIC, "
                "\"Bytes\" BYTEA)"),
            QStringLiteral(
                "INSERT INTO \"Specials\" VALUES ('NaN', 'NaN', 'NaN', '\\x313030'), "
                "('infinity', 'Infinity', 'Infinity', ''), ('minus infinity', '-Infinity', '-Infinity', NULL)"),
        });
        QVERIFY2(created.isEmpty(), qPrintable(created));
        // Dropping Specials on return keeps it out of postgresListsWhatLoads, which runs later and
        // expects two entries.
        const auto dropped = qScopeGuard([this] { m_postgres->execute({QStringLiteral("DROP TABLE \"Specials\"")}); });
        const auto reader =
            sources::openSource({sources::SourceKind::Odbc, postgresSource, postgresUser, postgresPassword});
        const Table table = reader->readTable(QStringLiteral("Specials"));
        // NaN shows as nan in both the double and the numeric column. The empty bytea shows as
        // empty text, while the NULL one shows as ~.
        QCOMPARE(tableRows(table), QStringList({QStringLiteral("NaN|nan|nan|100"), QStringLiteral("infinity|inf|inf|"),
                                                QStringLiteral("minus infinity|-inf|-inf|~")}));
        for (qsizetype row = 0; row < table.rowCount(); ++row) {
            for (const qsizetype field : {1, 2}) {
                QCOMPARE(table.at(row, field).type(), Value::Type::Number);
                QCOMPARE(sources::natureOf(table.at(row, field)).kind, CellKind::NotFinite);
            }
        }
        QCOMPARE(sources::natureOf(table.at(0, 3)).kind, CellKind::Binary);
        // An empty byte string is still Binary, not Plain.
        QCOMPARE(sources::natureOf(table.at(1, 3)).kind, CellKind::Binary);
    }

    // A server's dates and times read as their types, a date as the YYYYMMDD a request gives it.
    void postgresDatesAndTimes()
    {
        if (!m_postgresProblem.isEmpty())
            QSKIP(qPrintable(m_postgresProblem));
        // TIMESTAMP(3) keeps milliseconds, which the grid text drops. A midnight stamp shows its
        // date alone, while TIME 00:00:00 still shows in full.
        const QString created = m_postgres->execute({
            QStringLiteral("CREATE TABLE \"Dates\" (\"Day\" DATE, \"Time\" TIME, \"Stamp\" TIMESTAMP(3))"),
            QStringLiteral("INSERT INTO \"Dates\" VALUES ('2024-04-01', '18:45:30', '2024-04-01 10:30:15.250'), "
                           "('1999-12-31', '00:00:00', '2024-04-01 00:00:00')"),
        });
        QVERIFY2(created.isEmpty(), qPrintable(created));
        // Dropped on return, so postgresListsWhatLoads sees only Ledgers and Slow.
        const auto dropped = qScopeGuard([this] { m_postgres->execute({QStringLiteral("DROP TABLE \"Dates\"")}); });
        const auto reader =
            sources::openSource({sources::SourceKind::Odbc, postgresSource, postgresUser, postgresPassword});
        const Table table = reader->readTable(QStringLiteral("Dates"));
        QCOMPARE(tableRows(table), QStringList({QStringLiteral("20240401|18:45:30|20240401 10:30:15"),
                                                QStringLiteral("19991231|00:00:00|20240401")}));
        // Row 0's date, time and timestamp columns give the Date, Time and Date kinds.
        QCOMPARE(sources::natureOf(table.at(0, 0)).kind, CellKind::Date);
        QCOMPARE(sources::natureOf(table.at(0, 1)).kind, CellKind::Time);
        QCOMPARE(sources::natureOf(table.at(0, 2)).kind, CellKind::Date);
    }

    void postgresLogin_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message");
        // The correct password with + and % must open, which the empty message marks.
        QTest::newRow("password with + and %") << postgresUser << postgresPassword << QString();
        // This differs from the real password only by a space for the +. It fails, so the + is not
        // turned into a space on the way.
        QTest::newRow("wrong password") << postgresUser << QStringLiteral("a b%20c; {d} e%")
                                        << QStringLiteral("password authentication failed");
        // This is what URL-decoding would make of the real password. It must fail too, so no such
        // decoding takes place.
        QTest::newRow("password as a URL decodes")
            << postgresUser << QStringLiteral("a b c; {d} e%") << QStringLiteral("password authentication failed");
        // A Database attribute appended to the user must travel as part of the user name.
        // Authentication then fails instead of connecting to template1.
        QTest::newRow("user with attribute") << postgresUser + QStringLiteral(";Database=template1") << postgresPassword
                                             << QStringLiteral("password authentication failed");
        // Braces and a semicolon in the password must travel inside the password value.
        QTest::newRow("password with braces") << postgresUser << QStringLiteral("x};Database=template1;{")
                                              << QStringLiteral("password authentication failed");
    }
    // An empty message expects exactly "opened"; any other message is searched for in the failure
    // text.
    void postgresLogin()
    {
        if (!m_postgresProblem.isEmpty())
            QSKIP(qPrintable(m_postgresProblem));
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, message);
        const QString failure = openFailure(postgresSource, user, password);
        if (message.isEmpty())
            QCOMPARE(failure, QStringLiteral("opened"));
        else
            QVERIFY2(failure.contains(message), qPrintable(failure));
    }

    // Skips with the cluster's problem text when the cluster is not available.
    void postgresListsWhatLoads()
    {
        if (!m_postgresProblem.isEmpty())
            QSKIP(qPrintable(m_postgresProblem));
        // A table of another schema that the bare name cannot read is not offered, and a name that two schemas
        // hold is offered once.
        const auto reader =
            sources::openSource({sources::SourceKind::Odbc, postgresSource, postgresUser, postgresPassword});
        // Godowns, present only in elsewhere, is left out. Ledgers, present in both schemas,
        // appears once, followed by the Slow view.
        QCOMPARE(reader->tables(), QList<TableEntry>({{QStringLiteral("Ledgers"), TableType::Table},
                                                      {QStringLiteral("Slow"), TableType::View}}));
    }

    // A 1-second query time-out against a view that sleeps 30 seconds must end as OpenFailed with
    // "timeout" within 10 seconds.
    void statementTimesOut()
    {
        if (!m_postgresProblem.isEmpty())
            QSKIP(qPrintable(m_postgresProblem));
        sources::OdbcTimeOuts timeOuts;
        timeOuts.query = std::chrono::seconds(1);
        sources::OdbcReader reader(postgresSource, postgresUser, postgresPassword, timeOuts);
        QElapsedTimer timer;
        timer.start();
        try {
            reader.readTable(QStringLiteral("Slow"));
            QFAIL("a statement ran past its time-out");
        } catch (const errors::RuntimeError &error) {
            QCOMPARE(error.number(), sources::SourceErr::OpenFailed);
            QVERIFY2(error.description().contains(QStringLiteral("timeout")), qPrintable(error.description()));
        }
        QVERIFY2(timer.elapsed() < 10'000, qPrintable(QString::number(timer.elapsed())));
    }

    // Each row gives the login time-out in seconds, the reader's own bound on the wait in
    // milliseconds, and the text expected in the failure.
    void silentServerTimesOut_data()
    {
        QTest::addColumn<int>("loginSeconds");
        QTest::addColumn<int>("boundMilliseconds");
        QTest::addColumn<QString>("message");
        // The PostgreSQL driver keeps to the login time-out and says so itself; a driver that did not would
        // be left behind at the bound.
        QTest::newRow("driver's own time-out") << 1 << 10'000 << QStringLiteral("timeout");
        // A 30-second login time-out within a 2-second bound leaves the reader to give up first,
        // with its own message.
        QTest::newRow("bound of the wait")
            << 30 << 2'000 << QStringLiteral("did not answer the login within 2 seconds");
    }
    // Skips only when the listener is absent, which happens when the driver is missing;
    // m_postgresProblem then holds that text. Elapsed time must stay under the earlier limit plus
    // 5 seconds: min(1000, 10000) + 5000 = 6000 ms for the first row and min(30000, 2000) + 5000 =
    // 7000 ms for the second.
    void silentServerTimesOut()
    {
        if (!m_listener)
            QSKIP(qPrintable(m_postgresProblem));
        QFETCH(int, loginSeconds);
        QFETCH(int, boundMilliseconds);
        QFETCH(QString, message);
        sources::OdbcTimeOuts timeOuts;
        timeOuts.login = std::chrono::seconds(loginSeconds);
        timeOuts.connectBound = std::chrono::milliseconds(boundMilliseconds);
        QElapsedTimer timer;
        timer.start();
        const QString failure = openFailure(silentSource, postgresUser, postgresPassword, timeOuts);
        // The match ignores case, since the driver's wording of "timeout" may use capitals.
        QVERIFY2(failure.contains(message, Qt::CaseInsensitive), qPrintable(failure));
        QVERIFY2(timer.elapsed() < std::min(loginSeconds * 1000, boundMilliseconds) + 5'000,
                 qPrintable(QString::number(timer.elapsed())));
    }

private:
    // Registers the MariaDB data source, or records in m_mariadbProblem why it cannot. A failing
    // QVERIFY here records the failure and returns from this helper only, and initTestCase carries
    // on.
    void startMariadb()
    {
        const QString driver = testsupport::mariadbOdbcDriver();
        if (driver.isEmpty()) {
            m_mariadbProblem = QStringLiteral("The MariaDB ODBC driver is not installed.");
            return;
        }
        // The server takes the same login that the PostgreSQL tests use.
        m_mariadb = std::make_unique<testsupport::MariadbServer>(postgresUser, postgresPassword);
        m_mariadbProblem = m_mariadb->problem();
        if (!m_mariadbProblem.isEmpty())
            return;
        QVERIFY(m_source->addDataSource(mariadbSource, driver,
                                        {QStringLiteral("Server=127.0.0.1"),
                                         QStringLiteral("Port=%1").arg(m_mariadb->port()),
                                         QStringLiteral("Database=") + testsupport::MariadbServer::database()}));
    }

    // The SQLite test source. The other data sources are registered on it, and later tests run SQL
    // through its execute.
    std::unique_ptr<testsupport::OdbcTestSource> m_source;
    // Null when the PostgreSQL driver is missing, which silentServerTimesOut checks.
    std::unique_ptr<testsupport::SilentListener> m_listener;
    std::unique_ptr<testsupport::PostgresCluster> m_postgres;
    // Empty only when the cluster is ready; otherwise it names the missing driver or the cluster's
    // own problem.
    QString m_postgresProblem;
    std::unique_ptr<testsupport::MariadbServer> m_mariadb;
    // Empty only when the MariaDB server is ready and registered.
    QString m_mariadbProblem;
};

// Runs the tests under a QCoreApplication without a GUI. The moc include that follows is needed
// because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestOdbcReader)
#include "testodbcreader.moc"
