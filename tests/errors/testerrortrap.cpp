/*
 * Exercises the error trap and its report: trap and trapResult run a body, catch what it throws,
 * show a box through the scripted prompter and append an entry to the error log in the program
 * folder. Each test starts the bed with a fixed clock and a cleared current error and stops it
 * afterwards, so the boxes and the log belong to that test alone. Reports are checked against
 * golden files, line by line, or by counting location-code lines in the log. Other tests set the
 * current error by hand and call ErrorIn, or drive a log write that cannot succeed.
 */
#include "errors/errorreport.h"
#include "errors/errortrap.h"
#include "support/golden.h"
#include "support/scriptedprompter.h"
#include "support/stderrcapture.h"
#include "support/testbed.h"
#include "support/testenvironment.h"
#include "throwingassignment.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace errors;
using testsupport::ScriptedPrompter;
using testsupport::TestEnvironment;

namespace {

// Golden files hold a marker in place of the ADO version; this map swaps in the version this
// machine reports, so the files do not depend on the installed version.
testsupport::Placeholders machine()
{
    return {{QByteArrayLiteral("@ADOVERSION@"), GetAdoVersion().toUtf8()}};
}

// Throws a RuntimeError inside trap, as a failing procedure would at that location; the shared
// default location lets several calls raise the same kind.
void raiseInProcedure(qint32 number, const QString &description, qint32 line = 0, qint32 systemError = 0,
                      const QString &location = QStringLiteral("C02-0001"))
{
    trap(location, [&] { throw RuntimeError(number, description, QStringLiteral("TestSource"), line, systemError); });
}

// Builds an error state by hand, for tests that set currentError directly and call ErrorIn without
// going through trap.
ErrorState errorState(qint32 number, const QString &source, const QString &description)
{
    ErrorState state;
    state.number = number;
    state.source = source;
    state.description = description;
    return state;
}

} // namespace

class TestErrorTrap final : public testsupport::TestBed<>
{
    Q_OBJECT

private slots:
    void init()
    {
        startBed();
        // A fixed clock makes the report time reproducible; reportLines expects it as "03/05/26
        // 14:07:09".
        m_env->setNow(QDateTime(QDate(2026, 3, 5), QTime(14, 7, 9)));
        clearCurrentError();
    }
    void cleanup() { stopBed(); }

    void reportedErrorShowsBoxThenLogs()
    {
        // The body clears result before it throws, so an empty result afterwards shows the body
        // ran up to the throw and trap left its work in place.
        QString result = QStringLiteral("untouched");
        trap(QStringLiteral("C02-0001"), [&] {
            result.clear();
            throw RuntimeError(91, QStringLiteral("Object variable or with block variable not set"),
                               QStringLiteral("Pelko"), 9);
        });
        QCOMPARE(result, QString());
        QCOMPARE(m_prompter->boxes().size(), 1);
        const auto box = m_prompter->boxes().first();
        QCOMPARE(box.title, QStringLiteral("Pelko 1.0 Error = 91"));
        QCOMPARE(box.style, 16);
        testsupport::compareWithGolden(box.prompt.toUtf8(), QStringLiteral("errors/box-91.txt"), machine());
        testsupport::compareWithGolden(m_env->readProgramFile(QString::fromLatin1(errorLogName)).toUtf8(),
                                       QStringLiteral("errors/log-91.txt"), machine());
        // compareWithGolden records a failure without returning, so the test stops here rather
        // than checking the append against a first entry that already differs.
        if (QTest::currentTestFailed())
            return;
        // Once reported, the current error is cleared back to number 0.
        QCOMPARE(currentError().number, 0);

        // A second entry is appended after the first.
        raiseInProcedure(91, QStringLiteral("Object variable or with block variable not set"), 9);
        // The second raise repeats number, description and line under the same unchanged clock, so
        // its entry equals the golden one and the log must be exactly two copies.
        QCOMPARE(m_env->readProgramFile(QString::fromLatin1(errorLogName)).toUtf8(),
                 testsupport::goldenBytes(QStringLiteral("errors/log-91.txt"), machine()).repeated(2));
    }

    // Inside a run an error of a kind shown already goes to the error log alone, and counts all the same. The kind
    // is the one the raiser named, else the number together with the location code; an inner scope belongs to the
    // outer run, a quiet error (which no log keeps) is always shown, and the next run shows every kind again.
    void repeatsInARunAreLoggedNotShown()
    {
        // raiseOfKind names the kind, so repeats are judged by that name, whatever the number and
        // location.
        const auto raiseNamed = [](const QString &kind, qint32 number, const QString &description,
                                   const QString &location) {
            trap(location, [&] { raiseOfKind(kind, number, description); });
        };
        // Sets a number from the quiet range directly; quietRangeEnds shows such an error gets a
        // box of source and description and no log entry.
        const auto quiet = [] {
            currentError() = errorState(qint32(0x80041065U), QStringLiteral("Src"), QStringLiteral("quiet"));
            ErrorIn(QStringLiteral("F01-0014"), EH_STANDARD);
            clearCurrentError();
        };
        const auto shown = [&] {
            QStringList descriptions;
            // A report's box starts with two lines of header; a quiet error's box is its source and description.
            for (const auto &box : m_prompter->boxes()) {
                const QStringList lines = box.prompt.split(QLatin1Char('\n'));
                // For "Src\nquiet" the split gives two lines, not more than two, so the last one,
                // "quiet", is taken.
                descriptions << (lines.size() > 2 ? lines.at(2) : lines.last()).trimmed();
            }
            return descriptions;
        };
        const QString log = QString::fromLatin1(errorLogName);
        // Counts every error reported while it lives, whether shown in a box or only logged.
        const ErrorCount count;
        {
            const RunScope run;
            // Trace: 91 at C02-0001 is shown; the same number and location again is only logged;
            // C02-0002 makes a new kind; 13 is new; 13 again in the inner scope is only logged.
            raiseInProcedure(91, QStringLiteral("first"));
            raiseInProcedure(91, QStringLiteral("same kind"));
            raiseInProcedure(91, QStringLiteral("other location"), 0, 0, QStringLiteral("C02-0002"));
            raiseInProcedure(13, QStringLiteral("other number"));
            {
                const RunScope inner;
                raiseInProcedure(13, QStringLiteral("same kind, inner scope"));
            }
            // "status" is shown once; the second "status" differs in number and location but
            // shares the name, so it is only logged; "reply" is a new name and is shown.
            raiseNamed(QStringLiteral("status"), 5, QStringLiteral("status 500"), QStringLiteral("C02-0001"));
            raiseNamed(QStringLiteral("status"), 7, QStringLiteral("status 503"), QStringLiteral("C02-0003"));
            raiseNamed(QStringLiteral("reply"), 5, QStringLiteral("named apart"), QStringLiteral("C02-0001"));
            quiet();
            quiet();
        }
        QCOMPARE(shown(), (QStringList{u"first"_qs, u"other location"_qs, u"other number"_qs, u"status 500"_qs,
                                       u"named apart"_qs, u"quiet"_qs, u"quiet"_qs}));
        // Eight raises through trap plus two quiet errors make ten; the quiet ones leave no entry,
        // so the log has eight.
        QCOMPARE(count.reported(), 10);
        const QString logged = m_env->readProgramFile(log);
        QCOMPARE(logged.count(QStringLiteral("=> LOCATION CODE: ")), 8);
        // Entries that were only logged still hold their description as the report's first line,
        // followed by a space and CRLF.
        for (const QString &description : {u"same kind"_qs, u"same kind, inner scope"_qs, u"status 503"_qs})
            QVERIFY2(logged.contains(description + QStringLiteral(" \r\n")), qPrintable(description));

        // Outside a run, and in the next one, the same kinds are shown again.
        raiseInProcedure(91, QStringLiteral("after the run"));
        {
            const RunScope next;
            raiseInProcedure(91, QStringLiteral("next run"));
            raiseNamed(QStringLiteral("status"), 5, QStringLiteral("next status"), QStringLiteral("C02-0001"));
        }
        // mid(7) skips the seven boxes of the run above; the log grows by three entries, 8 + 3 =
        // 11.
        QCOMPARE(shown().mid(7), (QStringList{u"after the run"_qs, u"next run"_qs, u"next status"_qs}));
        QCOMPARE(m_env->readProgramFile(log).count(QStringLiteral("=> LOCATION CODE: ")), 11);
    }

    void quietRangeEnds_data()
    {
        QTest::addColumn<qint32>("number");
        QTest::addColumn<bool>("quiet");
        // The rows bracket both ends of the quiet range: 0x80041065 and 0x8004144D are inside,
        // 0x80041064 and 0x8004144E just outside.
        QTest::newRow("first quiet") << qint32(0x80041065U) << true;
        QTest::newRow("last quiet") << qint32(0x8004144DU) << true;
        QTest::newRow("just below") << qint32(0x80041064U) << false;
        QTest::newRow("ERR_GENERAL") << qint32(0x8004144EU) << false;
    }
    void quietRangeEnds()
    {
        QFETCH(qint32, number);
        QFETCH(bool, quiet);
        // The unsigned literals do not fit a qint32 and become negative, so the title is checked
        // against QString::number of the signed value.
        currentError() = errorState(number, QStringLiteral("Src"), QStringLiteral("Desc"));
        const QString result = ErrorIn(QStringLiteral("F01-0014"), EH_STANDARD);
        clearCurrentError();
        const auto box = m_prompter->boxes().first();
        QCOMPARE(box.title, QStringLiteral("Pelko 1.0 Error = ") + QString::number(number));
        const bool logged = QFile::exists(m_env->programFile(QString::fromLatin1(errorLogName)));
        if (quiet) {
            QCOMPARE(result, QString());
            QCOMPARE(box.prompt, QStringLiteral("Src\nDesc"));
            QVERIFY(!logged);
        } else {
            // For a logged error ErrorIn returns the report, which starts with the description, a
            // space and CRLF, then the computer line.
            QVERIFY(result.startsWith(QStringLiteral("Desc \r\n=> Computer='TESTPC'")));
            // A logged error's box holds the header, a newline and then the whole report.
            QCOMPARE(box.prompt, ReportHeader() + QLatin1Char('\n') + result);
            QVERIFY(logged);
        }
    }

    void lostErrorIsReportedAsGeneral()
    {
        // No error was set, so ErrorIn reports lost information; the title number -2147216306 is
        // qint32(0x8004144EU), the ERR_GENERAL row of quietRangeEnds_data.
        const QString result = ErrorIn(QStringLiteral("F01-0001"), EH_STANDARD);
        QVERIFY(result.startsWith(QStringLiteral("ErrorIn: Error information was lost. To fix: call ErrPreserve "
                                                 "before doing anything in error handler. \r\n")));
        QCOMPARE(m_prompter->boxes().first().title, QStringLiteral("Pelko 1.0 Error = -2147216306"));
        clearCurrentError();
    }

    void eachErrorIsSavedAfresh()
    {
        raiseInProcedure(5, QStringLiteral("first"));
        raiseInProcedure(13, QStringLiteral("second"));
        QCOMPARE(m_prompter->boxes().size(), 2);
        QCOMPARE(m_prompter->boxes().at(1).title, QStringLiteral("Pelko 1.0 Error = 13"));
        // GetErrorReport follows the latest error, not the first one saved.
        QVERIFY(GetErrorReport().startsWith(QStringLiteral("second \r\n")));
    }

    void reportLines_data()
    {
        QTest::addColumn<QString>("description");
        QTest::addColumn<qint32>("line");
        QTest::addColumn<qint32>("systemError");
        QTest::addColumn<QString>("firstLine");
        QTest::addColumn<QString>("apiLine");
        QTest::addColumn<QString>("locationLine");
        const QString noApi;
        QTest::newRow("line 0") << "d" << 0 << 0 << "d " << noApi << "=> LOCATION CODE: C03--0001() ";
        QTest::newRow("system error 203")
            << "d" << 3 << 203 << "d " << noApi << "=> LOCATION CODE: C03--0001()  LINE# 3 ";
        // System error 2 has a text from the system; 99999 has none, so nothing follows the
        // parenthesised number.
        QTest::newRow("system error with text") << "d" << 0 << 2 << "d "
                                                << "  API Error: (2) No such file or directory"
                                                << "=> LOCATION CODE: C03--0001() ";
        QTest::newRow("system error without text") << "d" << 0 << 99999 << "d "
                                                   << "  API Error: (99999) "
                                                   << "=> LOCATION CODE: C03--0001() ";
        // A percent placeholder in the description is left as written, while character 8 is
        // written as "%".
        QTest::newRow("placeholder in description")
            << "a %Comp% b" << 0 << 0 << "a %Comp% b " << noApi << "=> LOCATION CODE: C03--0001() ";
        QTest::newRow("marker in description") << QStringLiteral("a") + QChar(8) + QStringLiteral("b") << 0 << 0
                                               << "a%b " << noApi << "=> LOCATION CODE: C03--0001() ";
    }
    void reportLines()
    {
        QFETCH(QString, description);
        QFETCH(qint32, line);
        QFETCH(qint32, systemError);
        QFETCH(QString, firstLine);
        QFETCH(QString, apiLine);
        QFETCH(QString, locationLine);
        raiseInProcedure(5, description, line, systemError, QStringLiteral("C03--0001"));
        QStringList lines = GetErrorReport().split(QStringLiteral("\r\n"));
        // The report ends with CRLF, so the split leaves an empty last element, taken off before
        // lines are counted.
        QCOMPARE(lines.takeLast(), QString());
        QCOMPARE(lines.first(), firstLine);
        QCOMPARE(lines.at(1), QStringLiteral("=> Computer='TESTPC' Time='03/05/26 14:07:09' ADO-version='") +
                                  GetAdoVersion() + QStringLiteral("' "));
        QCOMPARE(lines.size(), apiLine.isNull() ? 3 : 4);
        if (!apiLine.isNull())
            QCOMPARE(lines.at(2), apiLine);
        QCOMPARE(lines.last(), locationLine);
    }

    void emptyComputerNameAndKnownAdoVersion()
    {
        // An empty computer name gives empty quotes in the report rather than dropping the field.
        m_env->setComputerName(QString());
        raiseInProcedure(5, QStringLiteral("d"));
        QVERIFY(GetErrorReport().contains(QStringLiteral("=> Computer='' Time='")));
        QVERIFY(!GetAdoVersion().isEmpty());
        QVERIFY(GetAdoVersion() != QStringLiteral("?"));
    }

    // An entry the log cannot take (locked past the retries, a pipe where the log should be, no program folder)
    // goes to standard error instead, and nothing waits for longer than the retries.
    void unwritableLogEntryGoesToStandardError_data()
    {
        QTest::addColumn<QString>("obstacle");
        QTest::newRow("locked") << "locked";
        QTest::newRow("a pipe") << "fifo";
        QTest::newRow("no program folder") << "missing folder";
    }
    void unwritableLogEntryGoesToStandardError()
    {
        QFETCH(QString, obstacle);
        // Each row blocks this one path in its own way before the same write is tried.
        const QString path = m_env->programFile(QString::fromLatin1(errorLogName));
        int holder = -1;
        if (obstacle == QLatin1String("locked")) {
            // A second descriptor holding an exclusive flock on the log keeps WriteErrorLog's lock
            // from succeeding through all its retries.
            holder = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT, 0644);
            QVERIFY(holder >= 0);
            QCOMPARE(::flock(holder, LOCK_EX), 0);
        } else if (obstacle == QLatin1String("fifo")) {
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0644), 0);
        } else {
            QVERIFY(QDir(m_env->programFolder()).removeRecursively());
        }

        // The report is prepared step by step instead of through trap, so WriteErrorLog can be
        // called alone while standard error is captured.
        currentError() = errorState(5, QStringLiteral("S"), QStringLiteral("Entry for nobody"));
        ErrPreserve();
        StartReport();
        savedError().saved = false;
        // Makes waits advance the test clock, whose total steppedMs reads back below.
        m_env->stepClock();
        QByteArray written;
        {
            const testsupport::StandardErrorCapture capture;
            // WriteErrorLog answers false when the entry did not reach the log.
            QVERIFY(!WriteErrorLog(QString::fromLatin1(errorLogName)));
            written = capture.text();
        }
        // Six tries, each followed by a pause of a fifth of a second, until the limit of a second is past.
        QCOMPARE(m_env->steppedMs(), 1200);
        // Standard error receives the report followed by three CRLF pairs, in the local 8-bit
        // encoding.
        QCOMPARE(written, (GetErrorReport() + QStringLiteral("\r\n\r\n\r\n")).toLocal8Bit());

        // Only in the locked case: the lock kept the file empty, and once the holder is closed the
        // same write succeeds.
        if (holder >= 0) {
            QCOMPARE(QFile(path).size(), 0);
            ::close(holder);
            QVERIFY(WriteErrorLog(QString::fromLatin1(errorLogName)));
            QVERIFY(QFile(path).size() > 0);
        }
        clearCurrentError();
    }

    // The report's time has the locale's date and time separators; the C locale keeps "/" and ":".
    void reportTimeSeparators_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("expected");
        QTest::newRow("C") << "C"
                           << "03/05/26 14:07:09";
        QTest::newRow("en_US") << "en_US"
                               << "03/05/26 14:07:09";
        QTest::newRow("de_DE") << "de_DE"
                               << "03.05.26 14:07:09";
        QTest::newRow("fi_FI") << "fi_FI"
                               << "03.05.26 14.07.09";
    }
    void reportTimeSeparators()
    {
        QFETCH(QString, locale);
        QFETCH(QString, expected);
        // ReportTime takes the locale as an argument; fi_FI changes the separators of both the
        // date and the time.
        QCOMPARE(ReportTime(QDateTime(QDate(2026, 3, 5), QTime(14, 7, 9)), QLocale(locale)), expected);
    }

    void trapResultKeepsWhatWasAssigned()
    {
        // trapResult hands the body its result by reference, so a value assigned before the raise
        // is what the call returns.
        const QString result = trapResult(QStringLiteral("C02-0009"), QString(), [](QString &r) {
            r = QStringLiteral("partial");
            raise(ErrNo::TypeMismatch, QStringLiteral("Type mismatch"));
        });
        QCOMPARE(result, QStringLiteral("partial"));
        QVERIFY(GetErrorReport().endsWith(QStringLiteral("=> LOCATION CODE: C02-0009() \r\n")));

        // A standard exception that is not a RuntimeError is still caught and reported, under
        // number 51.
        trap(QStringLiteral("C02-0009"), [] { throw std::runtime_error("boom"); });
        QCOMPARE(m_prompter->boxes().last().title, QStringLiteral("Pelko 1.0 Error = 51"));
    }

    // An assignment that throws leaves the result as the trap was given it, however the body is optimised.
    void trapResultKeepsTheInitialValueWhenAnAssignmentThrows()
    {
        // trappedThrowingAssignment returns its target; with true the assignment throws, the
        // target stays at &initial and error 13 is reported; with false it completes and points
        // elsewhere.
        static const int initial = 0;
        QCOMPARE(errortests::trappedThrowingAssignment(&initial, true).target, &initial);
        QCOMPARE(m_prompter->boxes().last().title, QStringLiteral("Pelko 1.0 Error = 13"));
        QVERIFY(errortests::trappedThrowingAssignment(&initial, false).target != &initial);
    }
};

QTEST_GUILESS_MAIN(TestErrorTrap)
#include "testerrortrap.moc"
