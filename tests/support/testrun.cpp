/*
 * Builds a run context the way the window's own Post would, with the import type upper-cased.
 */
#include "support/testrun.h"

#include "grid/importwindow.h"
#include "platform/settings.h"

namespace testsupport {

sources::RunContext runOn(sources::ImportWindow &window)
{
    return sources::RunContext(window, platform::readServerSettings(), window.importTypeText().toUpper());
}

} // namespace testsupport
