#include "support/testrun.h"

#include "platform/settings.h"
#include "sources/importwindow.h"

namespace testsupport {

sources::RunContext runOn(sources::ImportWindow &window)
{
    return sources::RunContext(window, platform::readServerSettings(), window.importTypeText().toUpper());
}

} // namespace testsupport
