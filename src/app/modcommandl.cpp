/*
 * Keeps the process's argument text in one stored string and splits it into positional arguments:
 * blanks separate arguments, and a double quote starts an argument that runs to the next quote,
 * blanks included. GetCommandArg and GetCommandArgCount share one scanner. CommandLine::read takes
 * the ten positions, strips apostrophes and upper-cases the import type. The parameterless readers
 * see only what setRawCommandLine last stored, an empty text before it is called.
 */
#include "app/modcommandl.h"

#include <cstring>

namespace app {

namespace {

// A function-local static is built on first use, so it exists whenever a reader first runs.
QString &storedCommandLine()
{
    static QString text;
    return text;
}

constexpr QChar blank = QLatin1Char(' ');
constexpr QChar quote = QLatin1Char('"');

// One scan over the raw text. It collects the characters of argument `wanted` (0: none) and counts the
// arguments it passes; with a wanted argument it stops before starting any argument after it.
struct Scan
{
    QString result;
    qint16 count = 0;
};

// Trace of XLS "a b" c: XLS ends at the blank (j becomes 2), the quote opens "a b", which the
// closing quote ends (j becomes 3), and c is still open at the end, so the count is 3 and wanted 2
// gives "a b". A closing quote ends an argument even with no blank after it, so "a"b is two
// arguments. A quote inside an unquoted argument is dropped, so a"b reads as ab.
Scan scanArguments(const QString &raw, qint16 wanted)
{
    Scan scan;
    qint16 j = 1;
    bool inArgument = false;
    bool inQuotes = false;
    for (const QChar c : raw) {
        if (!inArgument) {
            if (c == blank)
                continue;
            // With a wanted argument the scan stops here, so its count is complete only when
            // wanted is 0.
            if (wanted > 0 && j > wanted)
                return scan;
            inArgument = true;
            if (c == quote) {
                inQuotes = true;
                continue;
            }
            if (j == wanted)
                scan.result.append(c);
            continue;
        }
        if (inQuotes) {
            if (c == quote) {
                ++j;
                ++scan.count;
                inArgument = false;
                inQuotes = false;
            } else if (j == wanted) {
                scan.result.append(c);
            }
            continue;
        }
        if (c == blank) {
            ++j;
            ++scan.count;
            inArgument = false;
        } else if (c != quote && j == wanted) {
            scan.result.append(c);
        }
    }
    // An argument open at the end, whether unquoted or with an unclosed quote, still counts, and
    // keeps what followed its opening quote.
    if (inArgument)
        ++scan.count;
    return scan;
}

} // namespace

void setRawCommandLine(const QString &text)
{
    storedCommandLine() = text;
}

QString rawCommandLine()
{
    return storedCommandLine();
}

void blankPasswordArgument(int argc, char *argv[])
{
    // argv[0] is the program's name, so argv[10] is the tenth positional argument.
    constexpr int passwordArgument = 10;
    if (argc > passwordArgument && argv[passwordArgument])
        std::memset(argv[passwordArgument], 0, std::strlen(argv[passwordArgument]));
}

// For example, XLS, an empty entry and a"b become "XLS" "" "ab".
QString rawArgumentText(const QStringList &arguments)
{
    QStringList quoted;
    quoted.reserve(arguments.size());
    for (const QString &argument : arguments) {
        QString inner = argument;
        inner.remove(quote);
        quoted << quote + inner + quote;
    }
    return quoted.join(blank);
}

QString GetCommandArg(const QString &raw, qint16 n)
{
    // Returns early because a wanted value of 0 would make the scan count arguments instead of
    // collecting one.
    if (n < 1)
        return {};
    return scanArguments(raw, n).result;
}

QString GetCommandArg(qint16 n)
{
    return GetCommandArg(rawCommandLine(), n);
}

qint16 GetCommandArgCount(const QString &raw)
{
    return scanArguments(raw, 0).count;
}

qint16 GetCommandArgCount()
{
    return GetCommandArgCount(rawCommandLine());
}

CommandLine CommandLine::read(const QString &raw)
{
    CommandLine line;
    // Arguments past the tenth are ignored, and missing ones come back empty. Apostrophes are
    // removed from every argument, the password included.
    for (int n = 1; n <= count; ++n) {
        QString value = GetCommandArg(raw, qint16(n));
        value.remove(QLatin1Char('\''));
        if (n == 3)
            value = value.toUpper();
        line.args.at(std::size_t(n - 1)) = value;
    }
    return line;
}

bool CommandLine::asksForRun() const
{
    // Upper-cased but not trimmed, so "post" asks for a run and " POST" does not.
    const QString mode = PostMode().toUpper();
    return mode == QLatin1String("POST") || mode == QLatin1String("POSTSILENT");
}

QStringList CommandLine::notUnderstood() const
{
    QStringList lines;
    // Start-up compares the kind upper-cased but untrimmed, so " XLS" is no kind either.
    const QString kind = SourceKind().toUpper();
    // An empty kind passes, and "xls" is accepted because the comparison is upper-cased.
    if (!kind.isEmpty() && kind != QLatin1String("XLS") && kind != QLatin1String("MDB") &&
        kind != QLatin1String("ODBC"))
        lines << QStringLiteral("argument 1, \"%1\", is not understood: it takes XLS (a workbook, or a text or CSV "
                                "file), MDB (an Access database) or ODBC")
                     .arg(SourceKind());
    if (!PostMode().isEmpty() && !asksForRun())
        lines << QStringLiteral("argument 8, \"%1\", is not understood: it takes POST or POSTSILENT, or nothing "
                                "for the window")
                     .arg(PostMode());
    return lines;
}

bool asksForUsage(const QStringList &arguments)
{
    // The flag is recognised only when it is the sole argument; with other arguments it is not
    // treated as a request for usage.
    return arguments.size() == 1 &&
           (arguments.first() == QLatin1String("--help") || arguments.first() == QLatin1String("-h"));
}

QString usageText()
{
    // The arguments' lines are the documentation's table of arguments, word for word; a test holds them together.
    return QStringLiteral(
        R"(Usage: pelko [KIND PATH TYPE COMPANY REPORT ADDRESS PORT MODE USER PASSWORD]
       pelko --help | -h

Pelko imports masters and vouchers into the Tally accounting server. Without POST or POSTSILENT
as argument 8 it opens its window; with one it runs unattended and ends without showing it.
An argument left out, or given as "", is empty.

Arguments:
  1      source kind: XLS (a workbook, or a text or CSV file), MDB (an Access database) or ODBC
  2      the workbook or file path, the database path, or the data source name
  3      the import type; blanks and letter case do not count ("ledger groups" is LEDGER GROUPS)
  4      the company, as the server lists it; empty: the company open in Tally
  5      the file the run report is written to; empty: no report
  6, 7   the server address (an IPv6 address such as ::1 as it stands) and port; stored for later
         runs, empty keeps the stored ones
  8      POST (asks before posting and says when it is done) or POSTSILENT (asks nothing)
  9, 10  the ODBC user name and password; the password is blanked in the process list once read

Exit statuses:
  0      an interactive session ended, or the unattended run posted and no error was reported
  1      the unattended run posted, but an error was reported on the way
  2      an unattended run was asked for and could not post, and sent nothing; or no window can be shown
)");
}

} // namespace app
