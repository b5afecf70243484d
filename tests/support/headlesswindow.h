#pragma once

#include "errors/outcome.h"
#include "grid/importwindow.h"
#include "grid/sourcegrid.h"
#include "grid/workgrid.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>

namespace testsupport {

// The main window as the loaders and posting procedures see it, without widgets: real grids, settable list
// texts, source boxes and tab, an import-type list that loads what is chosen, and a record of everything written
// to the status line.
class HeadlessWindow final : public sources::ImportWindow
{
public:
    struct StatCall
    {
        QString msg;
        QString panel;
        bool operator==(const StatCall &other) const = default;
    };

    HeadlessWindow();
    ~HeadlessWindow() override;
    Q_DISABLE_COPY_MOVE(HeadlessWindow)

    sources::WorkGrid &workGrid() override { return m_workGrid; }
    sources::SourceGrid &sourceGrid() override { return m_sourceGrid; }

    QString companyListText() const override { return m_companyListText; }
    void setCompanyListText(const QString &text) { m_companyListText = text; }
    QString importTypeText() const override { return m_importTypeText; }
    // Sets the list's text as posting sees it, chosen or not: no load runs and no entry is selected.
    void setImportTypeText(const QString &text);
    QString &currentCompany() override { return m_currentCompany; }
    bool silent() const override { return m_silent; }
    void setSilent(bool silent) { m_silent = silent; }

    // Records the call; the panel then shows the text as the status line would. A key that names no panel is
    // a trapped error, as in the window, and leaves the panels as they were.
    void stat(const QString &msg, const QString &panel) override;
    const QList<StatCall> &statCalls() const { return m_statCalls; }
    void forgetStatCalls() { m_statCalls.clear(); }
    // Off, the panels still show each text but no record of the calls is kept: a long load writes one per
    // record, and a benchmark should not measure the record.
    void setRecordsStatCalls(bool records) { m_recordsStatCalls = records; }
    QString panelText(const QString &panel) const { return m_panels.value(panel); }

    // platform::prompter() unless another is set; nullptr goes back to it.
    platform::Prompter &prompter() override;
    void setPrompter(platform::Prompter *prompter) { m_prompter = prompter; }

    void yieldToEvents() override;
    int yieldCount() const { return m_yieldCount; }

    // Counts the paints a load asks for, and runs the test's function at each, to look at the load as it shows.
    void paintNow() override;
    int paintCount() const { return m_paintCount; }
    void setOnPaint(std::function<void()> onPaint) { m_onPaint = std::move(onPaint); }

    void selectFirstDataTab() override { ++m_selectFirstDataTabCount; }
    int selectFirstDataTabCount() const { return m_selectFirstDataTabCount; }

    QString sourceText(sources::SourceBox box) const override { return m_sourceTexts.value(box); }
    void setSourceText(sources::SourceBox box, const QString &text) override { m_sourceTexts.insert(box, text); }
    QString selectedSourceKey() const override { return m_sourceKey; }
    void setSelectedSourceKey(const QString &key) { m_sourceKey = key; }

    // The import-type list as a drop-down list: a choice runs sources::cmbTableName_Click, as in the window.
    QStringList importTypeEntries() const override;
    void clearImportTypes() override;
    void addImportType(const QString &entry, const QString &tableName = QString()) override;
    QString importTypeTableName() const override;
    bool selectImportType(const QString &text) override;
    // The entry the user picks by its place in the list (0-based), which tells equal entries apart.
    void chooseImportTypeAt(int index);
    int selectedImportTypeIndex() const { return m_selectedEntry; }
    // How many choices of an import type ran cmbTableName_Click, and what the last one came to.
    int importTypeChoiceCount() const { return m_choiceCount; }
    const errors::Outcome &lastChoiceOutcome() const { return m_lastChoice; }

    // The keys a load takes as read, whatever the import type: none unless a test sets them.
    QStringList columnKeysRead(const QString &) const override { return m_columnKeysRead; }
    void setColumnKeysRead(const QStringList &keys) { m_columnKeysRead = keys; }

private:
    sources::WorkGrid m_workGrid;
    sources::SourceGrid m_sourceGrid;
    QString m_companyListText;
    QString m_importTypeText;
    errors::Outcome m_lastChoice = errors::Outcome::success();
    QString m_currentCompany;
    bool m_silent = false;
    QList<StatCall> m_statCalls;
    bool m_recordsStatCalls = true;
    QMap<QString, QString> m_panels;
    platform::Prompter *m_prompter = nullptr;
    int m_yieldCount = 0;
    int m_paintCount = 0;
    std::function<void()> m_onPaint;
    int m_selectFirstDataTabCount = 0;
    QMap<sources::SourceBox, QString> m_sourceTexts;
    QString m_sourceKey;
    QStringList m_entries;
    QStringList m_entryTables;
    int m_selectedEntry = -1;
    int m_choiceCount = 0;
    QStringList m_columnKeysRead;
};

} // namespace testsupport
