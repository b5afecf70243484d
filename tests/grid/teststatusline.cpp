/*
 * Checks the status line in two parts: statusLineText, which turns a message into the dotted text
 * a panel shows, and HeadlessWindow. HeadlessWindow records every stat call, keeps the current
 * text of each named panel, and counts yields and tab selections. Errors the window traps reach
 * the ScriptedPrompter, and reportedErrors reads them back.
 */
#include "errors/errortrap.h"
#include "grid/statusline.h"
#include "support/headlesswindow.h"
#include "support/reportederrors.h"
#include "support/scriptedprompter.h"
#include "support/testenvironment.h"

#include <QTest>

using namespace sources;
using testsupport::HeadlessWindow;
using testsupport::ScriptedPrompter;
using testsupport::TestEnvironment;

class TestStatusLine final : public QObject
{
    Q_OBJECT

private slots:
    void statusLineText_data()
    {
        QTest::addColumn<QString>("msg");
        QTest::addColumn<QString>("shown");
        // Nine dots are appended to any non-empty text, so "Wait..." keeps its own three and ends
        // with twelve; only the empty text stays empty.
        QTest::newRow("nine dots follow") << "Reading Records => 1/3"
                                          << "Reading Records => 1/3.........";
        QTest::newRow("after the text's own dots") << "Wait..."
                                                   << "Wait............";
        QTest::newRow("empty clears") << ""
                                      << "";
        // A lone blank is not trimmed, so it gets its dots too.
        QTest::newRow("a blank is text") << " "
                                         << " .........";
    }
    void statusLineText()
    {
        QFETCH(QString, msg);
        QFETCH(QString, shown);
        QCOMPARE(sources::statusLineText(msg), shown);
    }

    void headlessWindowRecordsTheStatusLine()
    {
        TestEnvironment env;
        ScriptedPrompter prompter;
        HeadlessWindow window;
        // The second argument names the panel. The "stat" and "msg" panels exist; "Clock" names
        // none.
        window.stat(QStringLiteral("Wait..."), QStringLiteral("stat"));
        window.stat(QStringLiteral("Processed Ledgers: 3"), QStringLiteral("msg"));
        window.stat(QString(), QStringLiteral("msg"));
        window.stat(QStringLiteral("Lost"), QStringLiteral("Clock"));

        // The call to the missing panel is still recorded, so four calls are kept.
        QCOMPARE(window.statCalls().size(), 4);
        QCOMPARE(window.statCalls().at(1),
                 (HeadlessWindow::StatCall{QStringLiteral("Processed Ledgers: 3"), QStringLiteral("msg")}));
        QCOMPARE(window.panelText(QStringLiteral("stat")), QStringLiteral("Wait............"));
        // An empty text after a non-empty one leaves the panel empty, with no dots.
        QCOMPARE(window.panelText(QStringLiteral("msg")), QString());
        // A key naming no panel is the window's trapped error; nothing else changes.
        QCOMPARE(testsupport::reportedErrors(prompter),
                 QStringList{testsupport::reportedError("F01-0040", errors::ErrNo::SubscriptOutOfRange)});
        QCOMPARE(window.panelText(QStringLiteral("stat")), QStringLiteral("Wait............"));

        // The prompter constructed before the window is the one it reports to, until setPrompter
        // replaces it.
        QCOMPARE(&window.prompter(), static_cast<platform::Prompter *>(&prompter));
        ScriptedPrompter other;
        window.setPrompter(&other);
        QCOMPARE(&window.prompter(), static_cast<platform::Prompter *>(&other));

        // Both calls are only counted, so each count is 1 after one call.
        window.yieldToEvents();
        window.selectFirstDataTab();
        QCOMPARE(window.yieldCount(), 1);
        QCOMPARE(window.selectFirstDataTabCount(), 1);
    }
};

QTEST_GUILESS_MAIN(TestStatusLine)
#include "teststatusline.moc"
