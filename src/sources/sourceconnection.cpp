/*
 * Builds a SourceSpec for each kind of source and opens it through one connector shared by the
 * whole program. connectSource uses the installed connector when one is set, and openSource
 * otherwise. SourceConnectorOverride installs a connector and restores the previous one when it is
 * destroyed, so overrides must end in the reverse order of their creation. SourceSession keeps one
 * reader and opens a new one only when it is asked for a different spec.
 */
#include "sources/sourceconnection.h"

#include <QFileInfo>

namespace sources {

namespace {

SourceConnector &installedConnector()
{
    // This is created on first use; an empty std::function means no override is installed.
    static SourceConnector connector;
    return connector;
}

} // namespace

SourceSpec workbookSource(const QString &path)
{
    return {SourceKind::Workbook, path, QString(), QString()};
}

SourceSpec textFileSource(const QString &path)
{
    // The spec names the folder rather than the file, and the loader picks the file as a table of
    // it.
    return {SourceKind::TextFolder, textFolder(path), QString(), QString()};
}

SourceSpec accessSource(const QString &path, const QString &password)
{
    return {SourceKind::Access, path, QString(), password};
}

SourceSpec odbcSource(const QString &dataSourceName, const QString &user, const QString &password)
{
    return {SourceKind::Odbc, dataSourceName, user, password};
}

std::unique_ptr<SourceReader> connectSource(const SourceSpec &spec)
{
    const SourceConnector &connector = installedConnector();
    return connector ? connector(spec) : openSource(spec);
}

// std::exchange installs the new connector and keeps the one it replaces for the destructor.
SourceConnectorOverride::SourceConnectorOverride(SourceConnector connector)
    : m_previous(std::exchange(installedConnector(), std::move(connector)))
{}

SourceConnectorOverride::~SourceConnectorOverride()
{
    installedConnector() = std::move(m_previous);
}

SourceSession::SourceSession() = default;

SourceSession::~SourceSession() = default;

SourceReader &SourceSession::reader(const SourceSpec &spec)
{
    // A new spec replaces the reader, which destroys the old one, so a reference from an earlier
    // call must not be used after a call with another spec.
    if (!m_reader || spec != m_spec) {
        // If opening throws, the old reader and spec both stay as they were, because they are
        // assigned only after connectSource returns.
        m_reader = connectSource(spec);
        m_spec = spec;
    }
    return *m_reader;
}

QString directoryLookup(const QString &path)
{
    if (path.isEmpty())
        return QString();
    const QFileInfo info(path);
    if (!info.isFile() || info.isHidden())
        return QString();
    return info.fileName();
}

} // namespace sources
