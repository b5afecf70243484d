/*
 * Checks how sources::cmdRefresh_Click reports the way a refresh ended: success, a failure
 * carrying an error number and text, or a stop. FailingWindow wraps the bed's headless window and
 * raises an error at one named step. Each data row picks that step, or a setup that empties the
 * server address or requests a stop. The test then compares the returned Outcome and the count of
 * reported errors with the row.
 */
#include "errors/errortrap.h"
#include "errors/outcome.h"
#include "grid/importwindow.h"
#include "platform/settings.h"
#include "platform/system.h"
#include "run/companyrefresh.h"
#include "support/headlesswindow.h"
#include "support/interruptedwindow.h"
#include "support/testbed.h"

#include <QTest>

using testsupport::HeadlessWindow;

namespace {

// The one error number every failing step raises, so the failure rows can expect it back in the
// Outcome.
constexpr qint32 raisedNumber = errors::ErrNo::InvalidProcedureCall;

// A headless window one of whose steps raises an error, as a window whose list or status line fails would.
class FailingWindow final : public testsupport::ForwardingWindow
{
public:
    FailingWindow(HeadlessWindow &window, QString failingStep)
        : ForwardingWindow(window), m_failingStep(std::move(failingStep))
    {}

    void stat(const QString &msg, const QString &panel) override
    {
        raiseAt(QStringLiteral("status line"));
        m_window.stat(msg, panel);
    }
    void setCompanyEntries(const QStringList &names) override
    {
        raiseAt(QStringLiteral("company list"));
        sources::ImportWindow::setCompanyEntries(names);
    }
    void editServerSettings() override {}

private:
    // Raises only when the step's name equals the one given at construction; the rows with an
    // empty failing step match neither name, so nothing is raised.
    void raiseAt(const QString &step) const
    {
        if (step == m_failingStep)
            errors::raise(raisedNumber, QStringLiteral("The ") + step + QStringLiteral(" failed"));
    }

    QString m_failingStep;
};

} // namespace

class TestCompanyRefresh final : public testsupport::TestBed<HeadlessWindow>
{
    Q_OBJECT

private slots:
    void init() { startPostingBed(tallysim::Config{{QStringLiteral("Acme")}, QStringLiteral("Acme")}); }
    void cleanup()
    {
        // The stop request is read through platform, outside this object, so it is cleared after
        // each row; otherwise the "told to stop" row would also stop every row after it.
        platform::setStopRequested(false);
        stopBed();
    }

    // Whatever ends a refresh reaches its caller: an error raised before the refresh found anything wrong is its
    // failure, not a success; what it found wrong is a failure it states; a stop is a stop.
    void outcomeSaysHowTheRefreshEnded_data()
    {
        QTest::addColumn<QString>("failingStep");
        QTest::addColumn<QString>("setUp");
        QTest::addColumn<QString>("end");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("description");
        QTest::addColumn<int>("errorsReported");

        // Failing step, setup, expected end, error number, description and errors reported. A
        // raised error is reported once, while a missing server is a failure the refresh states
        // itself, with number 0 and nothing reported.
        QTest::newRow("answered") << ""
                                  << ""
                                  << "success" << 0 << "" << 0;
        QTest::newRow("status line raises first") << "status line"
                                                  << ""
                                                  << "failure" << int(raisedNumber) << "The status line failed" << 1;
        QTest::newRow("company list raises") << "company list"
                                             << ""
                                             << "failure" << int(raisedNumber) << "The company list failed" << 1;
        QTest::newRow("no server set") << ""
                                       << "no settings"
                                       << "failure" << 0
                                       << "no Tally server is set: give its address and port as arguments 6 and 7" << 0;
        QTest::newRow("told to stop") << ""
                                      << "stop"
                                      << "stop" << 0 << "" << 0;
    }
    void outcomeSaysHowTheRefreshEnded()
    {
        QFETCH(QString, failingStep);
        QFETCH(QString, setUp);
        QFETCH(QString, end);
        QFETCH(int, number);
        QFETCH(QString, description);
        QFETCH(int, errorsReported);
        // An empty server address is written before readServerSettings is called, so the refresh
        // receives no server to use.
        if (setUp == QLatin1String("no settings"))
            platform::writeConfig(QLatin1String(platform::settingServerAddress), QString());
        if (setUp == QLatin1String("stop"))
            platform::setStopRequested(true);
        FailingWindow window(*m_window, failingStep);

        // Created just before the refresh, so its count is compared only against what this call
        // reports.
        const errors::ErrorCount reported;
        const errors::Outcome refreshed = sources::cmdRefresh_Click(window, platform::readServerSettings());

        QCOMPARE(refreshed.succeeded(), end == QLatin1String("success"));
        QCOMPARE(refreshed.failed(), end == QLatin1String("failure"));
        QCOMPARE(refreshed.stopped(), end == QLatin1String("stop"));
        // failure() is checked on every row, so success and stop rows must carry number 0 and an
        // empty description.
        QCOMPARE(refreshed.failure().number, number);
        QCOMPARE(refreshed.failure().description, description);
        QCOMPARE(reported.reported(), qint64(errorsReported));
    }
};

QTEST_GUILESS_MAIN(TestCompanyRefresh)
#include "testcompanyrefresh.moc"
