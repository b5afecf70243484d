#pragma once

#include "support/headlesswindow.h"

#include <functional>

namespace testsupport {

// A window that hands every step to a headless window, for a test's window to change the steps it needs to.
class ForwardingWindow : public sources::ImportWindow
{
public:
    explicit ForwardingWindow(HeadlessWindow &window) : m_window(window) {}

    sources::WorkGrid &workGrid() override { return m_window.workGrid(); }
    sources::SourceGrid &sourceGrid() override { return m_window.sourceGrid(); }
    QString companyListText() const override { return m_window.companyListText(); }
    QString importTypeText() const override { return m_window.importTypeText(); }
    QString &currentCompany() override { return m_window.currentCompany(); }
    bool silent() const override { return m_window.silent(); }
    void stat(const QString &msg, const QString &panel) override { m_window.stat(msg, panel); }
    platform::Prompter &prompter() override { return m_window.prompter(); }
    void yieldToEvents() override { m_window.yieldToEvents(); }
    void paintNow() override { m_window.paintNow(); }
    void selectFirstDataTab() override { m_window.selectFirstDataTab(); }

protected:
    HeadlessWindow &m_window;
};

// A headless window that calls a test's function after each time a run yields to the event loop, which a posting
// run does once per master or voucher, with the number of yields so far: the server can go away there, or the
// run be told to stop, after a given number of posts.
class InterruptedWindow final : public ForwardingWindow
{
public:
    InterruptedWindow(HeadlessWindow &window, std::function<void(int)> afterYield);

    void yieldToEvents() override;

private:
    std::function<void(int)> m_afterYield;
};

} // namespace testsupport
