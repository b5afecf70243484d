#include "tally/responsesummary.h"

#include "errors/errortrap.h"
#include "tally/tallyconstants.h"
#include "tally/xmldocument.h"

#include <deque>
#include <string_view>

namespace tally {

namespace {

constexpr std::string_view lineError = "LINEERROR";
const QString lineErrorSeparator = QStringLiteral(" - ");
constexpr std::string_view counterIsSet = "1";
const QString counterSet = QStringLiteral("1");
const QString counterClear = QStringLiteral("0");
const QString summaryCut = QStringLiteral("...");

// The summary, whose full length is given, as a row shows it: cut short, and saying so, where it is longer than
// a row's line.
QString cutSummary(const QString &summary, qint64 length)
{
    if (length <= maxReplySummaryLength && summary.size() <= maxReplySummaryLength)
        return summary;
    return summary.left(maxReplySummaryLength - summaryCut.size()) + summaryCut;
}

// A summary as it is built: counter names put before it, texts added after it. Its length is counted in full,
// while only as much of it is kept as the summary shows, so that a reply that repeats or nests its elements
// builds no more than that.
class Summary
{
public:
    void append(const QString &text) { appendCut(text, text.size()); }
    void append(const NodeTexts &texts, pugi::xml_node node)
    {
        appendCut(texts.text(node, room()), texts.length(node));
    }

    // The name of a counter found set goes before the summary, or in place of the first counter's "0" or "1"
    // that seeded it.
    void putFirst(const QString &name)
    {
        if (m_names.empty() && (m_body == counterClear || m_body == counterSet)) {
            m_body.clear();
            m_bodyLength = 0;
            append(name);
            return;
        }
        m_names.push_back(name);
        m_namesLength += name.size() + 1;
        m_keptNamesLength += name.size() + 1;
        // The oldest names stand last; those that the newer ones already push out of sight are let go.
        while (m_keptNamesLength - (m_names.front().size() + 1) >= maxReplySummaryLength) {
            m_keptNamesLength -= m_names.front().size() + 1;
            m_names.pop_front();
        }
    }

    QString text() const
    {
        QString summary;
        for (auto name = m_names.rbegin(); name != m_names.rend() && summary.size() < maxReplySummaryLength; ++name)
            summary += *name + QLatin1Char(' ');
        summary += m_body;
        return cutSummary(summary, m_namesLength + m_bodyLength);
    }

private:
    qsizetype room() const { return qMax(qsizetype(0), maxReplySummaryLength - m_body.size()); }
    void appendCut(const QString &text, qint64 length)
    {
        m_body += QStringView(text).left(room());
        m_bodyLength += length;
    }

    std::deque<QString> m_names;
    qint64 m_namesLength = 0;
    qint64 m_keptNamesLength = 0;
    QString m_body;
    qint64 m_bodyLength = 0;
};

// A RESPONSE element's first child seeds the summary; in an import reply that is the first counter's "0" or
// "1", which the first counter found set then replaces.
void summarise(const NodeTexts &texts, pugi::xml_node response, Summary &summary)
{
    summary.append(texts, response.first_child());

    for (const pugi::xml_node child : response.children()) {
        if (hasLocalName(child, lineError)) {
            summary.append(texts, child);
            summary.append(lineErrorSeparator);
        } else if (texts.textIs(child, counterIsSet)) {
            summary.putFirst(localName(child));
        }
    }
}

// The summary of the reply, or nothing when nothing can be taken from it.
QString summaryOf(const pugi::xml_document &document)
{
    const NodeTexts texts(document);
    Summary summary;
    for (const pugi::xml_node response : elementsNamed(document, "RESPONSE"))
        summarise(texts, response, summary);
    return summary.text();
}

} // namespace

QString ParseTallyResponse(const QString &reply)
{
    return errors::trapResult(locationParseTallyResponse, QString(), [&](QString &result) {
        pugi::xml_document document;
        loadXml(document, reply);
        result = summaryOf(document);
        if (result.isEmpty())
            result = cutSummary(reply, reply.size());
    });
}

QString ParseTallyResponse(const pugi::xml_document &document, const QByteArray &reply)
{
    return errors::trapResult(locationParseTallyResponse, QString(), [&](QString &result) {
        result = summaryOf(document);
        if (result.isEmpty()) {
            const QString text = QString::fromUtf8(reply);
            result = cutSummary(text, text.size());
        }
    });
}

} // namespace tally
