#pragma once

#include <QByteArray>
#include <QString>

#include <pugixml.hpp>

#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tally {

// Parses a whole XML document. Text that is only white space is dropped, comments and processing instructions
// are kept. Anything that is not one well-formed document (no root element, two roots, text beside the root,
// a syntax error) leaves the document empty and returns false; it never raises.
bool loadXml(pugi::xml_document &document, const QString &text);
// The same for text in UTF-8.
bool loadXml(pugi::xml_document &document, QByteArrayView utf8);

// Whether UTF-8 text is empty or only XML white space, which loading drops from between elements.
bool isBlank(const char *text);

// The text a node holds: the value of a text, comment or processing instruction, or all the text below an
// element or document, in document order.
QString textContent(pugi::xml_node node);
// Whether textContent() of the node is the given UTF-8 text, found without building it.
bool textContentIs(pugi::xml_node node, std::string_view text);

// The text of the elements below a node, each asked for in time that does not grow with the elements nested in it.
// An element with few nodes and little text below it, as a reply's counters and messages are, is read where it
// stands; the first larger one asked for gathers the text of the whole in one walk, in which each element's text is
// a stretch, so that asking for the text of each of many nested elements costs no more than the reply that holds
// them.
class NodeTexts
{
public:
    explicit NodeTexts(pugi::xml_node top);
    ~NodeTexts();
    NodeTexts(const NodeTexts &) = delete;
    NodeTexts &operator=(const NodeTexts &) = delete;

    // What textContent(node) gives for the top or a node below it, cut to its first limit characters when a
    // limit is given.
    QString text(pugi::xml_node node, qsizetype limit = -1) const;
    // The length of text(node) in full.
    qsizetype length(pugi::xml_node node) const;
    // What textContentIs(node, text) gives.
    bool textIs(pugi::xml_node node, std::string_view text) const;

private:
    struct Span
    {
        qsizetype start = 0;
        qsizetype end = 0;
    };
    struct Whole
    {
        QString text;
        std::unordered_map<const pugi::xml_node_struct *, Span> spans;
    };
    const Whole &whole() const;
    Span spanOf(pugi::xml_node node) const;

    pugi::xml_node m_top;
    mutable std::unique_ptr<Whole> m_whole;
};

// The elements of that name below a node, in document order (what "//NAME" selects in a document).
std::vector<pugi::xml_node> elementsNamed(pugi::xml_node top, const QString &name);
// The same for a name in UTF-8.
std::vector<pugi::xml_node> elementsNamed(pugi::xml_node top, const char *name);

// A node's name without its namespace prefix; empty for every node but an element.
QString localName(pugi::xml_node node);
// Whether the node is an element whose name, leaving aside a namespace prefix, is that one.
bool hasLocalName(pugi::xml_node node, std::string_view wanted);

// Whether the text is an XML name that a namespace-aware parser accepts: at most one colon, not at either end.
bool isXmlName(const QString &name);
// The same for a UTF-8 text.
bool isXmlName(const char *name);

// Raises "object not set": what the trapped routines report when handed a node or document that an earlier
// failure never made.
[[noreturn]] void raiseObjectNotSet();
inline void requireNode(pugi::xml_node node)
{
    if (!node)
        raiseObjectNotSet();
}

inline QString fromXml(const pugi::char_t *text)
{
    return QString::fromUtf8(text);
}

} // namespace tally
