/*
 * Forwards each yield to the headless window, then calls the test's function with that window's
 * yield count so far.
 */
#include "support/interruptedwindow.h"

namespace testsupport {

InterruptedWindow::InterruptedWindow(HeadlessWindow &window, std::function<void(int)> afterYield)
    : ForwardingWindow(window), m_afterYield(std::move(afterYield))
{}

void InterruptedWindow::yieldToEvents()
{
    m_window.yieldToEvents();
    m_afterYield(m_window.yieldCount());
}

} // namespace testsupport
