/*
 * Sets up ODBC data sources and real database servers for tests, each inside its own temporary
 * folder. OdbcTestSource writes odbcinst.ini and odbc.ini naming a SQLite database in its folder,
 * points ODBCSYSINI and ODBCINI at them and puts the saved values back when destroyed;
 * addDataSource appends further drivers and sources and rewrites both files. PostgresCluster and
 * MariadbServer each initialise a data folder and start a server on a free loopback port, keeping
 * the first failure as a problem text that stays empty on success; their execute runs statements
 * through the server's command-line client. Every tool is run to its end by runToEnd.
 * SilentListener holds a loopback port that listens without accepting.
 */
#include "support/odbctestsource.h"

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>

#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testsupport {

namespace {

// Drivers are looked for only at these paths; a missing one leaves OdbcTestSource invalid or makes
// its driver function return "".
const QString sqliteDriver = QStringLiteral("/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so");
const QString postgresDriver = QStringLiteral("/usr/lib/x86_64-linux-gnu/odbc/psqlodbcw.so");
const QString mariadbDriver = QStringLiteral("/usr/lib/x86_64-linux-gnu/odbc/libmaodbc.so");
const QString serverUser = QStringLiteral("postgres");
const QString mariadbServerProgram = QStringLiteral("/usr/sbin/mariadbd");

bool writeText(const QString &path, const QString &text)
{
    QFile file(path);
    // Truncate, so a rewrite replaces the whole file rather than leaving old tail bytes.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return file.write(text.toUtf8()) >= 0;
}

// A socket bound to 127.0.0.1 at a port the system chose, and that port; -1 and 0 when there is none.
std::pair<int, quint16> boundLoopbackSocket()
{
    const int handle = ::socket(AF_INET, SOCK_STREAM, 0);
    if (handle < 0)
        return {-1, 0};
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 asks the system to choose a free port; getsockname below reads back which one.
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (::bind(handle, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0 ||
        ::getsockname(handle, reinterpret_cast<sockaddr *>(&address), &length) != 0) {
        ::close(handle);
        return {-1, 0};
    }
    // sin_port is in network byte order, so it is turned to host order for the caller.
    return {handle, ntohs(address.sin_port)};
}

// A port of 127.0.0.1 that nothing holds now, for a test server to listen on; 0 when none could be had.
quint16 freeLoopbackPort()
{
    // The probe is closed before returning so that the server can bind the same port itself.
    const auto [probe, port] = boundLoopbackSocket();
    if (probe < 0)
        return 0;
    ::close(probe);
    return port;
}

// The bin folder of the newest PostgreSQL server installed, or "".
QString postgresBinaries()
{
    // Sorted with numeric mode, so "9.6" comes before "13" and "16"; the loop then tries the
    // newest first and takes the first holding both initdb and pg_ctl.
    QStringList versions = QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    QCollator collator;
    collator.setNumericMode(true);
    std::sort(versions.begin(), versions.end(), collator);
    for (auto version = versions.crbegin(); version != versions.crend(); ++version) {
        const QString bin = QStringLiteral("/usr/lib/postgresql/") + *version + QStringLiteral("/bin");
        if (QFileInfo::exists(bin + QStringLiteral("/initdb")) && QFileInfo::exists(bin + QStringLiteral("/pg_ctl")))
            return bin;
    }
    return QString();
}

// Runs a server's tool in the folder given and waits for it: "" when it ended well, else what went wrong, under the
// name of the tool (which a wrapper such as runuser may start).
QString runToEnd(const QString &folder, const QString &program, const QString &started, const QStringList &arguments)
{
    QProcess process;
    // Merged, so the failure text below also carries what the tool wrote to standard error.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setWorkingDirectory(folder);
    process.start(started, arguments);
    // Two minutes at most; a tool still running then is killed and reaped before reporting.
    if (!process.waitForFinished(120'000)) {
        process.kill();
        process.waitForFinished();
        // Named from program rather than started, so a run through runuser reports the tool's own
        // name.
        return QFileInfo(program).fileName() + QStringLiteral(" did not finish");
    }
    // A crash and a non-zero exit both count as failures, with the tool's trimmed output appended.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QFileInfo(program).fileName() + QStringLiteral(" failed: ") +
               QString::fromLocal8Bit(process.readAll()).trimmed();
    return QString();
}

} // namespace

OdbcTestSource::OdbcTestSource(const QString &dataSourceName)
    : m_dataSourceName(dataSourceName), m_previousSysIni(qgetenv("ODBCSYSINI")), m_previousIni(qgetenv("ODBCINI"))
{
    // Without a temporary folder or the SQLite driver nothing is written and the environment is
    // left as it was.
    if (!m_dir.isValid() || !QFileInfo::exists(sqliteDriver))
        return;
    // The driver gets its own section, which the data source below names as its Driver.
    m_drivers = QStringLiteral("[PelkoSQLite]\nDescription=SQLite3 ODBC Driver\nDriver=") + sqliteDriver +
                QStringLiteral("\nUsageCount=1\nDontDLClose=1\n");
    // The data source takes the caller's name and points at the SQLite file inside the temporary
    // folder.
    m_dataSources = QLatin1Char('[') + dataSourceName + QStringLiteral("]\nDriver=PelkoSQLite\nDatabase=") +
                    databasePath() + QStringLiteral("\n");
    m_valid = writeFiles();
    // ODBCSYSINI names the folder holding odbcinst.ini and ODBCINI names the odbc.ini file, as
    // unixODBC reads them.
    qputenv("ODBCSYSINI", QFile::encodeName(m_dir.path()));
    qputenv("ODBCINI", QFile::encodeName(m_dir.filePath(QStringLiteral("odbc.ini"))));
}

OdbcTestSource::~OdbcTestSource()
{
    qputenv("ODBCSYSINI", m_previousSysIni);
    qputenv("ODBCINI", m_previousIni);
}

bool OdbcTestSource::writeFiles()
{
    // Both files are rewritten whole from the text gathered so far; odbcinst.ini goes first and a
    // failure stops before odbc.ini.
    return writeText(m_dir.filePath(QStringLiteral("odbcinst.ini")), m_drivers) &&
           writeText(m_dir.filePath(QStringLiteral("odbc.ini")), m_dataSources);
}

bool OdbcTestSource::addDataSource(const QString &name, const QString &driverPath, const QStringList &attributes)
{
    if (!m_valid)
        return false;
    const QString driver = QStringLiteral("Pelko Driver ") + name;
    m_drivers += QStringLiteral("\n[") + driver + QStringLiteral("]\nDriver=") + driverPath +
                 QStringLiteral("\nUsageCount=1\nDontDLClose=1\n");
    m_dataSources += QStringLiteral("\n[") + name + QStringLiteral("]\nDriver=") + driver + QLatin1Char('\n') +
                     attributes.join(QLatin1Char('\n')) + QLatin1Char('\n');
    return writeFiles();
}

QString OdbcTestSource::databasePath() const
{
    return m_dir.filePath(QStringLiteral("source.sqlite"));
}

// Opens the SQLite file directly through Qt's own SQLite driver, not through ODBC, and stops at
// the first statement that fails, returning it with the error.
QString OdbcTestSource::execute(const QStringList &statements) const
{
    const QString connection = QStringLiteral("odbc-test-source");
    QString failure;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(databasePath());
        if (!db.open()) {
            failure = db.lastError().text();
        } else {
            QSqlQuery query(db);
            for (const QString &statement : statements) {
                if (!query.exec(statement)) {
                    failure = statement + QStringLiteral(": ") + query.lastError().text();
                    break;
                }
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    return failure;
}

QString postgresOdbcDriver()
{
    return QFileInfo::exists(postgresDriver) ? postgresDriver : QString();
}

// Each step stores its failure in m_problem and returns; m_started is set only after pg_ctl start
// succeeds, so the destructor stops only a server that is running.
PostgresCluster::PostgresCluster(const QString &superuser, const QString &password)
    : m_binaries(postgresBinaries()), m_superuser(superuser)
{
    if (m_binaries.isEmpty()) {
        m_problem = QStringLiteral("the PostgreSQL server is not installed");
        return;
    }
    if (!m_dir.isValid()) {
        m_problem = QStringLiteral("no temporary folder");
        return;
    }
    const QString passwordFile = m_dir.filePath(QStringLiteral("password"));
    // Handed to initdb as --pwfile, which takes the superuser's password from it.
    if (!writeText(passwordFile, password + QLatin1Char('\n'))) {
        m_problem = QStringLiteral("the password file cannot be written");
        return;
    }
    // PostgreSQL's tools refuse to run as root, so as root they run as the postgres user through
    // runuser, and that user must own the folder and the password file.
    if (::geteuid() == 0) {
        const passwd *user = ::getpwnam("postgres");
        if (!user || QStandardPaths::findExecutable(QStringLiteral("runuser")).isEmpty()) {
            m_problem = QStringLiteral("running as root without a postgres user or runuser");
            return;
        }
        for (const QString &path : {m_dir.path(), passwordFile}) {
            if (::chown(QFile::encodeName(path).constData(), user->pw_uid, user->pw_gid) != 0) {
                m_problem = QStringLiteral("the temporary folder cannot be handed to the postgres user");
                return;
            }
        }
    }
    m_port = freeLoopbackPort();
    if (m_port == 0) {
        m_problem = QStringLiteral("no free port on 127.0.0.1");
        return;
    }

    const QString data = m_dir.filePath(QStringLiteral("data"));
    // Local socket connections are trusted and TCP ones need the password; UTF8 with no locale
    // keeps sorting and encoding independent of the machine.
    m_problem = run(m_binaries + QStringLiteral("/initdb"),
                    {QStringLiteral("-D"), data, QStringLiteral("-U"), superuser, QStringLiteral("--pwfile"),
                     passwordFile, QStringLiteral("--auth-local=trust"), QStringLiteral("--auth-host=scram-sha-256"),
                     QStringLiteral("-E"), QStringLiteral("UTF8"), QStringLiteral("--no-locale")},
                    true);
    if (!m_problem.isEmpty())
        return;
    const QString options = QStringLiteral("-c listen_addresses=127.0.0.1 -c port=%1 -c unix_socket_directories=%2")
                                .arg(m_port)
                                .arg(m_dir.path());
    // -w with -t 60 makes pg_ctl wait up to a minute until the server takes connections, so a
    // success here means it is ready.
    m_problem = run(m_binaries + QStringLiteral("/pg_ctl"),
                    {QStringLiteral("-D"), data, QStringLiteral("-l"), m_dir.filePath(QStringLiteral("server.log")),
                     QStringLiteral("-o"), options, QStringLiteral("-w"), QStringLiteral("-t"), QStringLiteral("60"),
                     QStringLiteral("start")},
                    true);
    m_started = m_problem.isEmpty();
}

PostgresCluster::~PostgresCluster()
{
    if (m_started) {
        // Immediate mode stops at once without a clean shutdown, since the data folder is thrown
        // away with the temporary folder.
        run(m_binaries + QStringLiteral("/pg_ctl"),
            {QStringLiteral("-D"), m_dir.filePath(QStringLiteral("data")), QStringLiteral("-m"),
             QStringLiteral("immediate"), QStringLiteral("-w"), QStringLiteral("stop")},
            true);
    }
}

QString PostgresCluster::run(const QString &program, const QStringList &arguments, bool asServerUser) const
{
    // runuser is used only when both asked for and running as root; otherwise the tool runs as the
    // current user.
    if (asServerUser && ::geteuid() == 0)
        return runToEnd(m_dir.path(), program, QStringLiteral("runuser"),
                        QStringList{QStringLiteral("-u"), serverUser, QStringLiteral("--"), program} + arguments);
    return runToEnd(m_dir.path(), program, program, arguments);
}

QString PostgresCluster::execute(const QStringList &statements) const
{
    // -h with a folder makes psql use the Unix socket there, which initdb trusts; -X skips any
    // psqlrc and ON_ERROR_STOP makes the first failing statement end psql with a non-zero code.
    QStringList arguments{QStringLiteral("-h"),
                          m_dir.path(),
                          QStringLiteral("-p"),
                          QString::number(m_port),
                          QStringLiteral("-U"),
                          m_superuser,
                          QStringLiteral("-d"),
                          QStringLiteral("postgres"),
                          QStringLiteral("-X"),
                          QStringLiteral("-v"),
                          QStringLiteral("ON_ERROR_STOP=1")};
    // Each statement is its own -c, run in the given order.
    for (const QString &statement : statements)
        arguments << QStringLiteral("-c") << statement;
    return run(m_binaries + QStringLiteral("/psql"), arguments, true);
}

QString mariadbOdbcDriver()
{
    return QFileInfo::exists(mariadbDriver) ? mariadbDriver : QString();
}

MariadbServer::MariadbServer(const QString &user, const QString &password)
{
    const QString installer = QStandardPaths::findExecutable(QStringLiteral("mariadb-install-db"));
    // The server program, the installer and the client are all needed; any one missing gives the
    // same problem.
    if (!QFileInfo::exists(mariadbServerProgram) || installer.isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("mariadb")).isEmpty()) {
        m_problem = QStringLiteral("the MariaDB server is not installed");
        return;
    }
    if (!m_dir.isValid()) {
        m_problem = QStringLiteral("no temporary folder");
        return;
    }
    m_port = freeLoopbackPort();
    if (m_port == 0) {
        m_problem = QStringLiteral("no free port on 127.0.0.1");
        return;
    }

    const QString data = m_dir.filePath(QStringLiteral("data"));
    // No option file of the machine's is read, so that nothing but these options shapes the server.
    QStringList common{QStringLiteral("--no-defaults"), QStringLiteral("--datadir=") + data};
    // Run as root, the server must be told so explicitly or it will not start.
    if (::geteuid() == 0)
        common << QStringLiteral("--user=root");
    // Root keeps password authentication and no test database is made, so only the database
    // created below exists beside the system ones.
    m_problem = run(installer, common + QStringList{QStringLiteral("--auth-root-authentication-method=normal"),
                                                    QStringLiteral("--skip-test-db")});
    if (!m_problem.isEmpty())
        return;

    m_server = std::make_unique<QProcess>();
    m_server->setProcessChannelMode(QProcess::MergedChannels);
    // The log is read back below when the server stops early.
    m_server->setStandardOutputFile(m_dir.filePath(QStringLiteral("server.log")));
    // A test that crashes takes its server with it.
    m_server->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    m_server->start(mariadbServerProgram,
                    common + QStringList{QStringLiteral("--bind-address=127.0.0.1"),
                                         QStringLiteral("--port=%1").arg(m_port),
                                         QStringLiteral("--socket=") + socketPath(),
                                         QStringLiteral("--pid-file=") + m_dir.filePath(QStringLiteral("server.pid")),
                                         QStringLiteral("--skip-name-resolve"), QStringLiteral("--skip-log-bin")});
    if (!m_server->waitForStarted(10'000)) {
        m_problem = QStringLiteral("mariadbd did not start: ") + m_server->errorString();
        return;
    }
    // The server answers on its socket once it takes connections.
    const QString admin = QStandardPaths::findExecutable(QStringLiteral("mariadb-admin"));
    // answer stays non-empty until a ping succeeds; up to 600 tries of 100 ms each wait about a
    // minute plus the pings' own time.
    QString answer = QStringLiteral("mariadbd did not answer");
    for (int attempt = 0; attempt < 600 && !answer.isEmpty(); ++attempt) {
        // A server that exits while starting is reported with the last 2000 characters of its log.
        if (m_server->waitForFinished(100)) {
            QFile log(m_dir.filePath(QStringLiteral("server.log")));
            m_problem = QStringLiteral("mariadbd stopped: ") +
                        (log.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(log.readAll()).right(2000) : QString());
            return;
        }
        // Pinging waits until the socket file exists, since mariadb-admin needs it to connect.
        if (QFileInfo::exists(socketPath()))
            answer = run(admin, {QStringLiteral("--no-defaults"), QStringLiteral("--socket=") + socketPath(),
                                 QStringLiteral("--user=root"), QStringLiteral("ping")});
    }
    if (!answer.isEmpty()) {
        m_problem = answer;
        return;
    }
    // Backslashes are doubled before quotes are escaped, so the added backslashes are not doubled
    // again: a'b\c becomes 'a\'b\\c'.
    const auto literal = [](QString text) -> QString {
        text.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('\''), QStringLiteral("\\'"));
        return QLatin1Char('\'') + text + QLatin1Char('\'');
    };
    // The user may connect from any host ('%') and gets every right on the new database only.
    const QStringList setUp{QStringLiteral("CREATE DATABASE ") + database(),
                            QStringLiteral("CREATE USER %1@'%' IDENTIFIED BY %2").arg(literal(user), literal(password)),
                            QStringLiteral("GRANT ALL ON %1.* TO %2@'%'").arg(database(), literal(user))};
    // The three statements go as one --execute, joined with semicolons, over the socket as root.
    m_problem = run(QStandardPaths::findExecutable(QStringLiteral("mariadb")),
                    {QStringLiteral("--no-defaults"), QStringLiteral("--socket=") + socketPath(),
                     QStringLiteral("--user=root"), QStringLiteral("--execute=") + setUp.join(QStringLiteral(";\n"))});
}

MariadbServer::~MariadbServer()
{
    // Killed rather than stopped cleanly, since its data lives in the temporary folder and is
    // discarded anyway.
    if (m_server && m_server->state() != QProcess::NotRunning) {
        m_server->kill();
        m_server->waitForFinished();
    }
}

QString MariadbServer::socketPath() const
{
    return m_dir.filePath(QStringLiteral("server.sock"));
}

QString MariadbServer::run(const QString &program, const QStringList &arguments) const
{
    return runToEnd(m_dir.path(), program, program, arguments);
}

QString MariadbServer::execute(const QStringList &statements) const
{
    // Runs in the database made at start, so statements need not name it; the first failing
    // statement ends the run with its error.
    return run(QStandardPaths::findExecutable(QStringLiteral("mariadb")),
               {QStringLiteral("--no-defaults"), QStringLiteral("--socket=") + socketPath(),
                QStringLiteral("--user=root"), QStringLiteral("--database=") + database(),
                QStringLiteral("--execute=") + statements.join(QStringLiteral(";\n"))});
}

SilentListener::SilentListener()
{
    const auto [handle, port] = boundLoopbackSocket();
    if (handle < 0)
        return;
    // No accept ever follows, so clients' connections wait in the backlog of 16 and get no reply.
    if (::listen(handle, 16) != 0) {
        ::close(handle);
        return;
    }
    m_socket = handle;
    m_port = port;
}

SilentListener::~SilentListener()
{
    // Checked so that a listener whose setup failed closes nothing.
    if (m_socket >= 0)
        ::close(m_socket);
}

} // namespace testsupport
