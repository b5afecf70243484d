/*
 * Picks the reader for a source by its kind and splits a text file's path into its table name and
 * folder. Workbooks and text folders get their own readers built from the location alone. Access
 * and ODBC sources get an IsolatedReader, which receives the whole spec.
 */
#include "sources/readers/sourcereader.h"

#include "sources/readers/isolatedreader.h"
#include "sources/readers/textfolderreader.h"
#include "sources/readers/workbookreader.h"

#include <QFileInfo>

namespace sources {

std::unique_ptr<SourceReader> openSource(const SourceSpec &spec)
{
    switch (spec.kind) {
    case SourceKind::Workbook:
        return std::make_unique<WorkbookReader>(spec.location);
    case SourceKind::TextFolder:
        return std::make_unique<TextFolderReader>(spec.location);
    case SourceKind::Access:
    case SourceKind::Odbc:
        return std::make_unique<IsolatedReader>(spec);
    }
    // Reached only for a kind value outside the enum's cases.
    return nullptr;
}

QString textTableName(const QString &filePath)
{
    return QFileInfo(filePath).fileName();
}

QString textFolder(const QString &filePath)
{
    return QFileInfo(filePath).absolutePath();
}

} // namespace sources
