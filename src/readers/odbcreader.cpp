#include "readers/odbcreader.h"

#include "readers/readwatch.h"
#include "readers/sourceerror.h"

#include <QDate>
#include <QSet>
#include <QTime>

#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <dlfcn.h>

#include <algorithm>
#include <charconv>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

namespace sources {

namespace {

static_assert(sizeof(SQLWCHAR) == sizeof(char16_t), "the driver manager's wide characters are UTF-16");

const SQLWCHAR *wide(const QString &text)
{
    return reinterpret_cast<const SQLWCHAR *>(text.utf16());
}

QString fromWide(const SQLWCHAR *text, qsizetype length)
{
    return QString::fromUtf16(reinterpret_cast<const char16_t *>(text), length);
}

bool succeeded(SQLRETURN result)
{
    return result == SQL_SUCCESS || result == SQL_SUCCESS_WITH_INFO;
}

// The messages of a handle's diagnostic records, the driver manager's and the driver's, in their order.
QString diagnostics(SQLSMALLINT type, SQLHANDLE handle)
{
    QStringList messages;
    for (SQLSMALLINT record = 1;; ++record) {
        SQLWCHAR state[6] = {};
        SQLINTEGER native = 0;
        SQLWCHAR message[2048] = {};
        SQLSMALLINT length = 0;
        const SQLRETURN result =
            SQLGetDiagRecW(type, handle, record, state, &native, message, SQLSMALLINT(std::size(message)), &length);
        if (!succeeded(result))
            break;
        messages << fromWide(message, std::clamp<qsizetype>(length, 0, qsizetype(std::size(message)) - 1)).trimmed();
    }
    return messages.isEmpty() ? QStringLiteral("The ODBC driver reported a failure without a message.")
                              : messages.join(QLatin1Char(' '));
}

[[noreturn]] void raiseDiagnostics(SQLSMALLINT type, SQLHANDLE handle)
{
    raiseSourceError(SourceErr::OpenFailed, diagnostics(type, handle), odbcReaderSource);
}

// The driver manager loads its configuration library for each look-up in odbcinst.ini and unloads it after, and with
// it the only pointers to the cache that library keeps: the leak checker of the sanitizer build then finds that
// cache lost. Held loaded, as the driver manager holds the drivers themselves, the library is loaded once.
void holdConfigurationLibrary()
{
    static void *const library = dlopen("libodbcinst.so.2", RTLD_NOW | RTLD_NODELETE);
    Q_UNUSED(library)
}

bool isValidDataSourceName(const QString &name)
{
    static const QString forbidden = QStringLiteral("[]{}(),;?*=!@\\");
    return !name.isEmpty() && std::none_of(name.begin(), name.end(), [](QChar c) { return forbidden.contains(c); });
}

// A statement handle that lives as long as the object, with the query time-out set.
class Statement
{
public:
    Statement(SQLHDBC connection, std::chrono::seconds timeOut)
    {
        if (!succeeded(SQLAllocHandle(SQL_HANDLE_STMT, connection, &m_handle)))
            raiseDiagnostics(SQL_HANDLE_DBC, connection);
        // A driver that cannot bound its statements runs them without a time-out; that alone fails no source.
        SQLSetStmtAttr(m_handle, SQL_ATTR_QUERY_TIMEOUT, reinterpret_cast<SQLPOINTER>(SQLULEN(timeOut.count())), 0);
    }
    ~Statement() { SQLFreeHandle(SQL_HANDLE_STMT, m_handle); }
    Q_DISABLE_COPY_MOVE(Statement)

    SQLHSTMT handle() const { return m_handle; }
    void check(SQLRETURN result) const
    {
        if (!succeeded(result))
            raiseDiagnostics(SQL_HANDLE_STMT, m_handle);
    }

private:
    SQLHSTMT m_handle = SQL_NULL_HSTMT;
};

// Reads a value the driver may hand over in pieces into `data`, bytes into a QByteArray and UTF-16 code units into a
// QString; false when the value is null. A value that fits the first piece is copied once from the stack. The rest of
// a longer one is read at once at the length the driver gives for it, or where the driver gives none in pieces that
// double: a driver may go over the whole value again for each piece (the SQLite driver converts it anew), and a
// fixed piece would cost time in the square of the value's length.
template <typename Data>
bool readLongData(const Statement &statement, SQLUSMALLINT column, SQLSMALLINT cType, Data &data)
{
    using Unit = typename Data::value_type;
    constexpr qsizetype unit = sizeof(Unit);
    // Texts end in a terminator the driver writes into the buffer, which is no part of the value.
    const qsizetype terminator = cType == SQL_C_WCHAR ? 2 : 0;
    alignas(8) char first[8192];
    SQLLEN indicator = 0;
    SQLRETURN result = SQLGetData(statement.handle(), column, cType, first, sizeof first, &indicator);
    if (result == SQL_NO_DATA) {
        data = Data();
        return true;
    }
    statement.check(result);
    if (indicator == SQL_NULL_DATA)
        return false;
    qsizetype room = qsizetype(sizeof first) - terminator;
    bool whole = indicator != SQL_NO_TOTAL && indicator <= room;
    data = Data(reinterpret_cast<const Unit *>(first), (whole ? qsizetype(indicator) : room) / unit);
    while (result != SQL_SUCCESS && !whole) {
        // The driver's length counts what is left from the start of the piece just read.
        qsizetype next = indicator != SQL_NO_TOTAL ? qsizetype(indicator) - room : data.size() * unit;
        next = std::max<qsizetype>((next + unit - 1) / unit * unit, unit);
        const qsizetype have = data.size() * unit;
        data.resize((have + next + terminator) / unit);
        result = SQLGetData(statement.handle(), column, cType, reinterpret_cast<char *>(data.data()) + have,
                            SQLLEN(next + terminator), &indicator);
        if (result == SQL_NO_DATA) {
            data.resize(have / unit);
            break;
        }
        statement.check(result);
        room = next;
        whole = indicator != SQL_NO_TOTAL && indicator <= room;
        data.resize((have + (whole ? qsizetype(indicator) : room)) / unit);
    }
    return true;
}

std::optional<QByteArray> longData(const Statement &statement, SQLUSMALLINT column, SQLSMALLINT cType)
{
    QByteArray data;
    if (!readLongData(statement, column, cType, data))
        return std::nullopt;
    return data;
}

// The driver's UTF-16 code units, copied as they are into the text.
std::optional<QString> wideText(const Statement &statement, SQLUSMALLINT column)
{
    QString text;
    if (!readLongData(statement, column, SQL_C_WCHAR, text))
        return std::nullopt;
    return text;
}

// A number whose digits a double may or may not hold: a double when it shows as these digits, else the digits
// themselves.
Value exactOrDouble(const QString &digits)
{
    const QByteArray latin = digits.toLatin1();
    double value = 0;
    std::from_chars(latin.constData(), latin.constData() + latin.size(), value);
    return numberText(value) == digits ? Value::number(value) : Value::exactNumber(digits);
}

// The double a text is, as a driver writes one: blanks around it, an optional sign, digits with a point and an
// exponent ("1.5e+06", ".5", "-2.5E-7"), or NaN or an infinity by any of the drivers' spellings ("NaN", "Inf",
// "-Inf", "Infinity", "-Infinity"); nothing for any other text ("1,500.00", "abc", "0x10").
std::optional<double> driverDouble(QStringView text)
{
    text = text.trimmed();
    if (text.startsWith(u'+'))
        text = text.sliced(1);
    if (text.isEmpty() || text.startsWith(u'+') || text.size() > 400)
        return std::nullopt;
    char latin[400];
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].unicode() > 0x7F)
            return std::nullopt;
        latin[i] = char(text[i].unicode());
    }
    double value = 0;
    const char *end = latin + text.size();
    const auto result = std::from_chars(latin, end, value);
    if (result.ec != std::errc() || result.ptr != end)
        return std::nullopt;
    return value;
}

// A decimal as the driver writes it ("-0012.3400", ".5", "+7") in the plain digits a number shows ("-12.34",
// "0.5", "7"), which keep every digit the field holds. A text with an exponent is a number by its double, and so
// are NaN and the infinities; any other text stays text.
Value decimalValue(QString text)
{
    const QStringView trimmed = QStringView(text).trimmed();
    qsizetype at = 0;
    const bool negative = trimmed.startsWith(u'-');
    if (negative || trimmed.startsWith(u'+'))
        ++at;
    QString whole;
    QString fraction;
    bool point = false;
    bool digit = false;
    for (; at < trimmed.size(); ++at) {
        const QChar c = trimmed.at(at);
        if (c == u'.' && !point) {
            point = true;
        } else if (c >= u'0' && c <= u'9') {
            (point ? fraction : whole).append(c);
            digit = true;
        } else {
            const std::optional<double> value = driverDouble(trimmed);
            return value ? Value::number(*value) : Value::text(std::move(text));
        }
    }
    if (!digit)
        return Value::text(std::move(text));
    while (whole.size() > 1 && whole.front() == u'0')
        whole.remove(0, 1);
    if (whole.isEmpty())
        whole = QStringLiteral("0");
    while (fraction.endsWith(u'0'))
        fraction.chop(1);
    QString digits = fraction.isEmpty() ? whole : whole + QLatin1Char('.') + fraction;
    if (negative && digits != QLatin1String("0"))
        digits.prepend(QLatin1Char('-'));
    return exactOrDouble(digits);
}

Value binaryFloatValue(QString text)
{
    const std::optional<double> value = driverDouble(text);
    return value ? Value::number(*value) : Value::text(std::move(text));
}

Value yesNoValue(QString text)
{
    if (text == QLatin1String("1") || text == QLatin1String("0"))
        return Value::yesNo(text == QLatin1String("1"));
    return Value::text(std::move(text));
}

// The number of `count` ASCII digits at `at`, or -1 when one of them is no digit.
int digitsAt(QStringView text, qsizetype at, qsizetype count)
{
    if (at + count > text.size())
        return -1;
    int value = 0;
    for (qsizetype i = at; i < at + count; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

bool charAt(QStringView text, qsizetype at, char16_t c)
{
    return at < text.size() && text[at] == c;
}

// YYYY-MM-DD at the start of the text; an invalid date when there is none.
QDate isoDate(QStringView text)
{
    const int year = digitsAt(text, 0, 4);
    const int month = digitsAt(text, 5, 2);
    const int day = digitsAt(text, 8, 2);
    if (year < 0 || month < 0 || day < 0 || !charAt(text, 4, u'-') || !charAt(text, 7, u'-'))
        return QDate();
    return QDate(year, month, day);
}

// HH:MM:SS with a fraction of a second or none, or HH:MM, as the whole text from `at`; an invalid time when it is
// not.
QTime isoTime(QStringView text, qsizetype at)
{
    const int hour = digitsAt(text, at, 2);
    const int minute = digitsAt(text, at + 3, 2);
    if (hour < 0 || minute < 0 || !charAt(text, at + 2, u':'))
        return QTime();
    if (text.size() == at + 5)
        return QTime(hour, minute);
    const int second = digitsAt(text, at + 6, 2);
    if (second < 0 || !charAt(text, at + 5, u':'))
        return QTime();
    qsizetype end = at + 8;
    int msec = 0;
    if (charAt(text, end, u'.')) {
        qsizetype digits = 0;
        for (++end; end < text.size() && text[end] >= u'0' && text[end] <= u'9'; ++end, ++digits) {
            if (digits < 3)
                msec = msec * 10 + (text[end].unicode() - u'0');
        }
        if (digits == 0)
            return QTime();
        for (; digits < 3; ++digits)
            msec *= 10;
    }
    if (end != text.size())
        return QTime();
    return QTime(hour, minute, second, msec);
}

Value dateValue(QString text)
{
    const QDate date = text.size() == 10 ? isoDate(text) : QDate();
    return date.isValid() ? Value::date(date) : Value::text(std::move(text));
}

// A time alone falls on day zero, as workbooks and the database engines keep it.
Value timeValue(QString text)
{
    const QTime time = isoTime(text, 0);
    return time.isValid() ? Value::date(QDate(1899, 12, 30), time) : Value::text(std::move(text));
}

// YYYY-MM-DD, then a blank or "T" and a time as isoTime reads it, or nothing: a date alone is its midnight.
Value timestampValue(QString text)
{
    const QDate date = isoDate(text);
    if (date.isValid() && text.size() == 10)
        return Value::date(date);
    const bool timeFollows = charAt(text, 10, u' ') || charAt(text, 10, u'T');
    const QTime time = date.isValid() && timeFollows ? isoTime(text, 11) : QTime();
    return time.isValid() ? Value::date(date, time) : Value::text(std::move(text));
}

// How a column's text is read, by its SQL type.
enum class ColumnKind
{
    YesNo,
    Exact, // integers and decimals, whose every digit is kept
    SingleFloat,
    BinaryFloat,
    Date,
    Time,
    Timestamp,
    Binary,
    Text,
};

ColumnKind columnKind(SQLSMALLINT sqlType)
{
    switch (sqlType) {
    case SQL_BIT:
        return ColumnKind::YesNo;
    case SQL_TINYINT:
    case SQL_SMALLINT:
    case SQL_INTEGER:
    case SQL_BIGINT:
    case SQL_DECIMAL:
    case SQL_NUMERIC:
        return ColumnKind::Exact;
    case SQL_REAL:
        return ColumnKind::SingleFloat;
    case SQL_FLOAT:
    case SQL_DOUBLE:
        return ColumnKind::BinaryFloat;
    case SQL_TYPE_DATE:
    case SQL_DATE:
        return ColumnKind::Date;
    case SQL_TYPE_TIME:
    case SQL_TIME:
        return ColumnKind::Time;
    case SQL_TYPE_TIMESTAMP:
    case SQL_TIMESTAMP:
        return ColumnKind::Timestamp;
    case SQL_BINARY:
    case SQL_VARBINARY:
    case SQL_LONGVARBINARY:
        return ColumnKind::Binary;
    default:
        return ColumnKind::Text;
    }
}

// Every value but bytes is fetched as the driver's text and read here by its column's type. A driver's own
// conversion to a typed value cannot be trusted with what the column holds: the SQLite driver reads "1,500.00" in a
// REAL column as 1 and "garbage" in a DATE column as no date. A text that is no value of the column's type stays
// text, which the import type's column then reads as it reads a text source's cell. A binary float whose text is a
// number is that number here, until the column's stored number (storedNumber) takes its place.
Value columnValue(const Statement &statement, SQLUSMALLINT column, ColumnKind kind)
{
    // Bytes of a type the driver does not describe as text show as UTF-8 text.
    if (kind == ColumnKind::Binary) {
        const std::optional<QByteArray> data = longData(statement, column, SQL_C_BINARY);
        return data ? Value::binary(QString::fromUtf8(*data)) : Value();
    }
    std::optional<QString> text = wideText(statement, column);
    if (!text)
        return Value();
    switch (kind) {
    case ColumnKind::YesNo:
        return yesNoValue(std::move(*text));
    case ColumnKind::Exact:
        return decimalValue(std::move(*text));
    case ColumnKind::SingleFloat:
    case ColumnKind::BinaryFloat:
        return binaryFloatValue(std::move(*text));
    case ColumnKind::Date:
        return dateValue(std::move(*text));
    case ColumnKind::Time:
        return timeValue(std::move(*text));
    case ColumnKind::Timestamp:
        return timestampValue(std::move(*text));
    case ColumnKind::Binary:
    case ColumnKind::Text:
        break;
    }
    return Value::text(std::move(*text));
}

// The name and kind of each column of the statement's result.
void describeColumns(const Statement &statement, QStringList &fieldNames, std::vector<ColumnKind> &kinds)
{
    SQLSMALLINT columns = 0;
    statement.check(SQLNumResultCols(statement.handle(), &columns));
    for (SQLUSMALLINT column = 1; column <= SQLUSMALLINT(columns); ++column) {
        SQLWCHAR columnName[512] = {};
        SQLSMALLINT nameLength = 0;
        SQLSMALLINT sqlType = 0;
        SQLULEN size = 0;
        SQLSMALLINT digits = 0;
        SQLSMALLINT nullable = 0;
        statement.check(SQLDescribeColW(statement.handle(), column, columnName, SQLSMALLINT(std::size(columnName)),
                                        &nameLength, &sqlType, &size, &digits, &nullable));
        fieldNames.append(fromWide(columnName, std::clamp<qsizetype>(nameLength, 0, std::size(columnName) - 1)));
        kinds.push_back(columnKind(sqlType));
    }
}

// The number a binary float column stores, fetched as a double: a single-precision one as the shortest decimal that
// reads back as it (123456.7, not 123456.703125), a double as it is.
Value storedNumber(const Statement &statement, SQLUSMALLINT column, ColumnKind kind)
{
    double value = 0;
    SQLLEN indicator = 0;
    statement.check(SQLGetData(statement.handle(), column, SQL_C_DOUBLE, &value, sizeof value, &indicator));
    if (indicator == SQL_NULL_DATA)
        return Value();
    return Value::number(kind == ColumnKind::SingleFloat ? singleToDouble(float(value)) : value);
}

// The connect, on a thread of its own so that a driver that does not keep to the login time-out cannot hold
// the run: the run stops waiting at the bound, and the thread, which owns the handles with it, finishes alone.
struct ConnectAttempt
{
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    SQLRETURN result = SQL_ERROR;
};

} // namespace

struct OdbcReader::Handles
{
    SQLHENV environment = SQL_NULL_HENV;
    SQLHDBC connection = SQL_NULL_HDBC;
    bool connected = false;
    QChar quote = QLatin1Char('"');

    Handles() = default;
    Q_DISABLE_COPY_MOVE(Handles)
    ~Handles()
    {
        if (connected)
            SQLDisconnect(connection);
        if (connection != SQL_NULL_HDBC)
            SQLFreeHandle(SQL_HANDLE_DBC, connection);
        if (environment != SQL_NULL_HENV)
            SQLFreeHandle(SQL_HANDLE_ENV, environment);
    }
};

OdbcReader::OdbcReader(const QString &dataSourceName, const QString &user, const QString &password,
                       const OdbcTimeOuts &timeOuts)
    : m_handles(std::make_shared<Handles>()), m_timeOuts(timeOuts)
{
    // The name is passed on alone, but a name with these characters can be no data source's, and refusing it
    // here says so plainly.
    if (!isValidDataSourceName(dataSourceName)) {
        raiseSourceError(SourceErr::OpenFailed,
                         QStringLiteral("Data source name not valid: '%1'. A data source name has no characters "
                                        "[ ] { } ( ) , ; ? * = ! @ or \\.")
                             .arg(dataSourceName),
                         odbcReaderSource);
    }

    holdConfigurationLibrary();
    Handles &handles = *m_handles;
    if (!succeeded(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &handles.environment))) {
        raiseSourceError(SourceErr::OpenFailed, QStringLiteral("The ODBC driver manager cannot be started."),
                         odbcReaderSource);
    }
    if (!succeeded(
            SQLSetEnvAttr(handles.environment, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0)))
        raiseDiagnostics(SQL_HANDLE_ENV, handles.environment);
    if (!succeeded(SQLAllocHandle(SQL_HANDLE_DBC, handles.environment, &handles.connection)))
        raiseDiagnostics(SQL_HANDLE_ENV, handles.environment);
    // A driver that does not take the login time-out is bounded by the wait below alone.
    SQLSetConnectAttr(handles.connection, SQL_ATTR_LOGIN_TIMEOUT,
                      reinterpret_cast<SQLPOINTER>(SQLULEN(timeOuts.login.count())), 0);

    const auto attempt = std::make_shared<ConnectAttempt>();
    std::thread connector([handles = m_handles, attempt, dataSourceName, user, password] {
        // An empty user name or password is left to the data source's own settings.
        const SQLRETURN result = SQLConnectW(
            handles->connection, const_cast<SQLWCHAR *>(wide(dataSourceName)), SQLSMALLINT(dataSourceName.size()),
            user.isEmpty() ? nullptr : const_cast<SQLWCHAR *>(wide(user)), SQLSMALLINT(user.size()),
            password.isEmpty() ? nullptr : const_cast<SQLWCHAR *>(wide(password)), SQLSMALLINT(password.size()));
        const std::lock_guard lock(attempt->mutex);
        handles->connected = succeeded(result);
        attempt->result = result;
        attempt->done = true;
        attempt->finished.notify_all();
    });
    bool done = false;
    {
        std::unique_lock lock(attempt->mutex);
        done = attempt->finished.wait_for(lock, timeOuts.connectBound, [&] { return attempt->done; });
    }
    if (!done) {
        connector.detach();
        m_handles.reset();
        raiseSourceError(SourceErr::OpenFailed,
                         QStringLiteral("The data source '%1' did not answer the login within %2 seconds.")
                             .arg(dataSourceName)
                             .arg(std::chrono::ceil<std::chrono::seconds>(timeOuts.connectBound).count()),
                         odbcReaderSource);
    }
    connector.join();
    if (!succeeded(attempt->result))
        raiseDiagnostics(SQL_HANDLE_DBC, handles.connection);

    // The driver reports its quote character; a blank means it has none, and the standard one is used.
    SQLWCHAR quote[8] = {};
    SQLSMALLINT length = 0;
    if (succeeded(SQLGetInfoW(handles.connection, SQL_IDENTIFIER_QUOTE_CHAR, quote, sizeof quote, &length)) &&
        length == SQLSMALLINT(sizeof(SQLWCHAR))) {
        const QChar c = QChar(char16_t(quote[0]));
        if (!c.isSpace() && !c.isLetterOrNumber())
            handles.quote = c;
    }
}

OdbcReader::~OdbcReader() = default;

QList<TableEntry> OdbcReader::tables()
{
    const SQLHDBC connection = m_handles->connection;
    // The current catalog, which a bare name reads from; a driver without catalogs lists all it has.
    SQLWCHAR catalogBuffer[512] = {};
    SQLINTEGER catalogLength = 0;
    QString catalog;
    if (succeeded(SQLGetConnectAttrW(connection, SQL_ATTR_CURRENT_CATALOG, catalogBuffer,
                                     SQLINTEGER(sizeof catalogBuffer - sizeof(SQLWCHAR)), &catalogLength)) &&
        catalogLength > 0)
        catalog = fromWide(catalogBuffer, std::min<qsizetype>(catalogLength / 2, std::size(catalogBuffer) - 1));

    const Statement statement(connection, m_timeOuts.query);
    const QString anyName = QStringLiteral("%");
    const QString types = QStringLiteral("TABLE,VIEW");
    statement.check(SQLTablesW(statement.handle(), catalog.isEmpty() ? nullptr : const_cast<SQLWCHAR *>(wide(catalog)),
                               SQLSMALLINT(catalog.size()), nullptr, 0, const_cast<SQLWCHAR *>(wide(anyName)),
                               SQLSMALLINT(anyName.size()), const_cast<SQLWCHAR *>(wide(types)),
                               SQLSMALLINT(types.size())));
    QList<TableEntry> tableEntries;
    QList<TableEntry> viewEntries;
    QSet<QString> seen;
    QSet<QString> places;
    for (;;) {
        const SQLRETURN result = SQLFetch(statement.handle());
        if (result == SQL_NO_DATA)
            break;
        statement.check(result);
        betweenRecords();
        const QString place =
            wideText(statement, 1).value_or(QString()) + QChar(0) + wideText(statement, 2).value_or(QString());
        const QString name = wideText(statement, 3).value_or(QString());
        const QString type = wideText(statement, 4).value_or(QString());
        places.insert(place);
        // A driver that lists a table under more than one catalog or schema lists it once here.
        if (name.isEmpty() || seen.contains(name))
            continue;
        seen.insert(name);
        if (type.compare(QLatin1String("VIEW"), Qt::CaseInsensitive) == 0)
            viewEntries.append({name, TableType::View});
        else
            tableEntries.append({name, TableType::Table});
    }
    QList<TableEntry> entries = tableEntries + viewEntries;
    // Tables of several schemas (or catalogs): only those a bare name reads are offered.
    if (places.size() > 1) {
        entries.removeIf([&](const TableEntry &entry) {
            // Each probe may wait up to the query time-out: a stop ends the listing before the next one.
            whileWaiting();
            const Statement probe(connection, m_timeOuts.query);
            const QString sql =
                QStringLiteral("SELECT * FROM ") + quotedIdentifier(entry.name) + QStringLiteral(" WHERE 1=0");
            return !succeeded(
                SQLExecDirectW(probe.handle(), const_cast<SQLWCHAR *>(wide(sql)), SQLINTEGER(sql.size())));
        });
    }
    return entries;
}

QString OdbcReader::quotedIdentifier(const QString &identifier) const
{
    const QChar quote = m_handles->quote;
    QString escaped = identifier;
    escaped.replace(quote, QString(2, quote));
    return quote + escaped + quote;
}

Table OdbcReader::readTable(const QString &name)
{
    TableBuilder table;
    readRecords(name, table);
    return table.takeTable();
}

void OdbcReader::readRecords(const QString &name, RecordSink &sink)
{
    QString tableName = name;
    const QList<TableEntry> listed = tables();
    const bool exact = std::any_of(listed.begin(), listed.end(), [&](const TableEntry &e) { return e.name == name; });
    if (!exact) {
        for (const TableEntry &entry : listed) {
            if (entry.name.compare(name, Qt::CaseInsensitive) == 0) {
                tableName = entry.name;
                break;
            }
        }
    }

    // The listing above and each statement below may wait up to the query time-out: a stop between them ends the
    // read before the next wait, and whoever waits for this read hears that it goes on.
    whileWaiting();
    const QString table = quotedIdentifier(tableName);
    QStringList fieldNames;
    std::vector<ColumnKind> kinds;
    {
        const Statement probe(m_handles->connection, m_timeOuts.query);
        const QString sql = QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE 1=0");
        probe.check(SQLExecDirectW(probe.handle(), const_cast<SQLWCHAR *>(wide(sql)), SQLINTEGER(sql.size())));
        describeColumns(probe, fieldNames, kinds);
    }

    // A binary float is selected a second time, to be fetched as the double the column stores: the driver's text
    // of it may be rounded (the MariaDB driver writes a FLOAT with six significant digits). Its text is still
    // read, as it alone tells a number from a text that a column of SQLite holds in its place ("1,500.00", which
    // the driver's double makes 1).
    struct StoredNumber
    {
        size_t field;
        SQLUSMALLINT column;
    };
    std::vector<StoredNumber> storedNumbers;
    for (size_t i = 0; i < kinds.size(); ++i) {
        if (kinds[i] == ColumnKind::SingleFloat || kinds[i] == ColumnKind::BinaryFloat)
            storedNumbers.push_back({i, SQLUSMALLINT(kinds.size() + storedNumbers.size() + 1)});
    }
    QString sql = QStringLiteral("SELECT * FROM ") + table;
    if (!storedNumbers.empty()) {
        QStringList columns;
        for (const QString &fieldName : std::as_const(fieldNames))
            columns.append(quotedIdentifier(fieldName));
        for (const StoredNumber &stored : storedNumbers)
            columns.append(quotedIdentifier(fieldNames.at(qsizetype(stored.field))));
        sql = QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + table;
    }
    whileWaiting();
    const Statement statement(m_handles->connection, m_timeOuts.query);
    statement.check(SQLExecDirectW(statement.handle(), const_cast<SQLWCHAR *>(wide(sql)), SQLINTEGER(sql.size())));

    sink.fields(fieldNames);
    std::vector<Value> values(kinds.size());
    for (;;) {
        const SQLRETURN result = SQLFetch(statement.handle());
        if (result == SQL_NO_DATA)
            break;
        statement.check(result);
        betweenRecords();
        for (size_t i = 0; i < kinds.size(); ++i)
            values[i] = columnValue(statement, SQLUSMALLINT(i + 1), kinds[i]);
        for (const StoredNumber &stored : storedNumbers) {
            if (values[stored.field].type() == Value::Type::Number)
                values[stored.field] = storedNumber(statement, stored.column, kinds[stored.field]);
        }
        sink.record(values);
    }
}

} // namespace sources
