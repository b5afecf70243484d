/*
 * Installs itself as the program's system services for its lifetime and points the settings store
 * at a temporary folder. Its clock can optionally be replaced by one that moves only when the code
 * pauses or reads it.
 */
#include "support/testenvironment.h"

#include <QDir>
#include <QFile>
#include <QSettings>

namespace testsupport {

TestEnvironment::TestEnvironment() : m_previousConfigHome(qgetenv("XDG_CONFIG_HOME"))
{
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_settingsFolder.path()));
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settingsFolder.path());
    platform::setSystem(this);
}

TestEnvironment::~TestEnvironment()
{
    platform::setSystem(nullptr);
    // qgetenv gives empty for both an unset and an empty variable, so either case is restored by
    // unsetting.
    if (m_previousConfigHome.isEmpty())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", m_previousConfigHome);
}

void TestEnvironment::sleepMs(int milliseconds) const
{
    if (!m_steppedClock) {
        platform::SystemServices::sleepMs(milliseconds);
        return;
    }
    m_steppedMs += milliseconds;
}

qint64 TestEnvironment::elapsedMs() const
{
    if (!m_steppedClock)
        return platform::SystemServices::elapsedMs();
    // After tickClock(10), each reading moves the clock on first, so three readings with no pauses
    // return 10, 20 and 30.
    m_steppedMs += m_msPerReading;
    return m_steppedMs;
}

QString TestEnvironment::programFile(const QString &name) const
{
    return QDir(m_programFolder.path()).filePath(name);
}

QString TestEnvironment::readProgramFile(const QString &name) const
{
    QFile file(programFile(name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

} // namespace testsupport
