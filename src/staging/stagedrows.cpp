#include "staging/stagedrows.h"

#include "errors/errortrap.h"
#include "staging/stagingconstants.h"

#include <QByteArray>

namespace staging {

// Column names are ASCII, and a table has a few dozen at most: they are looked through in the order of the row,
// so that the first of two names that differ only in case is the one found.
class StagedRows::Columns final
{
public:
    explicit Columns(const QStringList &names)
    {
        for (const QString &name : names)
            m_names.push_back(name.toLatin1());
    }

    qsizetype width() const { return qsizetype(m_names.size()); }

    // The position of a column, matched without regard to case; -1 when there is none.
    int find(const char *name) const
    {
        for (std::size_t at = 0; at < m_names.size(); ++at) {
            if (qstricmp(m_names[at].constData(), name) == 0)
                return int(at);
        }
        return -1;
    }

private:
    std::vector<QByteArray> m_names; // in the order of the row
};

StagedRows::StagedRows(std::shared_ptr<const Columns> columns, std::vector<QString> values)
    : m_columns(std::move(columns)), m_values(std::move(values)), m_width(m_columns->width()),
      m_rows(m_width == 0 ? 0 : qsizetype(m_values.size()) / m_width)
{}

int StagedRows::column(const char *name) const
{
    const int at = m_columns->find(name);
    if (at >= 0)
        return at;
    errors::raise(errors::ErrNo::ItemNotFound,
                  QStringLiteral("Item cannot be found in the collection corresponding to the requested name or "
                                 "ordinal: ") +
                      QLatin1String(name));
}

const QString &StagedRows::text(qsizetype row, int column) const
{
    return m_values[std::size_t(row * m_width + column)];
}

bool StagedRows::isNull(qsizetype row, int column) const
{
    return m_values[std::size_t(row * m_width + column)].isNull();
}

std::shared_ptr<const StagedRows::Columns> StagedRows::columnsNamed(const QStringList &names)
{
    return std::make_shared<const Columns>(names);
}

} // namespace staging
