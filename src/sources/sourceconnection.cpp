#include "sources/sourceconnection.h"

#include <QFileInfo>

namespace sources {

namespace {

SourceConnector &installedConnector()
{
    static SourceConnector connector;
    return connector;
}

// A reader another holds open.
class BorrowedReader final : public SourceReader
{
public:
    explicit BorrowedReader(std::shared_ptr<SourceReader> reader) : m_reader(std::move(reader)) {}
    QList<TableEntry> tables() override { return m_reader->tables(); }
    Table readTable(const QString &name) override { return m_reader->readTable(name); }
    void readRecords(const QString &name, RecordSink &sink) override { m_reader->readRecords(name, sink); }

private:
    std::shared_ptr<SourceReader> m_reader;
};

} // namespace

SourceSpec workbookSource(const QString &path)
{
    return {SourceKind::Workbook, path, QString(), QString()};
}

SourceSpec textFileSource(const QString &path)
{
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

SourceConnectorOverride::SourceConnectorOverride(SourceConnector connector)
    : m_previous(std::exchange(installedConnector(), std::move(connector)))
{}

SourceConnectorOverride::~SourceConnectorOverride()
{
    installedConnector() = std::move(m_previous);
}

HeldSource::HeldSource()
    : m_connector([this, previous = installedConnector()](const SourceSpec &spec) -> std::unique_ptr<SourceReader> {
          if (!m_reader || spec != m_spec) {
              m_reader = previous ? previous(spec) : openSource(spec);
              m_spec = spec;
          }
          return std::make_unique<BorrowedReader>(m_reader);
      })
{}

HeldSource::~HeldSource() = default;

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
