#include "tally/transport.h"

#include "errors/errortrap.h"
#include "platform/settings.h"
#include "tally/httpclient.h"
#include "tally/responsesummary.h"
#include "tally/tallyconstants.h"
#include "tally/xmldocument.h"

#include <optional>
#include <utility>

namespace tally {

namespace {

const QString failedPrefix = QStringLiteral("ERROR: ");

// Whether the document parsed from an answer is a Tally reply: well-formed XML whose root is RESPONSE or ENVELOPE.
// Bytes in valid UTF-8 are parsed as they came, being what their text would turn back into; any others are parsed
// as the text that stands for them.
bool isTallyReply(pugi::xml_document &document, const QByteArray &bytes)
{
    if (!(bytes.isValidUtf8() ? loadXml(document, QByteArrayView(bytes)) : loadXml(document, QString::fromUtf8(bytes))))
        return false;
    const pugi::xml_node root = document.document_element();
    return hasLocalName(root, "RESPONSE") || hasLocalName(root, "ENVELOPE");
}

// Whether a body that is no Tally reply is one cut short: it begins as Tally's envelope does and breaks off before
// the envelope ends, so that the server may have imported the request and its answer was lost on the way, though
// the HTTP framing, its length cut to match, says the reply came whole.
bool isCutEnvelope(const QByteArray &bytes)
{
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    QByteArrayView rest(bytes);
    if (rest.startsWith("\xEF\xBB\xBF"))
        rest = rest.sliced(3);
    while (!rest.isEmpty() && isSpace(rest.front()))
        rest = rest.sliced(1);
    constexpr QByteArrayView start("<ENVELOPE");
    if (!rest.startsWith(start))
        return false;
    return rest.size() == start.size() || rest.at(start.size()) == '>' || rest.at(start.size()) == '/' ||
           isSpace(rest.at(start.size()));
}

// The kinds of failed post: a run shows the first of each kind and logs the rest, so that a server failing every
// post does not raise a box per row. An HTTP error status is one kind whatever the status.
const QString kindHttpStatus = QStringLiteral("Tally post: HTTP error status");
const QString kindNoTallyReply = QStringLiteral("Tally post: no Tally reply");
const QString kindImportedNothing = QStringLiteral("Tally post: nothing imported");

// Raises the error of an answer that is no answer to an import, after putting what happened into the reply.
[[noreturn]] void failPost(TallyReply &reply, const QString &kind, const QString &rowText, const QString &description)
{
    reply = TallyReply{failedPrefix + rowText, Delivery::Failed};
    errors::raiseOfKind(kind, HttpInvalidServerResponse, description);
}

// The counters of an import reply that tell that the server took the request up: something was created, altered
// or combined, or it was refused. A reply with none of them above 0 imported nothing, whatever else it says.
constexpr const char *importCounters[] = {"CREATED", "ALTERED", "COMBINED", "ERRORS", "EXCEPTIONS"};
// A counter whose text is longer than this reads as no number: no server writes a count so, and a reply of
// nested counters would otherwise have each one's text read anew.
constexpr qsizetype longestCount = 256;

// What a Tally reply that imported nothing says, for its row and its error: that its counters are all 0, or, for
// a reply without them ("Unknown Request, cannot be processed", the server's answer to a body it cannot read),
// its words. Nothing when the reply counts something.
std::optional<QString> nothingImported(const pugi::xml_document &answer, const QString &summary)
{
    const NodeTexts texts(answer);
    bool counted = false;
    for (const char *counter : importCounters) {
        for (const pugi::xml_node node : elementsNamed(answer, counter)) {
            counted = true;
            if (texts.length(node) > longestCount)
                continue;
            bool isNumber = false;
            const double count = texts.text(node).trimmed().toDouble(&isNumber);
            if (isNumber && count > 0)
                return std::nullopt;
        }
    }
    if (counted)
        return QStringLiteral("its reply counts nothing created, altered, combined or refused");
    return QStringLiteral("it answered \"") + summary.simplified() + QLatin1Char('"');
}

// The row of a post that got no complete answer. Whether the server may have taken it depends on what was sent:
// a request written whole may have been imported and its answer lost (a reset, a close, a time-out, a reply cut
// off), while one that failed before that never reached the server whole and so was not imported. Posting again
// is safe either way: the same REMOTEID or name alters what a first post made.
QString noAnswerText(const errors::RuntimeError &error, bool requestWritten)
{
    return failedPrefix + QStringLiteral("no answer from Tally (") + error.description() + QLatin1Char(')') +
           (requestWritten
                ? QStringLiteral("; it may have been imported all the same, and posting it again is safe (it alters)")
                : QStringLiteral("; it was not imported: the request never reached the server whole"));
}

} // namespace

QString TallyServerUrl(const platform::ServerSettings &server)
{
    // An IPv6 address holds colons of its own, which a URL tells from the port's only inside brackets.
    const bool bare = server.address.contains(QLatin1Char(':')) && !server.address.startsWith(QLatin1Char('['));
    const QString host = bare ? QLatin1Char('[') + server.address + QLatin1Char(']') : server.address;
    return QStringLiteral("http://") + host + QLatin1Char(':') + server.port;
}

bool isValidPort(const QString &port)
{
    if (port.isEmpty() || port.size() > 5)
        return false;
    for (const QChar c : port) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    const int number = port.toInt();
    return number >= 1 && number <= 65535;
}

namespace {

// Posts a request laid out already; reply takes what happened, and a failure raises.
void postRequest(const platform::ServerSettings &server, QByteArray request, TallyReply &reply)
{
    HttpResponse response;
    try {
        const QUrl url = httpUrl(TallyServerUrl(server));
        // Name the body's type as an HTTP component does by itself; left out, Qt would warn and call it a form.
        response = sendHttpRequest(
            HttpRequest{"POST",
                        url,
                        std::move(request),
                        {{QByteArrayLiteral("Content-Type"), QByteArrayLiteral("text/xml;charset=UTF-8")}},
                        httpTimeouts().requestMs});
    } catch (const HttpFailure &failure) {
        reply = TallyReply{noAnswerText(failure, failure.requestWritten()), Delivery::NoAnswer};
        throw;
    } catch (const errors::RuntimeError &error) {
        reply = TallyReply{noAnswerText(error, false), Delivery::NoAnswer};
        throw;
    }

    if (response.status < 200 || response.status > 299)
        failPost(reply, kindHttpStatus,
                 QStringLiteral("HTTP status %1 from the server, no Tally reply").arg(response.status),
                 QStringLiteral("The Tally server answered the import with HTTP status %1.").arg(response.status));
    pugi::xml_document answer;
    if (!isTallyReply(answer, response.body)) {
        if (isCutEnvelope(response.body)) {
            const errors::RuntimeError cut(HttpInvalidServerResponse,
                                           QStringLiteral("The reply was cut off before its </ENVELOPE>"));
            reply = TallyReply{noAnswerText(cut, true), Delivery::NoAnswer};
            throw cut;
        }
        failPost(reply, kindNoTallyReply, QStringLiteral("no Tally reply from the server"),
                 QStringLiteral("The Tally server's answer to the import is no Tally reply."));
    }
    const QString summary = ParseTallyResponse(answer, response.body);
    if (const std::optional<QString> why = nothingImported(answer, summary))
        failPost(reply, kindImportedNothing, QStringLiteral("Tally imported nothing; ") + *why,
                 QStringLiteral("The Tally server imported nothing of the request; ") + *why + QLatin1Char('.'));
    reply = TallyReply{summary, Delivery::Answered};
}

} // namespace

TallyReply SendTallyRequest(const platform::ServerSettings &server, QByteArray request)
{
    return errors::trapResult(locationSendTallyRequest, TallyReply{},
                              [&](TallyReply &reply) { postRequest(server, std::move(request), reply); });
}

} // namespace tally
