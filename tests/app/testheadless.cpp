/*
 * Checks how the program behaves with no screen. app::lacksDisplay decides from the X display, the
 * Wayland display and the chosen platform whether there is no display. HeadlessPrompter answers
 * message boxes and file dialogs by writing them to a text sink instead of showing them.
 * HeadlessDialogGuard is installed as an application-wide event filter, with the prompter set
 * through setPrompter, so that dialogs opened without a display end on their own. The last test
 * removes the filter and clears the prompter before it returns.
 */
#include "app/dlgipaddress.h"
#include "app/frmexcel.h"
#include "app/headlessprompter.h"
#include "platform/prompter.h"
#include "platform/settings.h"
#include "support/testenvironment.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <tuple>

using namespace platform;

class TestHeadless final : public QObject
{
    Q_OBJECT

private slots:
    // Only the row with all three values empty counts as lacking a display, so any one of them
    // being set is enough to count as having one.
    void lacksDisplay_data()
    {
        QTest::addColumn<QByteArray>("display");
        QTest::addColumn<QByteArray>("wayland");
        QTest::addColumn<QByteArray>("platform");
        QTest::addColumn<bool>("expected");
        QTest::newRow("nothing set") << QByteArray() << QByteArray() << QByteArray() << true;
        QTest::newRow("X display") << QByteArray(":0") << QByteArray() << QByteArray() << false;
        QTest::newRow("Wayland display") << QByteArray() << QByteArray("wayland-0") << QByteArray() << false;
        // A platform somebody chose is kept; whether it shows anything is asked of the platform in use.
        QTest::newRow("platform chosen") << QByteArray() << QByteArray() << QByteArray("offscreen") << false;
        QTest::newRow("everything set") << QByteArray(":0") << QByteArray("wayland-0") << QByteArray("xcb") << false;
    }

    void lacksDisplay()
    {
        QFETCH(QByteArray, display);
        QFETCH(QByteArray, wayland);
        QFETCH(QByteArray, platform);
        QFETCH(bool, expected);
        QCOMPARE(app::lacksDisplay(display, wayland, platform), expected);
    }

    // Each row pairs a prompt and style with the answer the prompter must return and the exact
    // text it writes. As the rows trace it, "\r\n" in the prompt is written as "\n", the title
    // goes in brackets before the prompt, and the answer follows on its own line. DefaultButton2
    // with YesNo makes No the answer, and a box without a title of its own gets a shorter fixed
    // title in the brackets.
    void boxesAreWrittenAndAnsweredWithTheirDefault_data()
    {
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<int>("style");
        QTest::addColumn<bool>("ownTitle");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("written");

        QTest::newRow("confirmation")
            << QStringLiteral(
                   "You have selected  >UNITS<.  This will pass the data in Tally.\r\n Do you want to continue?")
            << (MsgBoxStyle::Information | MsgBoxStyle::YesNo) << true << MsgBoxResult::Yes
            << QStringLiteral("[Pelko 1.0. Continue?] You have selected  >UNITS<.  This will pass the data in "
                              "Tally.\n Do you want to continue?\n(answered Yes)\n");
        QTest::newRow("second button by default")
            << QStringLiteral("Go on?") << (MsgBoxStyle::YesNo | MsgBoxStyle::DefaultButton2) << true
            << MsgBoxResult::No << QStringLiteral("[Pelko 1.0. Continue?] Go on?\n(answered No)\n");
        QTest::newRow("no title of its own") << QStringLiteral("Report has been saved at following location.\r\n/x.txt")
                                             << MsgBoxStyle::OkOnly << false << MsgBoxResult::Ok
                                             << QStringLiteral("[Pelko] Report has been saved at following "
                                                               "location.\n/x.txt\n(answered OK)\n");
    }

    void boxesAreWrittenAndAnsweredWithTheirDefault()
    {
        QFETCH(QString, prompt);
        QFETCH(int, style);
        QFETCH(bool, ownTitle);
        QFETCH(int, answer);
        QFETCH(QString, written);
        QString output;
        // The sink appends every piece of text the prompter writes, so output holds the whole
        // transcript in order.
        app::HeadlessPrompter prompter([&](const QString &text) { output += text; });
        // The title starts as std::nullopt; only rows with ownTitle set one, and that decides what
        // the bracketed header shows.
        MessageBoxRequest request{prompt, style, std::nullopt};
        if (ownTitle)
            request.title = QStringLiteral("Pelko 1.0. Continue?");
        QCOMPARE(prompter.message(request), answer);
        QCOMPARE(output, written);
    }

    void fileDialogsAreCancelled()
    {
        QString output;
        app::HeadlessPrompter prompter([&](const QString &text) { output += text; });
        // The expected result, a single blank, is the same text passed as the request's second
        // field; the transcript must also mention that the dialog was cancelled.
        QCOMPARE(prompter.openFile({QStringLiteral(".xls"), QStringLiteral(" "), QStringLiteral("x|*.xls"), 3}),
                 QStringLiteral(" "));
        QVERIFY(output.contains(QLatin1String("cancelled")));
    }

    void dialogsCloseThemselves()
    {
        // Missing server settings open the settings dialog; without a display nobody can close it.
        testsupport::TestEnvironment environment;
        QString output;
        app::HeadlessPrompter prompter([&](const QString &text) { output += text; });
        app::HeadlessDialogGuard guard([&](const QString &text) { output += text; });
        setPrompter(&prompter);
        qApp->installEventFilter(&guard);

        // The whole refresh must finish in under five seconds, which it could not do if the
        // settings dialog waited for input instead of being closed by the guard.
        QElapsedTimer clock;
        clock.start();
        {
            app::frmExcel window;
            // The refresh's return value is discarded with std::ignore; only the transcript and
            // the stored setting are checked, after the window is destroyed at the end of the
            // block.
            std::ignore = window.cmdRefresh_Click();
        }
        QVERIFY(clock.elapsed() < 5000);
        // The guard writes one line naming the dialog's title and the reason it was closed, and
        // the server address read back afterwards is still empty.
        QCOMPARE(output, QStringLiteral("[Set Tally Server Address & port] dialog cancelled: no display\n"));
        QCOMPARE(readConfig(QLatin1String(settingServerAddress)), QString());

        // A dialog run directly with exec() is also rejected by the guard, not only one opened
        // from the window.
        app::dlgIPAddress dialog;
        QCOMPARE(dialog.exec(), int(QDialog::Rejected));

        // Both hooks point at locals of this function, so they are undone before those locals go
        // out of scope.
        qApp->removeEventFilter(&guard);
        setPrompter(nullptr);
    }
};

QTEST_MAIN(TestHeadless)
#include "testheadless.moc"
