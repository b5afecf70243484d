#pragma once

#include <QtGlobal>

#include <functional>

namespace testsupport {

// Runs read while another thread tells the program to stop (platform::setStopRequested) stopAfterMs after the read
// began, or before it begins when stopAfterMs is negative. Returns how many milliseconds the read took, or -1 when it
// ended otherwise than with sources::ReadStopped. The stop stays asked for.
qint64 msUntilReadStopped(int stopAfterMs, const std::function<void()> &read);

} // namespace testsupport
