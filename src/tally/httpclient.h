#pragma once

#include "errors/errortrap.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

namespace tally {

// Not among the numbers the error trap knows by name: the server answered with something that is not HTTP.
inline constexpr qint32 HttpInvalidServerResponse = qint32(0x80072F78U);
// Nor is this one: the request was given up before its answer came, as the program was told to stop or its event
// loops were all ended.
inline constexpr qint32 HttpOperationCancelled = qint32(0x80072EF1U);

// How long a request may take before it counts as failed. The probe only asks whether anything answers, so it
// gives up soon; an import may keep a busy server thinking for a while.
struct HttpTimeouts
{
    int probeMs = 5000;
    int requestMs = 60000;
};

HttpTimeouts httpTimeouts();
// Tests shorten the limits so that a silent server does not hold them up for a minute.
void setHttpTimeouts(const HttpTimeouts &timeouts);

struct HttpRequest
{
    QByteArray method;
    QUrl url;
    QByteArray body;
    // Sent in this order, after Host and before Content-Length, which the client adds itself.
    QList<QPair<QByteArray, QByteArray>> headers;
    int timeoutMs = 0;
    // A query that only asks (a start-up's look at the server) is given up as soon as the program is told to stop
    // (platform::stopRequested); an import, which the server may be taking in, is always awaited.
    bool endsOnStop = false;
};

struct HttpResponse
{
    int status = 0;
    // A body in UTF-16, marked by its byte-order mark or named by the charset of its Content-Type, comes in UTF-8
    // as every reader of a reply takes it; any other body as it came.
    QByteArray body;
};

// A request that got no complete answer: it could not be sent, the connection failed or was closed, the answer
// was no HTTP or cut off, or the time ran out. Whether the whole request had been written before that tells
// whether the server may have acted on it: one written whole may have been, one that was not cannot have been.
// "Written" means handed whole to the system (for TLS: to the encryption layer) for sending; what the system
// then loses in transit still counts as written, so a doubt always falls on the side of "may have acted".
class HttpFailure final : public errors::RuntimeError
{
public:
    HttpFailure(qint32 number, const QString &description, bool requestWritten)
        : RuntimeError(number, description), m_requestWritten(requestWritten)
    {}

    bool requestWritten() const { return m_requestWritten; }

private:
    bool m_requestWritten;
};

// The URL of a request, or HttpFailure (HttpInvalidUrl, HttpUnrecognizedScheme) when it names no
// HTTP server.
QUrl httpUrl(const QString &url);

// Sends one HTTP/1.1 request on this thread and waits for the whole answer, keeping the window painted but
// taking no user input. Any HTTP answer, an error status included, is returned; a transport failure, an
// answer that is not HTTP (or too large or cut off) and a time-out raise HttpFailure with one of the
// errors::ErrNo::Http* numbers or HttpInvalidServerResponse; a request given up (endsOnStop, or a wait that
// QCoreApplication::exit ended) raises it with HttpOperationCancelled. Never lets an exception into the event loop
// it runs.
//
// Each thread keeps one connection open to the server it spoke to last, unless the request or the answer said
// "Connection: close". A kept connection that the server has closed meanwhile is replaced before anything is
// written on it; once a request has been written it is never sent again, whatever happens to it.
HttpResponse sendHttpRequest(const HttpRequest &request);

} // namespace tally
