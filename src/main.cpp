#include "app/frmexcel.h"
#include "app/headlessprompter.h"
#include "app/modcommandl.h"
#include "app/pelkoapplication.h"
#include "app/startup.h"
#include "app/stopsignalguard.h"
#include "app/widgetprompter.h"
#include "platform/prompter.h"
#include "platform/system.h"

#include <QStringList>

#include <cstdio>
#include <optional>

int main(int argc, char *argv[])
{
    // The arguments are taken before the application object removes the options it knows.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    // Asked how it is called, the program says so and does nothing else: no server is asked, no setting written.
    if (app::asksForUsage(arguments)) {
        std::fputs(app::usageText().toLocal8Bit().constData(), stdout);
        return app::ExitStatus::Success;
    }
    app::blankPasswordArgument(argc, argv);
    app::setRawCommandLine(app::rawArgumentText(arguments));
    const app::CommandLine commandLine = app::CommandLine::read();
    // A mistyped kind or mode is told at once: it would otherwise look like no unattended run asked for at all.
    for (const QString &line : commandLine.notUnderstood())
        std::fputs(QByteArray("Pelko: " + line.toLocal8Bit() + '\n').constData(), stderr);

    // An unattended run told to stop (SIGTERM, SIGINT, SIGHUP) ends with its report and exit status from its first
    // moment on: a signal during start-up or the load is caught as well, and the run then sends nothing.
    const bool unattended = commandLine.asksForRun();
    if (unattended)
        platform::stopOnTerminationSignals();

    // Without a display an unattended run still works: the offscreen platform, and a prompter that writes the
    // boxes to standard error and answers them with their default buttons. The same holds on any platform that
    // shows nothing, chosen by the caller as well.
    const bool displayLacking = app::chooseOffscreenWithoutDisplay();

    app::PelkoApplication application(argc, argv);
    const bool headless = app::platformShowsNothing(QGuiApplication::platformName());
    app::WidgetPrompter widgetPrompter;
    app::HeadlessPrompter headlessPrompter;
    app::HeadlessDialogGuard dialogGuard;
    if (headless) {
        platform::setPrompter(&headlessPrompter);
        application.installEventFilter(&dialogGuard);
    } else {
        platform::setPrompter(&widgetPrompter);
    }
    // A box that waits for an answer does not keep a run that was told to stop from ending.
    std::optional<app::StopSignalGuard> stopGuard;
    if (unattended)
        stopGuard.emplace();

    int status = app::ExitStatus::Success;
    {
        app::frmExcel window;
        const app::StartupResult startup = window.Form_Load(commandLine);
        // A caller that asked for an unattended run learns in one line why nothing was posted.
        if (const QString why = app::notPostedBecause(startup); !why.isEmpty())
            std::fputs(QByteArray("Pelko: " + why.toLocal8Bit() + '\n').constData(), stderr);
        if (startup.autoRunStarted) {
            status = app::exitStatus(startup);
        } else if (headless) {
            if (!startup.autoRunAsked)
                std::fputs(
                    QByteArray(
                        "Pelko: " + app::noWindowReason(displayLacking, QGuiApplication::platformName()).toLocal8Bit() +
                        ", and no unattended run was asked for; the window is not opened.\n")
                        .constData(),
                    stderr);
            status = app::ExitStatus::NotRun;
        } else {
            // The window a user works in ends on a signal as any program does; a run that was told to stop
            // during its start-up opens none.
            platform::restoreTerminationSignals();
            stopGuard.reset();
            if (platform::stopRequested()) {
                status = app::ExitStatus::NotRun;
            } else {
                window.show();
                const int sessionStatus = application.exec();
                status = startup.autoRunAsked ? app::exitStatus(startup) : sessionStatus;
            }
        }
    }
    application.removeEventFilter(&dialogGuard);
    platform::setPrompter(nullptr);
    return status;
}
