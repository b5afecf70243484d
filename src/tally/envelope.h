#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <string>
#include <vector>

namespace tally {

// One import request, written out as it is built: the envelope for a company, then the messages inside its
// REQUESTDATA element. The bytes are laid out as Tally's examples are, one element to a line, two blanks deeper per
// level, every line ended by CR LF and nothing after the root's end tag; an element without text or children is
// written as an empty element, and text and attribute values are escaped as the XML library escapes them.
//
// Elements of a message come in document order, each ended by close(); an element holds text or elements, never
// both. An attribute goes to the innermost element not yet closed, even after its text or children, and each name
// is set once. Each call that takes a value reports a failure under the location code of the procedure whose work
// it does (AddXmlElement, AddXmlElementIfValue, AddXmlAttribute), and leaves out what it could not write. A call
// that breaks these rules (a name XML does not allow, an attribute set twice, text beside elements, a close with
// nothing of the message open) raises errors::RuntimeError, as a bad value does, in every build.
class ImportRequestWriter final
{
public:
    // Which element of the request one is; every element opened gets one of its own, never 0.
    using ElementId = std::uint64_t;

    // Starts the request for a company: the import envelope, with its REQUESTDATA element open for the messages.
    // "CURRENTLY SELECTED COMPANY IN TALLY" (exact case) names no company, so that Tally imports into the one it
    // has open. False, with nothing written, after a reported error (a company name XML cannot carry).
    bool CreateImportEnvelope(const QString &company);
    // The same, then opens the message: TALLYMESSAGE and, inside it, the element of the master or voucher it
    // imports, which the calls that follow fill.
    bool startMessage(const QString &company, const char *object);

    // An element whose text, attributes and children come next; it ends with close().
    ElementId open(const char *name);
    void close();
    // The innermost open element of the message; 0 when none is.
    ElementId innermost() const { return m_open.size() > m_envelopeDepth ? m_open.back().id : 0; }
    // Closes the elements opened inside the element, which then takes the next child; raises when the element
    // is not open (closed already, or never opened).
    void closeInside(ElementId element);
    // Sets an attribute of the innermost open element (AddXmlAttribute); false, the attribute left out, when the
    // value cannot go.
    bool attribute(const char *name, const QString &value);
    // Gives the element just opened its text (AddXmlElement); false, the text left out, when it cannot go.
    bool text(const QString &value);

    // A whole element (AddXmlElement); false, with nothing written, when its text cannot go.
    bool element(const char *name, const QString &value);
    // Nothing for an empty value, else as element() (AddXmlElementIfValue).
    bool elementIfValue(const char *name, const QString &value);

    // The request's bytes, as SendTallyRequest takes them, with the elements still open closed.
    QByteArray finish();

private:
    struct OpenElement
    {
        ElementId id;
        std::size_t nameAt; // where its name stands in the start tag, for the end tag
        std::size_t nameSize;
        int indentation;
        std::size_t attributesEnd; // where the next attribute goes
        bool tagOpen;              // the start tag still waits for its ">"
        bool onLines;              // the children stand on lines of their own
        bool hasText;
    };

    void requireMessageElement() const;
    void writeElement(const char *name, const QString &value);
    void writeText(const char *text);
    void closeInnermost();

    std::string m_bytes;
    std::vector<OpenElement> m_open;
    // How many of the open elements are the envelope's, around the messages.
    std::size_t m_envelopeDepth = 0;
    ElementId m_lastId = 0;
};

} // namespace tally
