/*
 * Implements a widgetless import window for tests, holding grids, texts and counters in members.
 * stat records each call, then writes into one of four fixed panels under the error trap. The
 * import-type list keeps entries and table names side by side, and a choice sets the index and
 * text before running the program's click handler.
 */
#include "support/headlesswindow.h"

#include "errors/errortrap.h"
#include "grid/statusline.h"
#include "platform/prompter.h"
#include "platform/system.h"
#include "sources/importchoice.h"

namespace testsupport {

HeadlessWindow::HeadlessWindow()
{
    // Only these four keys are panels; stat to any other raises.
    for (const char *key : {"msg", "stat", "Date", "Time"})
        m_panels.insert(QString::fromLatin1(key), QString());
}

HeadlessWindow::~HeadlessWindow() = default;

void HeadlessWindow::stat(const QString &msg, const QString &panel)
{
    // Recording comes before the trap, so a call naming no panel is still recorded.
    if (m_recordsStatCalls)
        m_statCalls.append({msg, panel});
    errors::trap(QStringLiteral("F01-0040"), [&] {
        const auto found = m_panels.find(panel);
        if (found == m_panels.end())
            errors::raise(errors::ErrNo::SubscriptOutOfRange, QStringLiteral("Element not found"));
        *found = sources::statusLineText(msg);
    });
}

platform::Prompter &HeadlessWindow::prompter()
{
    return m_prompter ? *m_prompter : platform::prompter();
}

void HeadlessWindow::yieldToEvents()
{
    ++m_yieldCount;
    platform::yieldToEventLoop();
}

void HeadlessWindow::paintNow()
{
    ++m_paintCount;
    if (m_onPaint)
        m_onPaint();
}

void HeadlessWindow::setImportTypeText(const QString &text)
{
    m_importTypeText = text;
    m_selectedEntry = -1;
}

QStringList HeadlessWindow::importTypeEntries() const
{
    return m_entries;
}

void HeadlessWindow::clearImportTypes()
{
    m_entries.clear();
    m_entryTables.clear();
    m_selectedEntry = -1;
    m_importTypeText.clear();
}

void HeadlessWindow::addImportType(const QString &entry, const QString &tableName)
{
    m_entries.append(entry);
    m_entryTables.append(tableName);
}

QString HeadlessWindow::importTypeTableName() const
{
    return m_selectedEntry >= 0 ? m_entryTables.at(m_selectedEntry) : QString();
}

bool HeadlessWindow::selectImportType(const QString &text)
{
    for (int i = 0; i < m_entries.size(); ++i) {
        // The match ignores case and the first one wins, so a later equal entry is reached only
        // through chooseImportTypeAt.
        if (m_entries.at(i).compare(text, Qt::CaseInsensitive) == 0) {
            chooseImportTypeAt(i);
            return true;
        }
    }
    return false;
}

void HeadlessWindow::chooseImportTypeAt(int index)
{
    m_selectedEntry = index;
    m_importTypeText = m_entries.at(index);
    ++m_choiceCount;
    // The window already reports the new index and text when the handler runs.
    m_lastChoice = sources::cmbTableName_Click(*this);
}

} // namespace testsupport
