#include "tally/envelope.h"

#include "errors/errortrap.h"
#include "tally/tallyconstants.h"
#include "tally/xmldocument.h"
#include "tally/xmltext.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>

namespace tally {

namespace {

constexpr char newLine[] = "\r\n";

[[noreturn]] void raiseBadName(const char *name)
{
    errors::raise(errors::ErrNo::InvalidProcedureCall, QStringLiteral("'") + QString::fromUtf8(name) +
                                                           QStringLiteral("' is not a valid name for an XML element "
                                                                          "or attribute."));
}

void checkName(const char *name)
{
    if (!isXmlName(name))
        raiseBadName(name);
}

// A value as it goes into the request. A character XML 1.0 cannot hold would reach the server as a reference no
// parser takes, and a NUL would cut the value short: such a value is refused. Line breaks are made LF, as XML
// makes them in an element's text, so that a text put into an attribute and an element reaches the server as the
// same characters.
std::string xmlValue(const QString &value)
{
    if (const std::optional<char32_t> character = characterXmlCannotCarry(value))
        errors::raise(errors::ErrNo::InvalidProcedureCall, QStringLiteral("The value holds the character ") +
                                                               characterName(*character) +
                                                               QStringLiteral(", which XML cannot carry."));
    if (!value.contains(QLatin1Char('\r')))
        return value.toStdString();
    QString text = value;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text.toStdString();
}

// The same value as UTF-8 text: a value of plain ASCII characters without CR or control characters, as nearly
// all are, is copied as it is; any other takes the long way above.
std::string xmlValueText(const QString &value)
{
    const auto *characters = reinterpret_cast<const char16_t *>(value.constData());
    const std::size_t size = std::size_t(value.size());
    std::string text(size, '\0');
    for (std::size_t at = 0; at < size; ++at) {
        const char16_t c = characters[at];
        if (c >= 0x80 || (c < 0x20 && c != '\t' && c != '\n'))
            return xmlValue(value);
        text[at] = char(c);
    }
    return text;
}

// Which bytes are escaped, as the XML library escapes them: in text &, < and >; in attribute values &, < and ",
// and tab, LF and CR as references; in both the other control characters as references.
struct EscapedBytes
{
    bool text[256] = {};
    bool attribute[256] = {};

    constexpr EscapedBytes()
    {
        for (int c = 1; c < 0x20; ++c) {
            text[c] = c != '\t' && c != '\n' && c != '\r';
            attribute[c] = true;
        }
        for (const unsigned char c : {'&', '<'})
            text[c] = attribute[c] = true;
        text[static_cast<unsigned char>('>')] = true;
        attribute[static_cast<unsigned char>('"')] = true;
    }
};
constexpr EscapedBytes escapedBytes;

// Appends UTF-8 text escaped as the table says, copied in runs between the bytes that are escaped.
void appendEscaped(std::string &bytes, const char *text, const bool (&escaped)[256])
{
    const char *run = text;
    for (const char *at = text;; ++at) {
        const auto c = static_cast<unsigned char>(*at);
        if (c != 0 && !escaped[c])
            continue;
        bytes.append(run, std::size_t(at - run));
        if (c == 0)
            return;
        switch (c) {
        case '&':
            bytes += "&amp;";
            break;
        case '<':
            bytes += "&lt;";
            break;
        case '>':
            bytes += "&gt;";
            break;
        case '"':
            bytes += "&quot;";
            break;
        case '\t':
            bytes += "&#09;";
            break;
        case '\n':
            bytes += "&#10;";
            break;
        case '\r':
            bytes += "&#13;";
            break;
        default: {
            const char digits[] = {'&', '#', char('0' + c / 10), char('0' + c % 10), ';'};
            bytes.append(digits, sizeof digits);
        }
        }
        run = at + 1;
    }
}

[[noreturn]] void raiseMixedContent()
{
    errors::raise(errors::ErrNo::InvalidProcedureCall,
                  QStringLiteral("An element of the request holds text or elements, never both."));
}

} // namespace

bool ImportRequestWriter::CreateImportEnvelope(const QString &company)
{
    m_open.clear();
    m_bytes.clear();
    m_envelopeDepth = 0;
    const bool created = errors::trapResult(locationCreateImportEnvelope, false, [&](bool &written) {
        // The envelope as Tally documents it; the messages go into REQUESTDATA.
        m_bytes.reserve(4096);
        open("ENVELOPE");
        open("HEADER");
        writeElement("TALLYREQUEST", QStringLiteral(" Import Data "));
        close();
        open("BODY");
        open("IMPORTDATA");
        open("REQUESTDESC");
        writeElement("REPORTNAME", QStringLiteral("All Masters"));
        open("STATICVARIABLES");
        if (company != QLatin1String(currentlySelectedCompany))
            writeElement("SVCURRENTCOMPANY", company);
        close();
        close();
        open("REQUESTDATA");
        m_envelopeDepth = m_open.size();
        written = true;
    });
    if (!created) {
        m_open.clear();
        m_bytes.clear();
    }
    return created;
}

bool ImportRequestWriter::startMessage(const QString &company, const char *object)
{
    if (!CreateImportEnvelope(company))
        return false;
    open("TALLYMESSAGE");
    attribute("xmlns:UDF", QStringLiteral("TallyUDF"));
    open(object);
    return true;
}

ImportRequestWriter::ElementId ImportRequestWriter::open(const char *name)
{
    checkName(name);
    int indentation = 0;
    if (!m_open.empty()) {
        OpenElement &parent = m_open.back();
        if (parent.hasText)
            raiseMixedContent();
        if (std::exchange(parent.tagOpen, false))
            m_bytes += '>';
        if (!std::exchange(parent.onLines, true))
            m_bytes += newLine;
        indentation = parent.indentation + 2;
    }
    m_bytes.append(std::size_t(indentation), ' ');
    m_bytes += '<';
    const std::size_t nameAt = m_bytes.size();
    m_bytes += name;
    const std::size_t nameSize = m_bytes.size() - nameAt;
    m_open.push_back(OpenElement{++m_lastId, nameAt, nameSize, indentation, m_bytes.size(), true, false, false});
    return m_lastId;
}

void ImportRequestWriter::close()
{
    if (m_open.size() <= m_envelopeDepth)
        errors::raise(errors::ErrNo::InvalidProcedureCall, QStringLiteral("No element is open to be closed."));
    closeInnermost();
}

void ImportRequestWriter::closeInnermost()
{
    const OpenElement element = m_open.back();
    m_open.pop_back();
    if (element.tagOpen) {
        m_bytes += "/>";
    } else {
        if (element.onLines)
            m_bytes.append(std::size_t(element.indentation), ' ');
        m_bytes += "</";
        // The name as the start tag has it: appended from the bytes themselves, where it stays put.
        const std::string name = m_bytes.substr(element.nameAt, element.nameSize);
        m_bytes += name;
        m_bytes += '>';
    }
    // Nothing follows the root's end tag.
    if (!m_open.empty())
        m_bytes += newLine;
}

void ImportRequestWriter::closeInside(ElementId element)
{
    const auto envelopeEnd = m_open.begin() + std::ptrdiff_t(m_envelopeDepth);
    const auto open = std::find_if(envelopeEnd, m_open.end(),
                                   [element](const OpenElement &candidate) { return candidate.id == element; });
    // An element closed already, or one given text, takes no more children.
    if (element == 0 || open == m_open.end())
        errors::raise(errors::ErrNo::InvalidProcedureCall,
                      QStringLiteral("A child was added to an element that is no longer open."));
    const std::size_t depth = std::size_t(open - m_open.begin()) + 1;
    while (m_open.size() > depth)
        closeInnermost();
}

void ImportRequestWriter::requireMessageElement() const
{
    if (m_open.size() <= m_envelopeDepth)
        raiseObjectNotSet();
}

bool ImportRequestWriter::attribute(const char *name, const QString &value)
{
    return errors::trapResult(locationAddXmlAttribute, false, [&](bool &written) {
        requireMessageElement();
        checkName(name);
        std::string attribute = " ";
        attribute += name;
        attribute += "=\"";
        OpenElement &element = m_open.back();
        // Values are escaped, quotes and all: the name and its opening quote are found nowhere but at the start
        // of an attribute.
        const std::size_t tagStart = element.nameAt + element.nameSize;
        if (std::string_view(m_bytes).substr(tagStart, element.attributesEnd - tagStart).find(attribute) !=
            std::string_view::npos)
            errors::raise(errors::ErrNo::InvalidProcedureCall, QStringLiteral("The attribute ") +
                                                                   QString::fromUtf8(name) +
                                                                   QStringLiteral(" is set twice."));
        const std::string text = xmlValueText(value);
        appendEscaped(attribute, text.c_str(), escapedBytes.attribute);
        attribute += '"';
        m_bytes.insert(element.attributesEnd, attribute);
        element.attributesEnd += attribute.size();
        written = true;
    });
}

bool ImportRequestWriter::text(const QString &value)
{
    return errors::trapResult(locationAddXmlElement, false, [&](bool &written) {
        requireMessageElement();
        writeText(xmlValueText(value).c_str());
        written = true;
    });
}

// The text of the element just opened; text that is only white space goes, as reading XML drops it.
void ImportRequestWriter::writeText(const char *text)
{
    if (isBlank(text))
        return;
    OpenElement &element = m_open.back();
    if (element.onLines)
        raiseMixedContent();
    if (std::exchange(element.tagOpen, false))
        m_bytes += '>';
    appendEscaped(m_bytes, text, escapedBytes.text);
    element.hasText = true;
}

// The value is made ready before anything is written, so that a value that cannot go leaves no element behind.
void ImportRequestWriter::writeElement(const char *name, const QString &value)
{
    const std::string text = xmlValueText(value);
    open(name);
    writeText(text.c_str());
    closeInnermost();
}

bool ImportRequestWriter::element(const char *name, const QString &value)
{
    return errors::trapResult(locationAddXmlElement, false, [&](bool &written) {
        writeElement(name, value);
        written = true;
    });
}

bool ImportRequestWriter::elementIfValue(const char *name, const QString &value)
{
    return errors::trapResult(locationAddXmlElementIfValue, false, [&](bool &written) {
        if (!value.isEmpty())
            writeElement(name, value);
        written = true;
    });
}

QByteArray ImportRequestWriter::finish()
{
    while (!m_open.empty())
        closeInnermost();
    m_envelopeDepth = 0;
    return QByteArray(m_bytes.data(), qsizetype(m_bytes.size()));
}

} // namespace tally
