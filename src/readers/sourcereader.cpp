/*
 * Opens a reader for a source spec and moves tables into record sinks. Workbooks and text folders
 * get readers on the location, Access and ODBC an IsolatedReader given the whole spec; handOver
 * feeds a Table to a sink as fields then records, and TableBuilder gathers records back.
 */
#include "readers/sourcereader.h"

#include "readers/isolatedreader.h"
#include "readers/textfolderreader.h"
#include "readers/workbookreader.h"

#include <QFileInfo>

#include <vector>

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
    // Reached only for a kind outside the listed cases; the caller then gets null.
    return nullptr;
}

void SourceReader::readRecords(const QString &name, RecordSink &sink)
{
    // The default reads the whole table before its first record reaches the sink.
    handOver(readTable(name), sink);
}

void handOver(const Table &table, RecordSink &sink)
{
    sink.fields(table.fieldNames());
    // One buffer of the table's width serves every row, each record overwriting the last.
    std::vector<Value> values(size_t(table.fieldCount()));
    for (qsizetype row = 0; row < table.rowCount(); ++row) {
        for (qsizetype field = 0; field < table.fieldCount(); ++field)
            values[size_t(field)] = table.at(row, field);
        sink.record(values);
    }
}

void TableBuilder::record(std::span<Value> values)
{
    const auto cells = m_table.appendRow();
    for (size_t field = 0; field < values.size(); ++field)
        cells[field] = values[field];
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
