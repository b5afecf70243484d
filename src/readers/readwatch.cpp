#include "readers/readwatch.h"

#include "platform/system.h"
#include "readers/sourceerror.h"

#include <utility>

namespace sources {

namespace {

// Painting a window costs milliseconds; four times a second shows progress without slowing the load.
constexpr qint64 paintEveryMs = 250;
// Records between two looks at the clock: a record costs well under a microsecond to read.
constexpr int recordsBetweenLooks = 1024;

std::function<void()> painter;
qint64 lastPaintMs = 0;
int recordsSinceLook = 0;
bool readsStopped = false;

bool toldToStop()
{
    return readsStopped || platform::stopRequested();
}

} // namespace

ReadStopped::ReadStopped()
    : RuntimeError(SourceErr::OpenFailed, QStringLiteral("The load was stopped, as the program was told to stop."))
{}

void betweenRecords()
{
    if (toldToStop())
        throw ReadStopped();
    if (!painter || ++recordsSinceLook < recordsBetweenLooks)
        return;
    recordsSinceLook = 0;
    whileWaiting();
}

void whileWaiting()
{
    if (toldToStop())
        throw ReadStopped();
    if (!painter)
        return;
    const qint64 now = platform::system().elapsedMs();
    if (now - lastPaintMs < paintEveryMs)
        return;
    lastPaintMs = now;
    painter();
}

void paintProgressNow()
{
    if (!painter)
        return;
    lastPaintMs = platform::system().elapsedMs();
    painter();
}

void setReadsStopped(bool stopped)
{
    readsStopped = stopped;
}

ProgressPainter::ProgressPainter(std::function<void()> paint) : m_before(std::exchange(painter, std::move(paint)))
{
    lastPaintMs = platform::system().elapsedMs();
    recordsSinceLook = 0;
}

ProgressPainter::~ProgressPainter()
{
    painter = std::move(m_before);
}

} // namespace sources
