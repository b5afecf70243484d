/*
 * Drives ParseTallyResponse through a table of replies and the summary each must yield, then feeds
 * every summary back in and expects it unchanged. The rows pin down several rules: counters whose
 * text is 1 put their names in front, LINEERROR text is added after the seed, and replies without
 * a usable RESPONSE come back whole. Long results are cut to maxReplySummaryLength, ending in
 * three dots. Each test runs in a fresh bed that init starts and cleanup stops, and it must leave
 * the bed's prompter without boxes.
 */
#include "support/reportederrors.h"
#include "support/testbed.h"
#include "tally/responsesummary.h"

#include <QTest>

#include <memory>

using tally::ParseTallyResponse;

class TestResponseSummary final : public testsupport::TestBed<>
{
    Q_OBJECT

private slots:
    // Every row gets its own bed, started here and stopped in cleanup, so the prompter's boxes
    // start empty.
    void init() { startBed(); }
    void cleanup() { stopBed(); }

    void summary_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("summary");

        // Wraps the given children in a RESPONSE element, so rows need list only what stands
        // inside it.
        auto response = [](const char *children) -> QString {
            return QStringLiteral("<RESPONSE>") + QString::fromUtf8(children) + QStringLiteral("</RESPONSE>");
        };
        // Only CREATED holds 1, so its name alone is the summary; the first child's text 1 does
        // not stay beside it.
        QTest::newRow("created") << response("<CREATED>1</CREATED><ALTERED>0</ALTERED><COMBINED>0</COMBINED>"
                                             "<IGNORED>0</IGNORED>")
                                 << "CREATED";
        QTest::newRow("altered") << response("<CREATED>0</CREATED><ALTERED>1</ALTERED><COMBINED>0</COMBINED>")
                                 << "ALTERED";
        QTest::newRow("combined") << response("<CREATED>0</CREATED><ALTERED>0</ALTERED><COMBINED>1</COMBINED>")
                                  << "COMBINED";
        // With no counter at 1, the summary is the first child's text, here 0.
        QTest::newRow("nothing set") << response("<CREATED>0</CREATED><ALTERED>0</ALTERED><COMBINED>0</COMBINED>")
                                     << "0";
        // Each name goes in front of what is there, so the later ALTERED ends up before CREATED.
        QTest::newRow("newest name first") << response("<CREATED>1</CREATED><ALTERED>1</ALTERED>") << "ALTERED CREATED";
        QTest::newRow("further counter set")
            << response("<CREATED>1</CREATED><ALTERED>0</ALTERED><ERRORS>1</ERRORS>") << "ERRORS CREATED";
        // The first child's text X seeds the summary, the LINEERROR adds X and a dash, and ERRORS
        // at 1 goes in front: X, then XX - , then ERRORS XX - .
        QTest::newRow("line error seeds and repeats")
            << response("<LINEERROR>X</LINEERROR><CREATED>0</CREATED><ALTERED>0</ALTERED><ERRORS>1</ERRORS>")
            << "ERRORS XX - ";
        QTest::newRow("two line errors") << response(
                                                "<LINEERROR>A</LINEERROR><LINEERROR>B</LINEERROR><ERRORS>1</ERRORS>")
                                         << "ERRORS AA - B - ";
        // Unlike the X seed above, a seed of 0 gives way to the first name set instead of staying
        // after it.
        QTest::newRow("seed 0 replaced") << response("<CREATED>0</CREATED><ERRORS>1</ERRORS>") << "ERRORS";
        // A RESPONSE whose whole content is the text 1 yields the entire reply, not 1.
        QTest::newRow("only the text 1") << response("1") << response("1");
        QTest::newRow("message text") << response("TallyPrime Server is Running") << "TallyPrime Server is Running";
        // A RESPONSE with nothing in it yields the reply whole; beside it, the later full RESPONSE
        // is the one summarised.
        QTest::newRow("empty RESPONSE") << "<RESPONSE/>"
                                        << "<RESPONSE/>";
        QTest::newRow("empty RESPONSE beside a full one")
            << "<ENVELOPE><RESPONSE/><RESPONSE><CREATED>0</CREATED><ALTERED>1</ALTERED></RESPONSE></ENVELOPE>"
            << "ALTERED";
        // Replies without a RESPONSE element, empty replies and text that is not XML all come back
        // unchanged.
        QTest::newRow("no RESPONSE") << "<ENVELOPE><STATUS>0</STATUS></ENVELOPE>"
                                     << "<ENVELOPE><STATUS>0</STATUS></ENVELOPE>";
        QTest::newRow("empty reply") << ""
                                     << "";
        QTest::newRow("not XML") << "Internal Server Error"
                                 << "Internal Server Error";
        // A lenient parser would find the RESPONSE here; an XML parser refuses the text, and so do we.
        QTest::newRow("text before the root") << "HTTP/1.1 <RESPONSE><CREATED>1</CREATED></RESPONSE>"
                                              << "HTTP/1.1 <RESPONSE><CREATED>1</CREATED></RESPONSE>";
        // An unclosed RESPONSE is refused, and the reply comes back whole even though the counter
        // inside is complete.
        QTest::newRow("ill-formed") << "<RESPONSE><CREATED>1</CREATED>"
                                    << "<RESPONSE><CREATED>1</CREATED>";

        // Tally's own layout: every counter on its own line, which parsing must not count as children.
        QTest::newRow("Tally's full import reply")
            << "<RESPONSE>\r\n <CREATED>0</CREATED>\r\n <ALTERED>1</ALTERED>\r\n <DELETED>0</DELETED>\r\n"
               " <LASTVCHID>0</LASTVCHID>\r\n <LASTMID>0</LASTMID>\r\n <COMBINED>0</COMBINED>\r\n"
               " <IGNORED>0</IGNORED>\r\n <ERRORS>0</ERRORS>\r\n <CANCELLED>0</CANCELLED>\r\n"
               " <EXCEPTIONS>0</EXCEPTIONS>\r\n</RESPONSE>\r\n"
            << "ALTERED";
        // Entities in the error text are decoded before use, both where the text seeds the summary
        // and where it is added as a line.
        QTest::newRow("escaped error text comes back plain")
            << "<ENVELOPE><BODY><RESPONSE><LINEERROR>Ledger &apos;A &amp; B&apos; does not exist!</LINEERROR>"
               "<CREATED>0</CREATED><ERRORS>1</ERRORS></RESPONSE></BODY></ENVELOPE>"
            << "ERRORS Ledger 'A & B' does not exist!Ledger 'A & B' does not exist! - ";
        // Counter names are copied as written, while RESPONSE must match in case for any summary
        // to be made at all.
        QTest::newRow("counter names keep their case") << response("<created>1</created>") << "created";
        QTest::newRow("RESPONSE is matched exactly") << "<response><CREATED>1</CREATED></response>"
                                                     << "<response><CREATED>1</CREATED></response>";
        // The namespace prefix is dropped, and only the counter's local name is used.
        QTest::newRow("prefixed counter by its local name")
            << "<RESPONSE xmlns:t=\"urn:t\"><t:CREATED>1</t:CREATED></RESPONSE>"
            << "CREATED";
        // Only text that is exactly 1 counts as set, so the padded value stays as the seed.
        QTest::newRow("a counter of 1 with blanks is not set") << response("<CREATED> 1 </CREATED>") << " 1 ";
        QTest::newRow("non-ASCII text") << response("<LINEERROR>Ŝtock ‘Ärger’ €</LINEERROR>")
                                        << "Ŝtock ‘Ärger’ €Ŝtock ‘Ärger’ € - ";

        // Replies a broken or hostile server may send within the reply limit. Each costs the time and memory of
        // its size, not of its size squared, and makes a summary of at most a line.
        const qsizetype longest = tally::maxReplySummaryLength;
        // Keeps longest - 3 characters and adds three dots, so every cut summary is exactly
        // longest characters long.
        const auto cut = [&](const QString &full) -> QString { return full.left(longest - 3) + QStringLiteral("..."); };
        const auto repeated = [](const char *piece, qsizetype times) {
            return QString::fromUtf8(piece).repeated(times);
        };
        // A text of exactly longest characters is the most that comes back uncut; one more
        // character makes it cut.
        const QString line(longest, QLatin1Char('w'));
        QTest::newRow("a summary of a line is whole") << response(line.toUtf8().constData()) << line;
        QTest::newRow("a longer one is cut") << response((line + QLatin1Char('w')).toUtf8().constData()) << cut(line);
        // The cut also applies to a reply that comes back whole for lack of a RESPONSE.
        QTest::newRow("a reply without RESPONSE is cut")
            << QString(QStringLiteral("<ENVELOPE>") + line + QStringLiteral("</ENVELOPE>"))
            << cut(QStringLiteral("<ENVELOPE>") + line);
        // Every RESPONSE but the innermost has the next as its first child, whose text is the innermost's.
        const qsizetype depth = 60000;
        // Even 60,000 levels deep, the result is one cut line of x.
        QTest::newRow("nested RESPONSE elements")
            << QString(repeated("<RESPONSE>", depth) + QLatin1Char('x') + repeated("</RESPONSE>", depth))
            << cut(QString(longest, QLatin1Char('x')));
        // The first RESPONSE's first child holds the text of every level below it.
        QTest::newRow("nested text") << QString(repeated("<RESPONSE><E>x", 20000) + repeated("</E></RESPONSE>", 20000))
                                     << cut(QString(longest, QLatin1Char('x')));
        // Each counter found set puts its name first.
        QTest::newRow("many counters set")
            << QString(QStringLiteral("<RESPONSE>") + repeated("<ERRORS>1</ERRORS>", 400000) +
                       QStringLiteral("</RESPONSE>"))
            << cut(repeated("ERRORS ", longest));
        // The first child ERRORS at 1 turns into its name with no space after it, and each
        // LINEERROR's e and dash follow directly; only the first line's worth survives the cut.
        QTest::newRow("many error lines")
            << QString(QStringLiteral("<RESPONSE><ERRORS>1</ERRORS>") + repeated("<LINEERROR>e</LINEERROR>", 200000) +
                       QStringLiteral("</RESPONSE>"))
            << cut(QStringLiteral("ERRORS") + repeated("e - ", longest));
    }
    void summary()
    {
        QFETCH(QString, reply);
        QFETCH(QString, summary);
        // The second comparison makes every summary a fixed point, including cut ones and whole
        // replies, so parsing it again changes nothing.
        QCOMPARE(ParseTallyResponse(reply), summary);
        // The master builders summarise a summary once more and must get it back as it was.
        QCOMPARE(ParseTallyResponse(summary), summary);
        // Parsing must raise no prompt, even for ill-formed or oversized replies.
        QVERIFY(m_prompter->boxes().isEmpty());
    }
};

// Runs the tests under a core application without a GUI.
QTEST_GUILESS_MAIN(TestResponseSummary)
#include "testresponsesummary.moc"
