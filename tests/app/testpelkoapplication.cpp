/*
 * Checks that PelkoApplication catches what an event handler throws. The error is shown in a box
 * through the test bed's scripted prompter and written to the errors file, and the event loop goes
 * on. FaultyObject throws either the program's own runtime error or a plain std::logic_error for
 * each User event. main builds the application before running the tests, so every sendEvent and
 * processEvents call goes through its event handling.
 */
#include "app/appconstants.h"
#include "app/pelkoapplication.h"
#include "errors/errortrap.h"
#include "support/scriptedprompter.h"
#include "support/testbed.h"
#include "support/testenvironment.h"

#include <QTest>

#include <memory>
#include <stdexcept>

using testsupport::ScriptedPrompter;
using testsupport::TestEnvironment;

namespace {

// Throws from its event handler the way a faulty handler of the program would.
class FaultyObject final : public QObject
{
public:
    // Counted before the throw, so events whose handler threw are counted too.
    int handled = 0;
    bool throwRuntimeError = true;

    bool event(QEvent *event) override
    {
        if (event->type() != QEvent::User)
            return QObject::event(event);
        ++handled;
        if (throwRuntimeError)
            errors::raise(errors::ErrNo::TypeMismatch, QStringLiteral("Type mismatch"));
        throw std::logic_error("unexpected");
    }
};

} // namespace

class TestPelkoApplication final : public testsupport::TestBed<>
{
    Q_OBJECT

private slots:
    void init() { startBed(); }

    void cleanup() { stopBed(); }

    void errorInAHandlerIsReportedAndTheLoopGoesOn()
    {
        FaultyObject faulty;
        QEvent direct(QEvent::User);
        // A directly sent event whose handler throws comes back as not handled, and the exception
        // does not reach the test.
        QVERIFY(!QCoreApplication::sendEvent(&faulty, &direct));

        faulty.throwRuntimeError = false;
        // The second fault is a posted event delivered by processEvents, so it goes through the
        // event loop; together with the direct one, handled reaches 2.
        QCoreApplication::postEvent(&faulty, new QEvent(QEvent::User));
        QCoreApplication::processEvents();
        QCOMPARE(faulty.handled, 2);

        QCOMPARE(m_prompter->boxes().size(), 2);
        QVERIFY(m_prompter->boxes().at(0).prompt.contains(QLatin1String("Type mismatch")));
        // The first box names the place where the error was caught. The errors file must hold the
        // message, and the current error number is back to 0 after it is reported.
        QVERIFY(m_prompter->boxes().at(0).prompt.contains(QLatin1String(app::lastCatchLocation)));
        QVERIFY(m_prompter->boxes().at(1).prompt.contains(QLatin1String("unexpected")));
        QVERIFY(m_env->readProgramFile(QStringLiteral("Pelko10Errors.txt")).contains(QLatin1String("Type mismatch")));
        QCOMPARE(errors::currentError().number, 0);

        // Later events reach their receivers as usual.
        QObject plain;
        QEvent later(QEvent::User);
        QCoreApplication::sendEvent(&plain, &later);
        QCOMPARE(m_prompter->boxes().size(), 2);
    }
};

int main(int argc, char *argv[])
{
    // The application must exist before qExec and live through the whole run; creating it here
    // makes it the program's own application class.
    app::PelkoApplication application(argc, argv);
    TestPelkoApplication test;
    return QTest::qExec(&test, argc, argv);
}

#include "testpelkoapplication.moc"
