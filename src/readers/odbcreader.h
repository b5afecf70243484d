#pragma once

#include "readers/databasesources.h"
#include "readers/sourcereader.h"

#include <memory>

namespace sources {

// Reads an ODBC data source through the unixODBC driver manager. It lists the tables and then the views of
// the data source's current catalog that a bare name reads, each name once, and reads one with "SELECT * FROM"
// and the name in the driver's own identifier quotes; a table with a binary float column names its columns there
// instead, each in those quotes, and that column once more, to fetch the number it stores beside the driver's
// text of it. Each column's text is read by its SQL type, so numbers arrive with the digits the database holds; a
// result without records is a table without rows. Pelko runs
// it in a process of its own (IsolatedReader), as a driver may abort the process on a value it cannot convert.
class OdbcReader final : public SourceReader
{
public:
    // Logs in with the data source name, the user name and the password as three separate arguments, so that
    // no character of either is read as connection syntax. Raises errors::RuntimeError with the driver
    // manager's or driver's message when the data source is unknown, its driver cannot be loaded, the login
    // is refused or the data source does not answer in time; and with a message of its own for a data source
    // name that no data source can have.
    OdbcReader(const QString &dataSourceName, const QString &user, const QString &password,
               const OdbcTimeOuts &timeOuts = {});
    ~OdbcReader() override;
    Q_DISABLE_COPY_MOVE(OdbcReader)

    QList<TableEntry> tables() override;
    Table readTable(const QString &name) override;
    void readRecords(const QString &name, RecordSink &sink) override;

    // The identifier in the quotes of the data source's driver, every quote inside it doubled.
    QString quotedIdentifier(const QString &identifier) const;

    struct Handles;

private:
    std::shared_ptr<Handles> m_handles;
    OdbcTimeOuts m_timeOuts;
};

} // namespace sources
