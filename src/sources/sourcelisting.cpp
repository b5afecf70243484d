#include "sources/sourcelisting.h"

#include "errors/errortrap.h"
#include "grid/gridtext.h"
#include "grid/importwindow.h"
#include "grid/sourceconstants.h"
#include "grid/statusline.h"
#include "grid/workgrid.h"
#include "platform/prompter.h"
#include "readers/readwatch.h"
#include "readers/workbookreader.h"
#include "run/importtypes.h"
#include "sources/loadsteps.h"
#include "sources/sourceconnection.h"

#include <functional>
#include <tuple>

namespace sources {

namespace {

QString ending(const QString &path)
{
    return path.right(4).toUpper();
}

const QLatin1String txtEnding{".TXT"};
const QLatin1String csvEnding{".CSV"};

// The browse dialogs ask for a file of the frame's kind and offer all files as well. Both start with a blank
// file name: a cancelled dialog gives it back, which tells it from a choice.
platform::FileOpenRequest browseRequest(const char *defaultExt, const char *filter)
{
    return {QString::fromLatin1(defaultExt), QStringLiteral(" "), QString::fromLatin1(filter), 3};
}

// Leaves the placeholder alone in the list and an empty grid: where no source is named any more (a blank or
// missing path typed, a workbook dialog cancelled), no rows of an earlier one stay in the grid.
void resetListAndGrid(ImportWindow &window)
{
    resetImportTypeList(window);
    window.workGrid().clear();
}

// Before a workbook or database is listed: the list starts again from the placeholder, and so does the grid. The
// choice made again after the listing fills it from the source now named; a source without that type, or one
// that cannot be read, leaves none of an earlier source's rows under its name.
void startListingAgain(ImportWindow &window)
{
    window.clearImportTypes();
    window.workGrid().clear();
    window.addImportType(SelectImportTypeText);
}

// Runs a listing under its error trap, the window painted meanwhile as during a load. A listing the program is told
// to stop (ReadStopped, from a reader that reads, or waits for, the source's tables) leaves the list as a listing
// that failed there would, and ends quietly: a stop is no failure of the source.
errors::Outcome runListing(ImportWindow &window, QAnyStringView location, const std::function<void()> &body)
{
    const ProgressPainter painter([&window] { window.paintNow(); });
    bool toldToStop = false;
    const std::optional<errors::Failure> failure = errors::trap(location, [&] {
        try {
            body();
        } catch (const ReadStopped &) {
            // Reported by no box and no log entry; the run that was told to stop says why it ends.
            window.stat(QString(), MsgPanel);
            toldToStop = true;
        } catch (...) {
            window.stat(QString(), MsgPanel);
            throw;
        }
    });
    if (toldToStop && !failure)
        return errors::Outcome::stop();
    return errors::outcomeOfTrap(failure);
}

// The source's tables, the status line naming the source while they are read.
QList<TableEntry> readTables(ImportWindow &window, const SourceSpec &spec, SourceSession &session)
{
    loading::showLoadStep(window, loading::readingTablesText(spec));
    QList<TableEntry> tables = session.reader(spec).tables();
    window.stat(QString(), MsgPanel);
    return tables;
}

} // namespace

void LoadList(ImportWindow &window, const QList<TableEntry> &ors)
{
    errors::trap(QLatin1String(locationLoadList), [&] {
        for (const TableEntry &table : ors) {
            const QString name = table.name.toUpper().remove(QLatin1Char('$'));
            if (const std::optional<QString> entry = importTypeEntry(name))
                window.addImportType(*entry, table.name);
        }
        window.selectImportType(SelectImportTypeText);
    });
}

void LoadListTXT(ImportWindow &window, const QString &ors)
{
    errors::trap(QLatin1String(locationLoadListTXT), [&] {
        if (const std::optional<QString> entry = importTypeEntry(ors.toUpper()))
            window.addImportType(*entry);
        // At start-up the list may not hold the placeholder yet; nothing is selected then.
        window.selectImportType(SelectImportTypeText);
    });
}

QString textFileListName(const QString &fileName, const QString &ending)
{
    return fileName.toUpper().remove(ending);
}

errors::Outcome LoadExcelSheets(ImportWindow &window, const QString &sFilePath)
{
    SourceSession session;
    return LoadExcelSheets(window, sFilePath, session);
}

errors::Outcome LoadExcelSheets(ImportWindow &window, const QString &sFilePath, SourceSession &session)
{
    return runListing(window, QLatin1String(locationLoadExcelSheets), [&] {
        if (trimSpaces(sFilePath).isEmpty()) {
            window.clearImportTypes();
            window.workGrid().clear();
            return;
        }
        const QString fileName = directoryLookup(sFilePath);
        if (fileName.isEmpty()) {
            dropImportTypeChoice(window);
            return;
        }
        const bool otherFormatName = requireWorkbookNamedOtherwise(window, sFilePath);
        const QString previous = window.importTypeText();

        const QString kind = ending(sFilePath);
        if (kind == txtEnding || kind == csvEnding) {
            LoadListTXT(window, textFileListName(fileName, kind));
        } else if (kind == QLatin1String(".XLS") || otherFormatName) {
            startListingAgain(window);
            LoadList(window, readTables(window, workbookSource(sFilePath), session));
        }

        if (previous.isEmpty())
            return;
        const QStringList entries = window.importTypeEntries();
        if (entries.contains(previous))
            window.selectImportType(previous);
    });
}

errors::Outcome LoadAccessTables(ImportWindow &window, const QString &sFilePath, const QString &sUsername,
                                 const QString &sPassword)
{
    SourceSession session;
    return LoadAccessTables(window, sFilePath, sUsername, sPassword, session);
}

errors::Outcome LoadAccessTables(ImportWindow &window, const QString &sFilePath, const QString &sUsername,
                                 const QString &sPassword, SourceSession &session)
{
    Q_UNUSED(sUsername) // a database password is all an Access file asks for
    return runListing(window, QLatin1String(locationLoadAccessTables), [&] {
        const QString text = window.importTypeText();
        const QString previous = trimSpaces(text).isEmpty() ? QString() : text;
        if (trimSpaces(sFilePath).isEmpty()) {
            window.clearImportTypes();
            window.workGrid().clear();
            return;
        }
        if (directoryLookup(sFilePath).isEmpty())
            return;

        startListingAgain(window);
        LoadList(window, readTables(window, accessSource(sFilePath, sPassword), session));

        if (previous.isEmpty())
            return;
        // Every equal entry chooses the type again, so a database listing one type twice loads it twice.
        const QString wanted = previous.toUpper();
        const QStringList entries = window.importTypeEntries();
        for (const QString &entry : entries) {
            if (entry.toUpper() == wanted)
                window.selectImportType(previous);
        }
    });
}

errors::Outcome LoadODBCTables(ImportWindow &window, const QString &dataSourceName, const QString &userName,
                               const QString &password)
{
    SourceSession session;
    return LoadODBCTables(window, dataSourceName, userName, password, session);
}

errors::Outcome LoadODBCTables(ImportWindow &window, const QString &dataSourceName, const QString &userName,
                               const QString &password, SourceSession &session)
{
    return runListing(window, QLatin1String(locationLoadODBCTables), [&] {
        window.clearImportTypes();
        if (trimSpaces(dataSourceName).isEmpty()) {
            window.workGrid().clear();
            return;
        }
        window.addImportType(SelectImportTypeText);
        LoadList(window, readTables(window, odbcSource(dataSourceName, userName, password), session));
    });
}

void resetImportTypeList(ImportWindow &window)
{
    window.clearImportTypes();
    window.addImportType(SelectImportTypeText);
    window.selectImportType(SelectImportTypeText);
}

void dropImportTypeChoice(ImportWindow &window)
{
    const QString chosen = window.importTypeText();
    if (chosen.isEmpty() || chosen == SelectImportTypeText)
        return;
    window.selectImportType(SelectImportTypeText);
    window.workGrid().clear();
}

bool requireWorkbookNamedOtherwise(ImportWindow &window, const QString &path)
{
    if (!namesOtherWorkbookFormat(path))
        return false;
    try {
        requireReadableWorkbook(path);
    } catch (const errors::RuntimeError &) {
        dropImportTypeChoice(window);
        throw;
    }
    return true;
}

void cmdFilePath_Click(ImportWindow &window)
{
    errors::trap(QLatin1String(locationCmdFilePathClick), [&] {
        const QString chosen =
            window.prompter().openFile(browseRequest(".xls", "Microsoft Excel (*.xls)|*.xls| All Files (*.*)|*.*"));
        if (trimSpaces(chosen).isEmpty()) {
            resetListAndGrid(window);
            return;
        }
        window.setSourceText(SourceBox::txtFilePath, chosen);
        // The listing has reported its own errors; the handler has nothing left to do after one.
        std::ignore = LoadExcelSheets(window, window.sourceText(SourceBox::txtFilePath));
    });
}

void cmdMdbPath_Click(ImportWindow &window)
{
    errors::trap(QLatin1String(locationCmdMdbPathClick), [&] {
        const QString chosen =
            window.prompter().openFile(browseRequest(".mdb", "Microsoft Access (*.mdb)|*.mdb| All Files (*.*)|*.*"));
        if (trimSpaces(chosen).isEmpty()) {
            resetImportTypeList(window);
            return;
        }
        window.setSourceText(SourceBox::txtMdbPath, chosen);
        std::ignore =
            LoadAccessTables(window, window.sourceText(SourceBox::txtMdbPath), window.sourceText(SourceBox::txtMDBUser),
                             window.sourceText(SourceBox::txtMDBPass));
    });
}

void cmdODBCPath_Click(ImportWindow &window)
{
    errors::trap(QLatin1String(locationCmdODBCPathClick), [&] {
        if (trimSpaces(window.sourceText(SourceBox::txtODBCPath)).isEmpty()) {
            resetImportTypeList(window);
            return;
        }
        std::ignore = LoadODBCTables(window, window.sourceText(SourceBox::txtODBCPath),
                                     window.sourceText(SourceBox::txtODBCUser), window.sourceText(SourceBox::txtPass));
    });
}

void txtFilePath_Validate(ImportWindow &window)
{
    errors::trap(QLatin1String(locationTxtFilePathValidate), [&] {
        const QString path = window.sourceText(SourceBox::txtFilePath);
        const QString trimmed = trimSpaces(path);
        if (trimmed.isEmpty() || (ending(path) == QLatin1String(".XLS") && directoryLookup(trimmed).isEmpty())) {
            resetListAndGrid(window);
            return;
        }
        std::ignore = LoadExcelSheets(window, path);
    });
}

void txtMdbPath_Validate(ImportWindow &window)
{
    errors::trap(QLatin1String(locationTxtMdbPathValidate), [&] {
        const QString path = window.sourceText(SourceBox::txtMdbPath);
        const QString trimmed = trimSpaces(path);
        if (trimmed.isEmpty() || (ending(path) == QLatin1String(".MDB") && directoryLookup(trimmed).isEmpty())) {
            resetListAndGrid(window);
            return;
        }
        std::ignore = LoadAccessTables(window, path, window.sourceText(SourceBox::txtMDBUser),
                                       window.sourceText(SourceBox::txtMDBPass));
    });
}

} // namespace sources
