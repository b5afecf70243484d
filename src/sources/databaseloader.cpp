#include "sources/databaseloader.h"

#include "grid/importwindow.h"
#include "grid/sourceconstants.h"
#include "sources/loadsteps.h"
#include "sources/sourceconnection.h"

namespace sources {

errors::Outcome LoadAccessData(ImportWindow &window, const QString &importType, const QString &userName,
                               const QString &password, SourceSession &session)
{
    Q_UNUSED(userName) // a database password is all an Access file asks for
    return loading::runLoad(window, QString::fromLatin1(locationLoadAccessData), [&] {
        // A database names its tables plainly, so the import type itself is the name wanted where the chosen entry
        // was listed for no table of its own.
        return loading::loadSource(window, importType, accessSource(window.sourceText(SourceBox::txtMdbPath), password),
                                   importType, loading::databaseProfile, session);
    });
}

errors::Outcome LoadODBCData(ImportWindow &window, const QString &importType, const QString &dataSourceName,
                             const QString &userName, const QString &password, SourceSession &session)
{
    return loading::runLoad(window, QString::fromLatin1(locationLoadODBCData), [&] {
        return loading::loadSource(window, importType, odbcSource(dataSourceName, userName, password), importType,
                                   loading::databaseProfile, session);
    });
}

} // namespace sources
