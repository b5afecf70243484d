/*
 * Measures how long a reader takes to notice a stop request raised from a second thread, either
 * after a delay or before the read starts.
 */
#include "support/stoppedread.h"

#include "platform/system.h"
#include "readers/readwatch.h"

#include <QElapsedTimer>

#include <chrono>
#include <thread>

namespace testsupport {

qint64 msUntilReadStopped(int stopAfterMs, const std::function<void()> &read)
{
    if (stopAfterMs < 0)
        platform::setStopRequested(true);
    QElapsedTimer timer;
    timer.start();
    std::thread stopper([stopAfterMs] {
        if (stopAfterMs >= 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(stopAfterMs));
            platform::setStopRequested(true);
        }
    });
    bool stopped = false;
    try {
        read();
    } catch (const sources::ReadStopped &) {
        stopped = true;
    }
    // Joined even when the read ends early, so the thread never outlives the call; a read that
    // finishes first still has the stop set afterwards.
    stopper.join();
    return stopped ? timer.elapsed() : -1;
}

} // namespace testsupport
