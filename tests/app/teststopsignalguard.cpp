// An unattended run told to stop by a signal while a box or dialog waits for a person: the guard closes it, and the
// box counts as answered with its default button. The signals are real ones, sent to the test's own process.

#include "app/dlgipaddress.h"
#include "app/stopsignalguard.h"
#include "app/widgetprompter.h"
#include "modalhelper.h"
#include "platform/prompter.h"
#include "platform/system.h"
#include "support/testenvironment.h"

#include <QDialog>
#include <QTest>

#include <csignal>

using namespace platform;

class TestStopSignalGuard final : public QObject
{
    Q_OBJECT

private slots:
    void init() { stopOnTerminationSignals(); }
    void cleanup()
    {
        restoreTerminationSignals();
        setStopRequested(false);
    }

    void waitingBoxIsAnsweredWithItsDefault_data()
    {
        QTest::addColumn<int>("signal");
        QTest::addColumn<int>("style");
        QTest::addColumn<int>("answer");
        QTest::newRow("SIGTERM, Yes by default") << SIGTERM << MsgBoxStyle::YesNo << MsgBoxResult::Yes;
        QTest::newRow("SIGINT, No by default")
            << SIGINT << (MsgBoxStyle::YesNo | MsgBoxStyle::DefaultButton2) << MsgBoxResult::No;
        // Closed by hand, this box would answer Cancel.
        QTest::newRow("SIGHUP, OK by default") << SIGHUP << MsgBoxStyle::OkCancel << MsgBoxResult::Ok;
    }
    void waitingBoxIsAnsweredWithItsDefault()
    {
        QFETCH(int, signal);
        QFETCH(int, style);
        QFETCH(int, answer);
        const app::StopSignalGuard guard;
        app::WidgetPrompter prompter;
        apptest::whenModalShows([signal](QWidget *) { std::raise(signal); });

        QCOMPARE(prompter.message({QStringLiteral("Go on?"), style, std::nullopt}), answer);
        QVERIFY(stopRequested());
    }

    // Once the run is told to stop, a dialog that shows (here: the server settings, which a start-up without them
    // opens) closes as if cancelled, and a box is answered without waiting.
    void nothingWaitsOnceStopped()
    {
        const testsupport::TestEnvironment environment;
        const app::StopSignalGuard guard;
        std::raise(SIGTERM);

        app::dlgIPAddress dialog;
        QCOMPARE(dialog.exec(), int(QDialog::Rejected));
        app::WidgetPrompter prompter;
        QCOMPARE(prompter.message({QStringLiteral("Go on?"), MsgBoxStyle::YesNo, std::nullopt}), MsgBoxResult::Yes);
    }
};

QTEST_MAIN(TestStopSignalGuard)
#include "teststopsignalguard.moc"
