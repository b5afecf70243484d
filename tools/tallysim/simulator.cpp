/*
 * Runs a loopback HTTP server that records every request and answers it according to the
 * configured mode. Simulator accepts sockets from its QTcpServer, wraps each in an HttpConnection
 * parented to it and tracked in a set, and the connection parses requests with HttpRequestReader,
 * asks Simulator::handle for a Plan and writes the answer, at once or after a timer. handle
 * records the request, picks mode, status and body from the config under m_mutex, emits
 * requestReceived, and for answering modes takes the body from TallyResponder for POST or
 * runningReply otherwise. stop closes the listener and drops every tracked connection.
 */
#include "tallysim/simulator.h"

#include "tallysim/http.h"
#include "tallysim/tallyresponder.h"

#include <QHostAddress>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace tallysim {

// Matches the header name without regard to case and returns the first match; an absent header and
// an empty value both give an empty array.
QByteArray RecordedRequest::header(const QByteArray &name) const
{
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

// One accepted connection: reads requests one after another and answers each in turn, so that pipelined
// requests are answered in order.
class HttpConnection final : public QObject
{
public:
    HttpConnection(QTcpSocket *socket, Simulator *simulator)
        : QObject(simulator), m_socket(socket), m_simulator(simulator)
    {
        // The socket is parented to the connection and the connection to the simulator, so
        // deleting either frees what it holds; on disconnect the simulator forgets the connection
        // before its deferred deletion.
        m_socket->setParent(this);
        connect(m_socket, &QTcpSocket::readyRead, this, &HttpConnection::readAvailable);
        connect(m_socket, &QTcpSocket::disconnected, this, [this] {
            m_simulator->forget(this);
            deleteLater();
        });
    }

    // Closes at once without answering what is pending.
    void drop()
    {
        // Detaching the socket's signals first keeps the disconnected handler from running for
        // this drop.
        m_socket->disconnect(this);
        m_socket->abort();
        deleteLater();
    }

    void readAvailable()
    {
        // Bytes are read even while closing so that anything arriving after the decision to close
        // is discarded.
        const QByteArray bytes = m_socket->readAll();
        if (m_closing)
            return;
        m_reader.append(bytes);
        // A client that goes on sending while it waits for an answer must not fill the memory.
        const HttpLimits &limits = m_reader.limits();
        // A buffer beyond the largest head plus the largest body drops the connection without an
        // answer.
        if (m_reader.bufferedBytes() > limits.maxHeadBytes + limits.maxBodyBytes) {
            m_simulator->forget(this);
            drop();
            return;
        }
        processNext();
    }

private:
    void processNext()
    {
        // Parses pipelined requests one after another until one is delayed or silent, which sets
        // m_busy and holds the rest in the reader.
        while (!m_busy && !m_closing) {
            HttpRequest request;
            switch (m_reader.next(request)) {
            case HttpRequestReader::Result::NeedMore:
                // 100 Continue is sent once per request whose client awaits it; the flag is
                // cleared when a request is complete.
                if (m_reader.awaitsContinue() && !m_continueSent) {
                    m_socket->write("HTTP/1.1 100 Continue\r\n\r\n");
                    m_continueSent = true;
                }
                return;
            case HttpRequestReader::Result::Failed: {
                const int status = m_reader.failureStatus();
                // A request the reader rejects gets its failure status and closes the connection.
                send(httpResponse(status, httpReasonPhrase(status), true), true);
                return;
            }
            case HttpRequestReader::Result::Ready:
                m_continueSent = false;
                answer(request);
                break;
            }
        }
    }

    void answer(const HttpRequest &request)
    {
        const Simulator::Plan plan = m_simulator->handle(request);
        if (plan.mode == Mode::Silent) {
            m_busy = true; // for good: nothing more is answered on this connection
            return;
        }
        // A server that hangs up has taken the request whole and says nothing: its client cannot tell whether it
        // acted on it.
        const bool close = !request.keepAlive || plan.mode == Mode::HangUp;
        // HangUp writes nothing and closes; a HEAD request passes its flag so httpResponse can
        // leave the body out.
        QByteArray response = plan.mode == Mode::HangUp
                                  ? QByteArray()
                                  : httpResponse(plan.status, plan.body, close, request.method == "HEAD");
        if (plan.delayMs <= 0) {
            send(response, close);
            return;
        }
        m_busy = true;
        // The timer uses this connection as its context, so the answer is never sent once the
        // connection is deleted; processNext then resumes the held requests.
        QTimer::singleShot(plan.delayMs, this, [this, response = std::move(response), close] {
            m_busy = false;
            send(response, close);
            processNext();
        });
    }

    void send(const QByteArray &response, bool close)
    {
        m_socket->write(response);
        if (close) {
            m_closing = true;
            // m_closing stops further parsing and reading, and disconnectFromHost closes only
            // after the pending response is written.
            m_socket->disconnectFromHost();
        }
    }

    QTcpSocket *m_socket;
    Simulator *m_simulator;
    HttpRequestReader m_reader;
    bool m_busy = false;
    bool m_closing = false;
    bool m_continueSent = false;
};

Simulator::Simulator(Config config, QObject *parent)
    : QObject(parent), m_server(new QTcpServer(this)), m_responder(std::make_unique<TallyResponder>(config)),
      m_config(std::move(config))
{
    connect(m_server, &QTcpServer::newConnection, this, &Simulator::acceptConnections);
}

Simulator::~Simulator()
{
    stop();
}

bool Simulator::listen(quint16 port)
{
    if (!m_server->listen(QHostAddress::LocalHost, port))
        return false;
    m_port = m_server->serverPort();
    return true;
}

bool Simulator::isListening() const
{
    return m_server->isListening();
}

QString Simulator::errorString() const
{
    return m_server->errorString();
}

void Simulator::stop()
{
    m_server->close();
    // Taking the set leaves m_connections empty and lets the loop go over a copy while each
    // connection is dropped.
    const QSet<HttpConnection *> connections = std::exchange(m_connections, {});
    for (HttpConnection *connection : connections)
        connection->drop();
}

void Simulator::acceptConnections()
{
    // One newConnection signal can stand for several sockets, so all pending ones are taken;
    // LowDelayOption turns off Nagle's delay of small writes.
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        m_connections.insert(new HttpConnection(socket, this));
    }
}

void Simulator::forget(HttpConnection *connection)
{
    m_connections.remove(connection);
}

Simulator::Plan Simulator::handle(const HttpRequest &request)
{
    RecordedRequest recorded{request.method, request.target, request.headers, request.body};
    Plan plan;
    {
        QMutexLocker locker(&m_mutex);
        m_requests.append(recorded);
        plan.mode = m_config.mode;
        plan.delayMs = m_config.delayMs;
        // Import requests are told apart by their TALLYREQUEST element, ignoring case and the
        // blanks around "Import Data".
        static const QRegularExpression import(QStringLiteral("<TALLYREQUEST>\\s*Import Data\\s*</TALLYREQUEST>"),
                                               QRegularExpression::CaseInsensitiveOption);
        const bool failure = plan.mode != Mode::Normal && plan.mode != Mode::Slow;
        // With failImportsOnly, any failing mode, CutReply included, becomes Normal for a request
        // that is not an import.
        if (failure && m_config.failImportsOnly && !import.match(QString::fromUtf8(request.body)).hasMatch())
            plan.mode = Mode::Normal;
        switch (plan.mode) {
        case Mode::HttpError:
            plan.status = m_config.errorStatus;
            plan.body = m_config.errorBody;
            break;
        case Mode::Garbage:
            plan.body = m_config.garbageBody;
            break;
        case Mode::Normal:
        case Mode::Slow:
        case Mode::Silent:
        case Mode::HangUp:
        case Mode::CutReply:
            break;
        }
    }
    // Emitted after the lock is released, so a slot such as the log writer runs without holding
    // the mutex.
    emit requestReceived(recorded);

    if (plan.mode == Mode::Normal || plan.mode == Mode::Slow || plan.mode == Mode::CutReply)
        plan.body = request.method == "POST" ? m_responder->answer(request.body) : QByteArray(runningReply);
    // The fixed envelope opening is followed by the first half of the real answer, so a 200-byte
    // answer sends the prefix and 100 bytes.
    if (plan.mode == Mode::CutReply) {
        // The answer wrapped as TallyPrime wraps it, and the rest lost halfway through the answer.
        plan.body = "<ENVELOPE><HEADER><VERSION>1</VERSION><STATUS>1</STATUS></HEADER><BODY><DATA>" +
                    plan.body.first(plan.body.size() / 2);
    }
    return plan;
}

QList<RecordedRequest> Simulator::requests() const
{
    QMutexLocker locker(&m_mutex);
    // Returns a copy taken under the lock, so later requests do not change a list already handed
    // out.
    return m_requests;
}

void Simulator::clearRequests()
{
    QMutexLocker locker(&m_mutex);
    m_requests.clear();
}

void Simulator::setMode(Mode mode, int delayMs)
{
    // Only requests handled after this call see the new mode and delay; plans already made, such
    // as pending delayed answers, keep theirs.
    QMutexLocker locker(&m_mutex);
    m_config.mode = mode;
    m_config.delayMs = delayMs;
}

Mode Simulator::mode() const
{
    QMutexLocker locker(&m_mutex);
    return m_config.mode;
}

} // namespace tallysim
