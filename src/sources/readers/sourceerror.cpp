/*
 * Builds the messages for errors met while reading a source and raises such errors as
 * errors::RuntimeError, carrying the error number, its description and the name of the reader that
 * met it.
 */
#include "sources/readers/sourceerror.h"

#include "errors/errortrap.h"

#include <QFile>

namespace sources {

void raiseSourceError(qint32 number, const QString &description, const QString &reader)
{
    throw errors::RuntimeError(number, description, reader);
}

QString noValueGivenMessage()
{
    return QStringLiteral("No value given for one or more required parameters.");
}

QString fileNotFoundMessage(const QString &path)
{
    return QStringLiteral("Could not find file '") + path + QStringLiteral("'.");
}

QString shortReadReason(const QFile &file)
{
    // The file's own error text when it records one; otherwise the read ended with no error set,
    // and the message says the file got shorter while it was read.
    return file.error() != QFileDevice::NoError ? file.errorString()
                                                : QStringLiteral("the file was shortened while it was read");
}

QString tableNotFoundMessage(const QString &name)
{
    return QStringLiteral("Could not find the table or query '") + name +
           QStringLiteral("'. Make sure it exists and that its name is spelled correctly.");
}

} // namespace sources
