#pragma once

#include <QString>
#include <QStringList>

namespace platform {
class Prompter;
}

namespace sources {

class WorkGrid;
class SourceGrid;

// The text boxes of the three source frames, named as the window names them.
enum class SourceBox
{
    txtFilePath, // workbook or text-file path (Excel frame)
    txtMdbPath,  // Access database path
    txtMDBUser,  // its user name, passed on but never used
    txtMDBPass,  // its database password
    txtODBCPath, // data source name
    txtODBCUser,
    txtPass, // the data source's password
};

// What the loaders and posting procedures need of the main window. frmExcel implements it with widgets;
// tests implement it headless.
class ImportWindow
{
public:
    virtual ~ImportWindow() = default;

    virtual WorkGrid &workGrid() = 0;     // Gr1
    virtual SourceGrid &sourceGrid() = 0; // lstLedgerTree

    virtual QString companyListText() const = 0; // cmbCurrentCompanyList's text
    virtual QString importTypeText() const = 0;  // cmbTableName's text
    virtual QString &currentCompany() = 0;       // CurrentCompany
    virtual bool silent() const = 0;             // Silent

    // The status line: a non-empty text shows followed by nine dots in the panel keyed "msg", "stat",
    // "Date" or "Time"; an empty text clears the panel (statusLineText in grid/statusline.h).
    virtual void stat(const QString &msg, const QString &panel) = 0;

    virtual platform::Prompter &prompter() = 0;

    // Lets the event loop run between rows or masters of a long run (painting, the status line).
    virtual void yieldToEvents() = 0;
    // Paints the window now, the status line and whatever a closed pop-up covered: a load calls it a few times a
    // second (ProgressPainter). No timer or socket event runs inside a load, and input given meanwhile is dropped;
    // only a close asked for is taken, and it ends the read.
    virtual void paintNow() = 0;

    // Selects the first tab of the data tabs (TabData).
    virtual void selectFirstDataTab() = 0;

    // What the listings, loaders and the refresh need besides. A window without source frames (one that only
    // posts) keeps the defaults: empty texts, no source tab, an import-type list and a company list that stay
    // empty, and no settings dialog.

    virtual QString sourceText(SourceBox box) const;
    virtual void setSourceText(SourceBox box, const QString &text);
    // The key of the selected source tab (TabSource): "Excel", "Access", "ODBC", or "" when none is selected.
    virtual QString selectedSourceKey() const;

    // The import-type list (cmbTableName), a drop-down list. Adding and removing entries selects nothing by
    // itself; with no entry selected importTypeText() is "".
    virtual QStringList importTypeEntries() const;
    virtual void clearImportTypes();
    // tableName: the sheet or table the entry was listed for, as the source's listing names it, which a choice of
    // the entry loads; a source may list two sheets or tables under one entry ("Ledgers" and "Ledgers$"). Empty
    // for an entry that names none, whose load looks for the import type's own name.
    virtual void addImportType(const QString &entry, const QString &tableName = QString());
    // The tableName of the chosen entry; empty when none is chosen.
    virtual QString importTypeTableName() const;
    // Setting the list's text: a text equal to an entry, letter case ignored, selects the first such entry and
    // counts as the user's choice of it (cmbTableName_Click runs); any other text leaves the selection as it was.
    // Returns whether an entry was selected.
    virtual bool selectImportType(const QString &text);
    // The company list (cmbCurrentCompanyList), a drop-down list: its entries replaced by `names`, none selected.
    virtual void setCompanyEntries(const QStringList &names);
    // Selects the first company entry equal to `name`, letter case ignored; any other text leaves the selection
    // as it was.
    virtual void selectCompany(const QString &name);
    // Shows the server settings dialog (dlgIPAddress) modally and returns when it closes.
    virtual void editServerSettings();
    // The keys of the columns the procedure that posts the import type (the list's text, upper-cased) reads; a load
    // refuses a source that names one of them in two columns. None by default: no column is then checked.
    virtual QStringList columnKeysRead(const QString &importType) const;
};

} // namespace sources
