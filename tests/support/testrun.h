#pragma once

#include "run/runcontext.h"

namespace sources {
class ImportWindow;
}

namespace testsupport {

// A run over the window as its Post would start one now: to the server the settings name, of the import type its
// list shows.
sources::RunContext runOn(sources::ImportWindow &window);

} // namespace testsupport
