/*
 * Serves tables kept in memory through a connector override that lives as long as the
 * MemorySource. The override records each connection spec and hands out a reader that shares the
 * source's Data, so tables added, and the wait flag set, after a reader was made still reach it.
 * Each table a reader is asked for is logged by name before the lookup, so a failed lookup is
 * logged too. A source set to refuse raises an open failure after recording the spec.
 */
#include "support/memorysource.h"

#include "readers/readwatch.h"
#include "readers/sourceerror.h"

namespace testsupport {

using namespace sources;

struct MemorySource::Data
{
    struct Entry
    {
        TableEntry entry;
        Table table;
    };
    QList<Entry> tables;
    bool waits = false;
};

namespace {

class MemoryReader final : public SourceReader
{
public:
    MemoryReader(std::shared_ptr<const MemorySource::Data> data, QStringList &reads)
        : m_data(std::move(data)), m_reads(reads)
    {}

    QList<TableEntry> tables() override
    {
        // The flag is read on each call, so waitForRecords also changes readers made earlier.
        if (m_data->waits)
            whileWaiting();
        QList<TableEntry> result;
        for (const auto &table : m_data->tables)
            result.append(table.entry);
        return result;
    }

    Table readTable(const QString &name) override
    {
        // Logged first, so readTables() also lists names that were not found.
        m_reads.append(name);
        if (m_data->waits)
            whileWaiting();
        // As the real readers do: an exact name first, then one in another letter case.
        for (const Qt::CaseSensitivity cs : {Qt::CaseSensitive, Qt::CaseInsensitive}) {
            // Example: asked for "STOCK" with only "Stock" held, the case-sensitive pass finds
            // nothing and the second pass returns "Stock".
            for (const auto &table : m_data->tables) {
                if (table.entry.name.compare(name, cs) == 0)
                    return table.table;
            }
        }
        // Reached only when neither pass matched, e.g. "Stocks" against "Stock".
        raiseSourceError(SourceErr::ObjectNotFound, tableNotFoundMessage(name), QStringLiteral("Memory"));
    }

private:
    std::shared_ptr<const MemorySource::Data> m_data;
    // Refers to the MemorySource's own list, which readTables() returns.
    QStringList &m_reads;
};

} // namespace

MemorySource::MemorySource() : m_data(std::make_shared<Data>())
{
    // The spec is appended before the refusal check, so connections() also holds refused attempts.
    m_override = std::make_unique<SourceConnectorOverride>([this](const SourceSpec &spec) {
        m_connections.append(spec);
        if (m_refuse)
            raiseSourceError(SourceErr::OpenFailed, QStringLiteral("Could not find file '%1'.").arg(spec.location),
                             QStringLiteral("Memory"));
        return std::make_unique<MemoryReader>(m_data, m_reads);
    });
}

MemorySource::~MemorySource() = default;

void MemorySource::waitForRecords(bool waits)
{
    m_data->waits = waits;
}

Cell Cell::fromText(const QString &text)
{
    Cell cell;
    // Only "~" leaves the default null value; any other text, the empty one included, becomes a
    // text value.
    if (text != QLatin1String("~"))
        cell.value = Value::text(text);
    return cell;
}

void MemorySource::addTable(const QString &name, const QStringList &fields, const QList<Record> &records,
                            TableType type)
{
    Table table(fields);
    for (const Record &record : records) {
        const auto cells = table.appendRow();
        // Cells past the last field are dropped, and fields past a short record keep what
        // appendRow gave them: fields {a, b, c} with a two-cell record fill a and b only.
        for (qsizetype j = 0; j < fields.size() && j < record.size(); ++j)
            cells[std::size_t(j)] = record.at(j).value;
    }
    // Duplicate names are both kept; readTable returns the one added first, since it scans in list
    // order.
    m_data->tables.append({{name, type}, std::move(table)});
}

} // namespace testsupport
