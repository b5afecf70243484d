#include "sources/importchoice.h"

#include "errors/errortrap.h"
#include "grid/importwindow.h"
#include "grid/sourceconstants.h"
#include "run/importtypes.h"
#include "sources/databaseloader.h"
#include "sources/loadsteps.h"
#include "sources/sheetloader.h"
#include "sources/sourceconnection.h"

namespace sources {

errors::Outcome cmbTableName_Click(ImportWindow &window)
{
    SourceSession session;
    return cmbTableName_Click(window, session);
}

errors::Outcome cmbTableName_Click(ImportWindow &window, SourceSession &session)
{
    // A source tab of no known kind loads nothing either.
    errors::Outcome loaded = loading::notLoaded();
    const std::optional<errors::Failure> failure = errors::trap(QLatin1String(locationCmbTableNameClick), [&] {
        const QString text = window.importTypeText();
        if (text == SelectImportTypeText)
            return;
        const QString key = window.selectedSourceKey();
        const QString importType = removeBlanks(text);
        if (key == ExcelSourceKey) {
            loaded = LoadExcelData(window, importType, session);
        } else if (key == AccessSourceKey) {
            loaded = LoadAccessData(window, importType, window.sourceText(SourceBox::txtMDBUser),
                                    window.sourceText(SourceBox::txtMDBPass), session);
        } else if (key == OdbcSourceKey) {
            loaded =
                LoadODBCData(window, importType, window.sourceText(SourceBox::txtODBCPath),
                             window.sourceText(SourceBox::txtODBCUser), window.sourceText(SourceBox::txtPass), session);
        }
    });
    return failure ? errors::Outcome::failure(*failure) : loaded;
}

} // namespace sources
