#include "sources/importchoice.h"

#include "errors/errortrap.h"
#include "sources/databaseloader.h"
#include "sources/importtypes.h"
#include "sources/importwindow.h"
#include "sources/sheetloader.h"
#include "sources/sourceconstants.h"

namespace sources {

std::optional<errors::Failure> cmbTableName_Click(ImportWindow &window)
{
    std::optional<errors::Failure> loadFailure;
    const std::optional<errors::Failure> failure = errors::trap(QLatin1String(locationCmbTableNameClick), [&] {
        const QString text = window.importTypeText();
        if (text == SelectImportTypeText)
            return;
        const QString key = window.selectedSourceKey();
        const QString importType = removeBlanks(text);
        if (key == ExcelSourceKey) {
            loadFailure = LoadExcelData(window, importType);
        } else if (key == AccessSourceKey) {
            loadFailure = LoadAccessData(window, importType, window.sourceText(SourceBox::txtMDBUser),
                                         window.sourceText(SourceBox::txtMDBPass));
        } else if (key == OdbcSourceKey) {
            loadFailure =
                LoadODBCData(window, importType, window.sourceText(SourceBox::txtODBCPath),
                             window.sourceText(SourceBox::txtODBCUser), window.sourceText(SourceBox::txtPass));
        }
    });
    return failure ? failure : loadFailure;
}

} // namespace sources
