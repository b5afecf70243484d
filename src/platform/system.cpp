#include "platform/system.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>

#include <csignal>
#include <cstring>
#include <iterator>

#include <unistd.h>

namespace platform {

namespace {

SystemServices realServices;
SystemServices *installedServices = nullptr;

volatile std::sig_atomic_t stopSignalled = 0;

extern "C" void noteStopSignal(int)
{
    stopSignalled = 1;
}

constexpr int terminationSignals[] = {SIGTERM, SIGINT, SIGHUP};
// What each of them did before stopOnTerminationSignals, to give it back.
struct sigaction actionsBefore[std::size(terminationSignals)];
bool stopHandlersInstalled = false;

} // namespace

QString SystemServices::computerName() const
{
    char buffer[256] = {};
    if (gethostname(buffer, sizeof buffer - 1) != 0)
        return {};
    return QString::fromLocal8Bit(buffer);
}

QDateTime SystemServices::now() const
{
    return QDateTime::currentDateTime();
}

QString SystemServices::systemErrorText(int code) const
{
    if (code <= 0)
        return {};
    char buffer[512] = {};
    // The GNU strerror_r returns the text, which may or may not live in the buffer.
    const char *text = strerror_r(code, buffer, sizeof buffer);
    QString result = QString::fromLocal8Bit(text);
    if (result.startsWith(QLatin1String("Unknown error")))
        return {};
    return result;
}

void SystemServices::sleepMs(int milliseconds) const
{
    QThread::msleep(static_cast<unsigned long>(milliseconds));
}

qint64 SystemServices::elapsedMs() const
{
    return QDeadlineTimer::current().deadline();
}

QString SystemServices::programFolder() const
{
    const QString executableFolder =
        QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
    return chooseProgramFolder(qEnvironmentVariable("PELKO_HOME"), executableFolder,
                               QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
}

SystemServices &system()
{
    return installedServices ? *installedServices : realServices;
}

void setSystem(SystemServices *services)
{
    installedServices = services;
}

QString buildMark(const QString &folder)
{
    if (folder.isEmpty())
        return {};
    const QString mark = QDir(folder).filePath(QLatin1String(buildMarkName));
    return QFileInfo(mark).isFile() ? mark : QString();
}

QString chooseProgramFolder(const QString &home, const QString &executableFolder, const QString &dataFolder)
{
    // A folder that cannot be made is not hidden here: the first file written into it fails naming its path.
    if (!home.isEmpty()) {
        QDir().mkpath(home);
        return QDir::cleanPath(home);
    }
    // Whether the user may write into the executable's folder says nothing: a per-user install's ~/.local/bin is
    // writable, and root writes anywhere. Only the build's mark tells a build folder.
    if (!buildMark(executableFolder).isEmpty())
        return executableFolder;
    QDir().mkpath(dataFolder);
    return QDir::cleanPath(dataFolder);
}

QString programFile(const QString &name)
{
    return QDir(programFolder()).filePath(name);
}

void yieldToEventLoop()
{
    constexpr qint64 yieldEveryMs = 10;
    thread_local QElapsedTimer sinceLastYield;
    if (sinceLastYield.isValid() && sinceLastYield.elapsed() < yieldEveryMs)
        return;
    QCoreApplication::processEvents();
    sinceLastYield.start();
}

void stopOnTerminationSignals()
{
    if (stopHandlersInstalled)
        return;
    struct sigaction action = {};
    action.sa_handler = noteStopSignal;
    sigemptyset(&action.sa_mask);
    // A request in flight goes on where the signal found it.
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(terminationSignals); ++i) {
        sigaction(terminationSignals[i], nullptr, &actionsBefore[i]);
        // A signal the caller ignores (nohup's SIGHUP) stays ignored.
        if (actionsBefore[i].sa_handler != SIG_IGN)
            sigaction(terminationSignals[i], &action, nullptr);
    }
    stopHandlersInstalled = true;
}

void restoreTerminationSignals()
{
    if (!stopHandlersInstalled)
        return;
    for (std::size_t i = 0; i < std::size(terminationSignals); ++i)
        sigaction(terminationSignals[i], &actionsBefore[i], nullptr);
    stopHandlersInstalled = false;
}

bool stopRequested()
{
    return stopSignalled != 0;
}

void setStopRequested(bool requested)
{
    stopSignalled = requested ? 1 : 0;
}

} // namespace platform
