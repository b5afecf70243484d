#pragma once

#include <QString>
#include <QStringList>

class QFile;

namespace sources {

// Error numbers of the readers. They are the numbers the data-access components of the classic program give
// for the same failures, so an error box reads as users know it.
namespace SourceErr {
// A source that cannot be opened: missing file, no workbook, no Access database, unknown data source, login
// refused, and a source that fails while it is read.
inline constexpr qint32 OpenFailed = qint32(0x80004005U); // -2147467259
// A statement naming a field the table does not have.
inline constexpr qint32 NoValueGiven = qint32(0x80040E10U); // -2147217904
// A table or query name the source does not hold.
inline constexpr qint32 ObjectNotFound = qint32(0x80040E37U); // -2147217865
} // namespace SourceErr

// Raises errors::RuntimeError with the number, the message and the reader that failed as its source.
[[noreturn]] void raiseSourceError(qint32 number, const QString &description, const QString &reader);

// The error of an ordering by fields the table lacks, naming each of them as the ordering gives it.
QString noValueGivenMessage(const QStringList &missingFields);
// A sentence naming the columns a source lacks: 'The column "SrNo" is missing.'; at least one column.
QString missingColumnsText(const QStringList &columns);
QString fileNotFoundMessage(const QString &path);
QString tableNotFoundMessage(const QString &name);
// Why a whole read of a file came up short: the file system's own words, or that the file was shortened meanwhile.
QString shortReadReason(const QFile &file);

} // namespace sources
