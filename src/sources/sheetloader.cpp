/*
 * Loads the import type chosen in the window from the file the path box names, inside
 * loading::runLoad. An empty path is reported in a box and on the status line and ends Empty. A
 * path ending in .CSV or .TXT is loaded as one table of its folder, but only when the file's
 * listed name maps to the window's import type. Any other path is checked as a workbook and loaded
 * from the sheet named importType followed by "$". Both branches read through the caller's
 * session.
 */
#include "sources/sheetloader.h"

#include "errors/errortrap.h"
#include "grid/importwindow.h"
#include "grid/sourceconstants.h"
#include "grid/statusline.h"
#include "platform/prompter.h"
#include "run/importtypes.h"
#include "sources/loadsteps.h"
#include "sources/sourceconnection.h"
#include "sources/sourcelisting.h"

namespace sources {

using loading::LoadEnd;
using loading::LoadEnding;

errors::Outcome LoadExcelData(ImportWindow &window, const QString &importType, SourceSession &session)
{
    return loading::runLoad(window, QString::fromLatin1(locationLoadExcelData), [&]() -> LoadEnding {
        const QString path = window.sourceText(SourceBox::txtFilePath);
        if (path.isEmpty()) {
            const QString text = QStringLiteral("File Path not entered");
            window.prompter().message({text, platform::MsgBoxStyle::Critical, QStringLiteral("Pelko 1.0")});
            window.stat(text, MsgPanel);
            return LoadEnd::Empty;
        }

        // The last four characters, upper-cased, choose the branch: "C:\data\Ledgers.csv" gives
        // ".CSV".
        const QString ending = path.right(4).toUpper();
        if (ending == QLatin1String(".CSV") || ending == QLatin1String(".TXT")) {
            // A text file holds the one import type its name is listed under; a missing one holds none.
            const QString fileName = directoryLookup(path);
            // For "Ledgers.csv" the file name "Ledgers.csv" is listed as "LEDGERS", its ".CSV"
            // removed after upper-casing.
            const std::optional<QString> held = importTypeEntry(textFileListName(fileName, ending));
            // Both sides go through findImportType, so the listed entry and the list text match
            // when they name the same type.
            if (!held || findImportType(*held) != findImportType(window.importTypeText()))
                return LoadEnd::NotInSource;
            return loading::loadSource(window, importType, textFileSource(path), fileName, loading::textFileProfile,
                                       session);
        }
        // A file named as another workbook format that the reader refuses drops the choice, and
        // the raised error ends the load before any sheet is read.
        requireWorkbookNamedOtherwise(window, path);
        return loading::loadSource(window, importType, workbookSource(path), importType + QLatin1Char('$'),
                                   loading::sheetProfile, session);
    });
}

} // namespace sources
