#include "tally/serverqueries.h"

#include "errors/errortrap.h"
#include "tally/httpclient.h"
#include "tally/responsesummary.h"
#include "tally/tallyconstants.h"
#include "tally/xmldocument.h"

#include <initializer_list>
#include <new>
#include <utility>

namespace tally {

namespace {

QByteArray requestLines(std::initializer_list<const char *> lines)
{
    QByteArray text;
    for (const char *line : lines)
        text += QByteArray(line) + "\r\n";
    return text;
}

const QByteArray &currentCompanyRequest()
{
    static const QByteArray text = requestLines({
        "<ENVELOPE>",
        "<HEADER>",
        "<TALLYREQUEST> Export Data </TALLYREQUEST>",
        "</HEADER>",
        "<BODY>",
        "<EXPORTDATA>",
        "<REQUESTDESC>",
        "<REPORTNAME>List of Accounts</REPORTNAME>",
        "<STATICVARIABLES>",
        "<SVEXPORTFORMAT> $$SysName:XML </SVEXPORTFORMAT>",
        "<ACCOUNTTYPE>Units</ACCOUNTTYPE>",
        "</STATICVARIABLES>",
        "</REQUESTDESC>",
        "</EXPORTDATA>",
        "</BODY>",
        "</ENVELOPE>",
    });
    return text;
}

const QByteArray &companyListRequest()
{
    static const QByteArray text = requestLines({
        "<ENVELOPE>",
        "<HEADER>",
        "<TALLYREQUEST>Export Data</TALLYREQUEST>",
        "</HEADER>",
        "<BODY>",
        "<EXPORTDATA>",
        "<REQUESTDESC>",
        "<REPORTNAME>List of Companies</REPORTNAME>",
        "<STATICVARIABLES>",
        "<SVEXPORTFORMAT> $$SysName:XML </SVEXPORTFORMAT>",
        "</STATICVARIABLES>",
        "</REQUESTDESC>",
        "</EXPORTDATA>",
        "</BODY>",
        "</ENVELOPE>",
    });
    return text;
}

// The export queries name their body's type themselves and ask the server to close the connection.
QString postQuery(const QString &url, const QByteArray &body)
{
    const HttpResponse response = sendHttpRequest(HttpRequest{
        "POST",
        httpUrl(url),
        body,
        {{QByteArrayLiteral("Content-Type"), QByteArrayLiteral("text/xml")},
         {QByteArrayLiteral("Connection"), QByteArrayLiteral("close")}},
        httpTimeouts().requestMs,
        true,
    });
    return QString::fromUtf8(response.body);
}

// A company's name is the text its own element holds, not that of the elements inside it: a reply that nests its
// names would otherwise give each name the text of every one inside it, the square of the reply's length in all.
// Each text is taken once, so that the names cost no more than the reply; a name longer than a row shows is cut
// as a reply's summary is.
QString companyName(pugi::xml_node element)
{
    QString name;
    bool cut = false;
    for (const pugi::xml_node child : element.children()) {
        if (child.type() != pugi::node_pcdata && child.type() != pugi::node_cdata)
            continue;
        if (name.size() > maxReplySummaryLength) {
            cut = true;
            break;
        }
        name += fromXml(child.value());
    }
    if (!cut && name.size() <= maxReplySummaryLength)
        return name;
    const QString more = QStringLiteral("...");
    return name.left(maxReplySummaryLength - more.size()) + more;
}

// The server's failures, the transport's and the reply's, are raised as run-time errors, which these queries take
// for no answer. Running out of memory and our own internal errors say nothing of the server: they reach the
// caller's trap.
template <typename Result, typename Query> Result orNoAnswer(Result noAnswer, Query &&query)
{
    try {
        return std::forward<Query>(query)();
    } catch (const errors::RuntimeError &error) {
        if (error.number() == errors::ErrNo::InternalError || error.number() == errors::ErrNo::OutOfMemory)
            throw;
        return noAnswer;
    }
}

} // namespace

bool IsTallyRunning(const QString &url)
{
    return orNoAnswer(false, [&] {
        sendHttpRequest(HttpRequest{"GET", httpUrl(url), {}, {}, httpTimeouts().probeMs, true});
        return true;
    });
}

QString GetTallyVersion(const QString &url)
{
    return orNoAnswer(QString(), [&] {
        pugi::xml_document document;
        loadXml(document, postQuery(url, QByteArray()));
        const auto responses = elementsNamed(document, QStringLiteral("RESPONSE"));
        if (responses.empty())
            return QString::fromLatin1(defaultServerVersion);
        return textContent(responses.front());
    });
}

QString GetCurrentCompany(const QString &url)
{
    return orNoAnswer(QString(), [&] {
        const QString reply = postQuery(url, currentCompanyRequest());
        pugi::xml_document document;
        loadXml(document, reply);
        if (!reply.contains(QLatin1String("SVCURRENTCOMPANY")))
            return QString();
        const auto companies = elementsNamed(document, QStringLiteral("SVCURRENTCOMPANY"));
        if (companies.empty())
            return QString();
        return textContent(companies.front());
    });
}

QStringList GetCompanyList(const QString &url)
{
    // A server that could not be asked gives the list that says so, and the refresh tells the user.
    QString reply;
    if (!orNoAnswer(false, [&] {
            reply = postQuery(url, companyListRequest());
            return true;
        }))
        return {QString::fromLatin1(noCompanyFound), QString()};
    // A reply that was received but cannot be read is no answer of the server's: it is reported, never shown as
    // the part of the list that was read before the failure.
    try {
        pugi::xml_document document;
        loadXml(document, reply);
        const auto companies = elementsNamed(document, "COMPANYNAME");
        if (companies.empty())
            return {QString(), reply};
        QStringList list;
        list.reserve(qsizetype(companies.size()) + 1);
        for (const pugi::xml_node company : companies)
            list.append(companyName(company));
        list.append(QString());
        return list;
    } catch (const std::bad_alloc &) {
        errors::raise(
            errors::ErrNo::OutOfMemory,
            QStringLiteral("Out of memory reading the company list, a reply of %1 characters").arg(reply.size()));
    }
}

bool IsCompanyListExport(const QString &reply)
{
    pugi::xml_document document;
    return loadXml(document, reply) && localName(document.document_element()) == QLatin1String("ENVELOPE");
}

} // namespace tally
