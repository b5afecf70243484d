/*
 * Stages vouchers in the staging file through one StagingConnection, keeping each voucher's rows
 * in a write transaction that TakeVchID opens by advancing the company's counter. writeRow adds
 * rows to that transaction, and readVoucher reads them back and commits. Every voucher taken or
 * written since the last commit shares the open transaction, so a failure rolls them all back
 * together and marks each as failed; later writes for a failed voucher are then skipped. The
 * failed marks for a company are cleared only by ClearCompanyStaging, or for one id when TakeVchID
 * hands that id out again. SQL texts and column lists are built once per table and kept by the
 * table's place in stagingTables().
 */
#include "staging/stagingstore.h"

#include "errors/errortrap.h"
#include "staging/stagingconstants.h"
#include "staging/stagingschema.h"

#include <algorithm>
#include <limits>

namespace staging {

namespace {

// Removes all of a company's rows from one table; its one placeholder takes the company.
QString deleteSql(const StagingTable &table)
{
    return QStringLiteral("DELETE FROM ") + sqlName(QLatin1String(table.name)) + QStringLiteral(" WHERE ") +
           sqlName(QLatin1String(companyColumn)) + QStringLiteral(" = ?");
}

// Key columns come first, then value columns; both the SELECT and the StagedRows columns use this
// order, so that positions in a row match names.
QStringList columnsOf(const StagingTable &table)
{
    QStringList names = table.keyColumns();
    for (const char *column : table.valueColumns)
        names.append(QLatin1String(column));
    return names;
}

// A voucher's rows of a table in the numeric order of their ids, as the builder expects them.
QString readSql(const StagingTable &table)
{
    // Rows are sorted by the order key as a number and then as text, so "9" comes before "10". The
    // parent key, when the table has one, breaks any remaining ties. The placeholders are the
    // company, then the voucher id.
    const QString order = sqlName(QLatin1String(table.orderKey()));
    return QStringLiteral("SELECT ") + sqlNames(columnsOf(table)) + QStringLiteral(" FROM ") +
           sqlName(QLatin1String(table.name)) + QStringLiteral(" WHERE ") + sqlName(QLatin1String(companyColumn)) +
           QStringLiteral(" = ? AND ") + sqlName(QLatin1String(table.voucherKey)) +
           QStringLiteral(" = ? ORDER BY CAST(") + order + QStringLiteral(" AS REAL), ") + order +
           (table.parentKey ? QStringLiteral(", ") + sqlName(QLatin1String(table.parentKey)) : QString());
}

const QString readCounterSql = QStringLiteral("SELECT \"") + QLatin1String(counterColumn) +
                               QStringLiteral("\" FROM \"") + QLatin1String(counterTable) +
                               QStringLiteral("\" WHERE \"") + QLatin1String(companyColumn) + QStringLiteral("\" = ?");
const QString writeCounterSql = QStringLiteral("INSERT OR REPLACE INTO \"") + QLatin1String(counterTable) +
                                QStringLiteral("\" (\"") + QLatin1String(companyColumn) + QStringLiteral("\", \"") +
                                QLatin1String(counterColumn) + QStringLiteral("\") VALUES (?, ?)");

// The table's place in stagingTables(), compared by address; it indexes m_writeSql, m_readSql,
// m_readColumns and the per-voucher table bits.
std::size_t tableIndex(const StagingTable &table)
{
    const auto tables = stagingTables();
    return std::size_t(std::find(tables.begin(), tables.end(), &table) - tables.begin());
}

} // namespace

StagingStore::StagingStore() = default;

StagingStore::~StagingStore()
{
    // Commits rather than rolls back, so rows staged for a voucher that was never read are kept.
    keepUnsentVoucher();
}

void StagingStore::keepUnsentVoucher()
{
    if (!m_connection.inTransaction())
        return;
    // The rows of a voucher the run did not send: kept as they stand, as every voucher's are.
    if (const auto failure = errors::trap(QLatin1String(locationExecStagingSql), [&] { commitTransaction(); }))
        noteFailure(*failure);
}

void StagingStore::beginTransaction()
{
    m_connection.beginWriting();
    // openings() changes each time the file is opened anew, for example after requireSameFile
    // closes a moved file, so the tables are made once per opening, inside its first write
    // transaction.
    if (m_tablesMadeAt != m_connection.openings()) {
        makeTables(m_connection);
        m_tablesMadeAt = m_connection.openings();
    }
}

void StagingStore::commitTransaction()
{
    m_connection.commit();
    m_openVouchers.clear();
    m_tablesOfNewVouchers.clear();
}

void StagingStore::noteFailure(const errors::Failure &failure)
{
    if (!m_firstFailure)
        m_firstFailure = failure;
}

void StagingStore::abandonTransaction(const char *location, const errors::Failure &failure)
{
    noteFailure(failure);
    // A rollback takes back the rows of every voucher in the open transaction, not only the one
    // whose call failed, so every one of them is marked failed.
    m_failedVouchers.unite(m_openVouchers);
    m_openVouchers.clear();
    m_tablesOfNewVouchers.clear();
    // Its own failure is a second one, after the failure that made it necessary.
    errors::trap(QLatin1String(location), [&] { m_connection.rollback(); });
}

errors::Outcome StagingStore::ClearCompanyStaging(const QString &company)
{
    // Commits any open transaction first, so vouchers staged before the clear keep their rows; the
    // deletes then run in a transaction of their own.
    const auto failure = errors::trap(QLatin1String(locationExecStagingSql), [&] {
        if (m_connection.inTransaction())
            commitTransaction();
        beginTransaction();
        for (const StagingTable *table : stagingTables()) {
            Statement &remove = m_connection.statement(deleteSql(*table));
            remove.bind(0, company);
            remove.run();
        }
        commitTransaction();
    });
    if (failure) {
        abandonTransaction(locationExecStagingSql, *failure);
        return errors::Outcome::failure(*failure);
    }
    // Once the company's rows are deleted, its failed marks no longer stand for anything.
    m_failedVouchers.removeIf([&](const VoucherKey &key) { return key.first == company; });
    return errors::Outcome::success();
}

QString StagingStore::TakeVchID(const QString &company)
{
    QString vchId;
    // The transaction is left open, so the voucher's rows join it and a rollback also takes back
    // the counter.
    const auto failure = errors::trap(QLatin1String(locationTakeVchID), [&] {
        if (m_connection.inTransaction())
            commitTransaction();
        beginTransaction();
        Statement &read = m_connection.statement(readCounterSql);
        read.bind(0, company);
        // A company without a counter row starts from "0", so its first id is "1".
        const QString last = read.next() ? read.text(0) : QStringLiteral("0");
        read.finish();
        bool isNumber = false;
        const qint64 lastId = last.toLongLong(&isNumber);
        // A counter such as "abc" or a negative one cannot be advanced, and the largest qint64
        // would overflow at + 1.
        if (!isNumber || lastId < 0 || lastId == std::numeric_limits<qint64>::max())
            raiseDamagedStagingFile(m_connection.path(), QStringLiteral("the voucher counter of the company holds \"") +
                                                             last + QStringLiteral("\", which cannot be advanced"));
        const QString next = QString::number(lastId + 1);
        Statement &write = m_connection.statement(writeCounterSql);
        write.bind(0, company);
        write.bind(1, next);
        write.run();
        vchId = next;
    });
    if (failure) {
        abandonTransaction(locationTakeVchID, *failure);
        // The empty id is marked failed, so writes that use it are skipped.
        m_failedVouchers.insert({company, QString()});
        return QString();
    }
    // An id handed out again after its voucher failed and took the counter back with it is a new voucher's.
    m_failedVouchers.remove({company, vchId});
    // Starts with no table bits set; readVoucher skips the tables this voucher never wrote.
    m_openVouchers.insert({company, vchId});
    m_tablesOfNewVouchers.insert({company, vchId}, {});
    return vchId;
}

void StagingStore::writeRow(const char *location, const StagingTable &table, const QStringList &keys,
                            std::span<const char *const> columns, const QStringList &values)
{
    const VoucherKey voucher{keys.at(0), keys.at(1)};
    if (m_failedVouchers.contains(voucher))
        return; // reported when it failed
    const std::size_t index = tableIndex(table);
    const auto failure = errors::trap(QLatin1String(location), [&] {
        if (!m_connection.inTransaction())
            beginTransaction();
        m_openVouchers.insert(voucher);
        // The statement is built at the table's first write from the columns passed then, so later
        // writes to that table must pass the same columns in the same order.
        QString &sql = m_writeSql[index];
        if (sql.isEmpty()) {
            QStringList names = table.keyColumns();
            for (const char *column : columns)
                names.append(QLatin1String(column));
            sql = QStringLiteral("INSERT OR REPLACE INTO ") + sqlName(QLatin1String(table.name)) +
                  QStringLiteral(" (") + sqlNames(names) + QStringLiteral(") VALUES (") +
                  QStringList(names.size(), QStringLiteral("?")).join(u',') + QLatin1Char(')');
        }
        Statement &insert = m_connection.statement(sql);
        int at = 0;
        // Keys are bound first, then values, as the names were listed; keys.at(0) is the company
        // and keys.at(1) the voucher id.
        for (const QString &key : keys)
            insert.bind(at++, key);
        for (const QString &value : values)
            insert.bind(at++, value);
        insert.run();
        // Only vouchers taken in this transaction have an entry, so only theirs record which
        // tables were written.
        if (const auto tables = m_tablesOfNewVouchers.find(voucher); tables != m_tablesOfNewVouchers.end())
            tables->set(index);
    });
    if (failure) {
        // Added again in case the failure came before the insert inside the lambda, such as in
        // beginTransaction, so the voucher is still marked failed.
        m_openVouchers.insert(voucher);
        abandonTransaction(location, *failure);
    }
}

bool StagingStore::stagingFailed(const QString &company, const QString &vchId) const
{
    return m_failedVouchers.contains({company, vchId});
}

std::vector<StagedRows> StagingStore::readVoucher(std::span<const StagingTable *const> tables, const QString &company,
                                                  const QString &vchId)
{
    std::vector<StagedRows> read;
    try {
        if (!m_connection.inTransaction())
            beginTransaction();
        m_openVouchers.insert({company, vchId});
        // Rows committed into a file deleted meanwhile would be gone for everyone else.
        m_connection.requireSameFile();
        read.reserve(tables.size());
        const auto written = m_tablesOfNewVouchers.constFind({company, vchId});
        for (const StagingTable *table : tables) {
            // Only a voucher taken in this transaction can be known to lack rows; for any other
            // voucher, every table is queried.
            const bool holdsNone = written != m_tablesOfNewVouchers.cend() && !written->test(tableIndex(*table));
            read.push_back(holdsNone ? StagedRows(readColumns(*table), {}) : readRows(*table, company, vchId));
        }
        // Commits the voucher's rows together with every other voucher in the transaction and
        // clears their open marks.
        commitTransaction();
    } catch (...) {
        // A failed commit leaves m_openVouchers as it was, and this insert makes sure the voucher
        // being read is marked failed in any case; the exception then reaches the caller.
        m_openVouchers.insert({company, vchId});
        abandonTransaction(locationPostStagedVoucher, errors::failureOfCurrentException());
        throw;
    }
    // Counts only reads that were committed.
    ++m_vouchersRead;
    return read;
}

StagedRows StagingStore::readRows(const StagingTable &table, const QString &company, const QString &vchId)
{
    QString &sql = m_readSql[tableIndex(table)];
    if (sql.isEmpty())
        sql = readSql(table);
    Statement &query = m_connection.statement(sql);
    query.bind(0, company);
    query.bind(1, vchId);
    // The width equals the length of columnsOf(table), so the values divide evenly into rows for
    // StagedRows.
    const int width = query.columnCount();
    std::vector<QString> values;
    while (query.next()) {
        for (int i = 0; i < width; ++i)
            values.push_back(query.text(i));
    }
    // Resets the statement so that the next voucher can bind its own company and id.
    query.finish();
    return StagedRows(readColumns(table), std::move(values));
}

const std::shared_ptr<const StagedRows::Columns> &StagingStore::readColumns(const StagingTable &table)
{
    // One Columns object is made per table and shared by every StagedRows read from it.
    std::shared_ptr<const StagedRows::Columns> &columns = m_readColumns[tableIndex(table)];
    if (!columns)
        columns = StagedRows::columnsNamed(columnsOf(table));
    return columns;
}

} // namespace staging
