#pragma once

namespace testsupport {

// Whether the data row of that index is this process's to run, when the test runs as several processes side by side
// (PELKO_TEST_SHARD "k/n": rows whose index leaves k - 1 over n). Without the variable every row is.
bool inShard(int rowIndex);

} // namespace testsupport
