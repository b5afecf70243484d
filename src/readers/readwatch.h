#pragma once

#include "errors/errortrap.h"

#include <functional>

namespace sources {

// Raised between the records of a read, or of a load, when the program was told to stop (platform::stopRequested), or
// its reads were (setReadsStopped):
// a read cut short hands over nothing, and the load it belongs to leaves no sheet behind. It is no failure of the
// source, so the loaders and listings end quietly on it instead of reporting it.
class ReadStopped final : public errors::RuntimeError
{
public:
    ReadStopped();
};

// What a reader, and the load that fills the grids, does between two records: it ends the read (ReadStopped) when
// the program was told to stop, and a few times a second lets the window paint what the load shows (see
// ProgressPainter). Cheap enough for every record: the clock is read only every so many calls.
void betweenRecords();
// The same for a reader that waits for its records rather than reading them (another process reads them), or a
// load between steps that go through all the records out of its sight (a sort): it looks at the clock on every
// call, so call it a few times a second at least, and not for every record.
void whileWaiting();
// Has the window painted at once, where a ProgressPainter lives: a load that begins a step shows it without waiting
// for the next look at the clock.
void paintProgressNow();

// Ends the reads from now on as a stop would (ReadStopped) while set, the rest of the program going on: the window
// sets it when it is closed during a read, so that the read ends at once and the window closes with it.
void setReadsStopped(bool stopped);

// While one lives, betweenRecords has the window painted through paint a few times a second, so that a long load's
// status line shows its progress. paint draws what needs drawing and dispatches no event: no input, timer or socket
// event runs inside a load. A read without one only looks for the stop.
class ProgressPainter final
{
public:
    explicit ProgressPainter(std::function<void()> paint);
    ~ProgressPainter();
    ProgressPainter(const ProgressPainter &) = delete;
    ProgressPainter &operator=(const ProgressPainter &) = delete;

private:
    std::function<void()> m_before;
};

} // namespace sources
