#pragma once

#include "platform/system.h"

// The clock a read looks at, installed for the life of the object, moved on by a step at every look: what a long
// read does every so many milliseconds happens at every look it takes, however fast it runs. The readers' tests
// need no more of the test environment than this.
class TickingClock final : public platform::SystemServices
{
public:
    explicit TickingClock(qint64 msPerReading) : m_msPerReading(msPerReading) { platform::setSystem(this); }
    ~TickingClock() override { platform::setSystem(nullptr); }
    Q_DISABLE_COPY_MOVE(TickingClock)

    qint64 elapsedMs() const override { return m_ms += m_msPerReading; }

private:
    qint64 m_msPerReading;
    mutable qint64 m_ms = 0;
};
