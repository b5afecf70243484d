#include "readers/textfolderreader.h"

#include "readers/delimitedtext.h"
#include "readers/readwatch.h"
#include "readers/sourceerror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <vector>

namespace sources {

namespace {

const QString readerName = QStringLiteral("Pelko.TextFile");

// A file is read this much at a time, with a look at the stop between two pieces: a piece takes milliseconds even on
// a loaded machine, where one read of a file of many megabytes takes seconds.
constexpr qint64 readPiece = qint64(1) << 20;

[[noreturn]] void raiseUnreadable(const QFile &file, const QString &reason)
{
    raiseSourceError(SourceErr::OpenFailed, QStringLiteral("Could not read file '%1': %2").arg(file.fileName(), reason),
                     readerName);
}

bool isTextTable(const QString &fileName)
{
    return fileName.endsWith(QLatin1String(".txt"), Qt::CaseInsensitive) ||
           fileName.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive);
}

} // namespace

TextFolderReader::TextFolderReader(const QString &folder) : m_folder(folder)
{
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        raiseSourceError(SourceErr::OpenFailed,
                         QStringLiteral("'%1' is not a valid path. Make sure that the path name is spelled "
                                        "correctly and that the folder exists.")
                             .arg(folder),
                         readerName);
    }
}

QStringList TextFolderReader::fileNames() const
{
    const QStringList entries = QDir(m_folder).entryList(QDir::Files | QDir::Readable, QDir::Name | QDir::IgnoreCase);
    QStringList result;
    for (const QString &entry : entries) {
        if (isTextTable(entry))
            result.append(entry);
    }
    return result;
}

QList<TableEntry> TextFolderReader::tables()
{
    QList<TableEntry> result;
    const QStringList files = fileNames();
    for (const QString &file : files)
        result.append({file, TableType::Table});
    return result;
}

Table TextFolderReader::readTable(const QString &name)
{
    // A stop that came before the read spares reading the file at all.
    betweenRecords();
    const QStringList files = fileNames();
    QString fileName;
    if (files.contains(name))
        fileName = name;
    for (qsizetype i = 0; i < files.size() && fileName.isEmpty(); ++i) {
        if (files.at(i).compare(name, Qt::CaseInsensitive) == 0)
            fileName = files.at(i);
    }
    if (fileName.isEmpty())
        raiseSourceError(SourceErr::ObjectNotFound, tableNotFoundMessage(name), readerName);

    QFile file(QDir(m_folder).filePath(fileName));
    if (!file.open(QIODevice::ReadOnly))
        raiseUnreadable(file, file.errorString());
    // Read whole rather than mapped: another program that shortens the file meanwhile cannot pull pages out from
    // under the reader.
    const qint64 size = file.size();
    QByteArray bytes(qsizetype(size), Qt::Uninitialized);
    for (qint64 at = 0; at < size; at += readPiece) {
        whileWaiting();
        const qint64 piece = std::min(readPiece, size - at);
        if (file.read(bytes.data() + at, piece) != piece)
            raiseUnreadable(file, shortReadReason(file));
    }
    return parseDelimitedText(bytes, fileName);
}

} // namespace sources
