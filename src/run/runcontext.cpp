/*
 * Holds one posting run's fixed setup; mustStop joins the program-wide stop request with the run's
 * own hold-back.
 */
#include "run/runcontext.h"

#include "platform/system.h"

#include <utility>

namespace sources {

RunContext::RunContext(ImportWindow &window, platform::ServerSettings server, QString importType)
    : m_window(window), m_server(std::move(server)), m_importType(std::move(importType))
{}

bool RunContext::mustStop() const
{
    // True from the first holdBack call on, whatever the stop request says.
    return platform::stopRequested() || m_heldBack.has_value();
}

} // namespace sources
