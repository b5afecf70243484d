#include "tally/xmldocument.h"

#include "errors/errortrap.h"

#include <QList>

#include <algorithm>
#include <array>
#include <cstring>
#include <span>
#include <string_view>
#include <type_traits>

namespace tally {

namespace {

constexpr unsigned parseOptions = pugi::parse_default | pugi::parse_comments | pugi::parse_pi | pugi::parse_fragment;

// pugixml is lenient about what surrounds the root element; a real XML parser is not, and neither is Tally.
// Parsing as a fragment keeps stray top-level text visible so that it can be refused here.
bool hasOneRoot(const pugi::xml_document &document)
{
    int elements = 0;
    for (const pugi::xml_node node : document.children()) {
        switch (node.type()) {
        case pugi::node_element:
            ++elements;
            break;
        case pugi::node_comment:
        case pugi::node_pi:
        case pugi::node_declaration:
        case pugi::node_doctype:
            break;
        case pugi::node_pcdata:
            if (!isBlank(node.value()))
                return false;
            break;
        default:
            return false;
        }
    }
    return elements == 1;
}

// Walks the tree without recursion: replies come from the network and may nest as deep as they like. A visit that
// answers false ends the walk.
template <typename Visit> void walkBelow(pugi::xml_node top, Visit &&visit)
{
    pugi::xml_node node = top.first_child();
    while (node) {
        if constexpr (std::is_same_v<std::invoke_result_t<Visit, pugi::xml_node>, bool>) {
            if (!visit(node))
                return;
        } else {
            visit(node);
        }
        if (node.first_child()) {
            node = node.first_child();
            continue;
        }
        while (node != top && !node.next_sibling())
            node = node.parent();
        if (node == top)
            break;
        node = node.next_sibling();
    }
}

constexpr bool isNameStart(char32_t c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' || (c >= 0xC0 && c <= 0xD6) ||
           (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) || (c >= 0x370 && c <= 0x37D) ||
           (c >= 0x37F && c <= 0x1FFF) || (c >= 0x200C && c <= 0x200D) || (c >= 0x2070 && c <= 0x218F) ||
           (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFDCF) ||
           (c >= 0xFDF0 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0xEFFFF);
}

constexpr bool isNameChar(char32_t c)
{
    return isNameStart(c) || c == '-' || c == '.' || (c >= '0' && c <= '9') || c == 0xB7 ||
           (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040);
}

// What each ASCII character may be in a name: 1 its start, 2 any other character.
struct AsciiNameCharacters
{
    unsigned char kind[128] = {};

    constexpr AsciiNameCharacters()
    {
        for (char32_t c = 0; c < 128; ++c)
            kind[c] = (isNameStart(c) ? 1 : 0) | (isNameChar(c) ? 2 : 0);
    }
};
constexpr AsciiNameCharacters asciiNameCharacters;

// What any character may be in a name, as above; the ASCII ones, which the builders use, from the table.
unsigned nameKind(char32_t c)
{
    if (c < 128)
        return asciiNameCharacters.kind[c];
    return (isNameStart(c) ? 1 : 0) | (isNameChar(c) ? 2 : 0);
}

// Whether the code points make an XML name that a namespace-aware parser accepts.
template <typename Codes> bool isXmlNameOf(const Codes &codes)
{
    if (codes.empty() || !(nameKind(char32_t(codes.front())) & 1))
        return false;
    qsizetype colons = 0;
    for (const auto c : codes) {
        if (!(nameKind(char32_t(c)) & 2))
            return false;
        colons += char32_t(c) == U':';
    }
    return colons == 0 || (colons == 1 && char32_t(codes.front()) != U':' && char32_t(codes.back()) != U':');
}

} // namespace

bool isBlank(const char *text)
{
    for (; *text; ++text) {
        if (*text != ' ' && *text != '\t' && *text != '\r' && *text != '\n')
            return false;
    }
    return true;
}

bool loadXml(pugi::xml_document &document, const QString &text)
{
    return loadXml(document, QByteArrayView(text.toUtf8()));
}

bool loadXml(pugi::xml_document &document, QByteArrayView utf8)
{
    document.reset();
    const pugi::xml_parse_result result =
        document.load_buffer(utf8.constData(), size_t(utf8.size()), parseOptions, pugi::encoding_utf8);
    if (!result || !hasOneRoot(document)) {
        document.reset();
        return false;
    }
    return true;
}

QString textContent(pugi::xml_node node)
{
    switch (node.type()) {
    case pugi::node_element:
    case pugi::node_document: {
        QString text;
        walkBelow(node, [&](pugi::xml_node below) {
            if (below.type() == pugi::node_pcdata || below.type() == pugi::node_cdata)
                text += fromXml(below.value());
        });
        return text;
    }
    case pugi::node_null:
        return {};
    default:
        return fromXml(node.value());
    }
}

bool textContentIs(pugi::xml_node node, std::string_view text)
{
    bool same = true;
    const auto take = [&](const pugi::char_t *value) {
        const std::string_view piece(value);
        same = same && text.substr(0, piece.size()) == piece;
        if (same)
            text.remove_prefix(piece.size());
    };
    switch (node.type()) {
    case pugi::node_element:
    case pugi::node_document:
        walkBelow(node, [&](pugi::xml_node below) {
            if (below.type() == pugi::node_pcdata || below.type() == pugi::node_cdata)
                take(below.value());
        });
        break;
    case pugi::node_null:
        break;
    default:
        take(node.value());
        break;
    }
    return same && text.empty();
}

namespace {

// The most nodes and bytes of text below an element that is read where it stands; an import reply's counter has
// one node and a few bytes, its message a line.
constexpr int fewNodes = 16;
constexpr std::size_t fewBytes = 1024;

bool holdsText(pugi::xml_node node)
{
    return node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata;
}

// The pieces of a node's text, in document order, when it is small enough to be read where it stands: anything but
// an element or the document, or one with few nodes and little text below it. The walk gives up, answering false,
// as soon as it finds either too many.
struct FewPieces
{
    std::array<std::string_view, fewNodes> pieces;
    int count = 0;

    std::span<const std::string_view> all() const { return std::span(pieces).first(std::size_t(count)); }
};

bool gatherSmall(pugi::xml_node node, FewPieces &few)
{
    switch (node.type()) {
    case pugi::node_null:
        return true;
    case pugi::node_element:
    case pugi::node_document:
        break;
    default:
        few.pieces[0] = node.value();
        few.count = 1;
        return true;
    }
    int nodes = 0;
    std::size_t bytes = 0;
    bool small = true;
    walkBelow(node, [&](pugi::xml_node below) {
        if (++nodes > fewNodes) {
            small = false;
        } else if (holdsText(below)) {
            const std::string_view piece(below.value(), strnlen(below.value(), fewBytes + 1));
            bytes += piece.size();
            small = bytes <= fewBytes;
            few.pieces[std::size_t(few.count++)] = piece;
        }
        return small;
    });
    return small;
}

QString joined(const FewPieces &few)
{
    if (few.count == 1)
        return QString::fromUtf8(few.pieces[0]);
    QString text;
    for (const std::string_view piece : few.all())
        text += QString::fromUtf8(piece);
    return text;
}

} // namespace

NodeTexts::NodeTexts(pugi::xml_node top) : m_top(top) {}

NodeTexts::~NodeTexts() = default;

const NodeTexts::Whole &NodeTexts::whole() const
{
    if (m_whole)
        return *m_whole;
    m_whole = std::make_unique<Whole>();
    QString &text = m_whole->text;
    auto &spans = m_whole->spans;
    const auto enter = [&](pugi::xml_node node) {
        if (holdsText(node))
            text += fromXml(node.value());
        else if (node.type() == pugi::node_element || node.type() == pugi::node_document)
            spans.emplace(node.internal_object(), Span{text.size(), text.size()});
    };
    const auto leave = [&](pugi::xml_node node) {
        if (const auto span = spans.find(node.internal_object()); span != spans.end())
            span->second.end = text.size();
    };
    // As walkBelow, with a step on leaving each node, when all the text below it is in.
    enter(m_top);
    pugi::xml_node node = m_top.first_child();
    while (node) {
        enter(node);
        if (node.first_child()) {
            node = node.first_child();
            continue;
        }
        for (;;) {
            leave(node);
            if (node.next_sibling()) {
                node = node.next_sibling();
                break;
            }
            node = node.parent();
            if (node == m_top) {
                node = pugi::xml_node();
                break;
            }
        }
    }
    leave(m_top);
    return *m_whole;
}

NodeTexts::Span NodeTexts::spanOf(pugi::xml_node node) const
{
    const auto &spans = whole().spans;
    const auto span = spans.find(node.internal_object());
    return span == spans.end() ? Span() : span->second;
}

QString NodeTexts::text(pugi::xml_node node, qsizetype limit) const
{
    if (FewPieces few; gatherSmall(node, few)) {
        const QString text = joined(few);
        return limit < 0 ? text : text.left(limit);
    }
    const Span span = spanOf(node);
    const qsizetype length = span.end - span.start;
    return m_whole->text.mid(span.start, limit < 0 ? length : std::min(length, limit));
}

qsizetype NodeTexts::length(pugi::xml_node node) const
{
    if (FewPieces few; gatherSmall(node, few))
        return joined(few).size();
    const Span span = spanOf(node);
    return span.end - span.start;
}

bool NodeTexts::textIs(pugi::xml_node node, std::string_view text) const
{
    if (FewPieces few; gatherSmall(node, few)) {
        for (const std::string_view piece : few.all()) {
            if (!text.starts_with(piece))
                return false;
            text.remove_prefix(piece.size());
        }
        return text.empty();
    }
    const Span span = spanOf(node);
    const QString wanted = QString::fromUtf8(text.data(), qsizetype(text.size()));
    return span.end - span.start == wanted.size() &&
           QStringView(m_whole->text).sliced(span.start, wanted.size()) == wanted;
}

std::vector<pugi::xml_node> elementsNamed(pugi::xml_node top, const QString &name)
{
    const QByteArray wanted = name.toUtf8();
    // No element's name holds a NUL.
    return wanted.contains('\0') ? std::vector<pugi::xml_node>() : elementsNamed(top, wanted.constData());
}

std::vector<pugi::xml_node> elementsNamed(pugi::xml_node top, const char *name)
{
    std::vector<pugi::xml_node> found;
    walkBelow(top, [&](pugi::xml_node below) {
        if (below.type() == pugi::node_element && std::strcmp(name, below.name()) == 0)
            found.push_back(below);
    });
    return found;
}

void raiseObjectNotSet()
{
    errors::raise(errors::ErrNo::ObjectNotSet, QStringLiteral("Object variable or With block variable not set"));
}

QString localName(pugi::xml_node node)
{
    if (node.type() != pugi::node_element)
        return {};
    const QString name = fromXml(node.name());
    const qsizetype colon = name.indexOf(QLatin1Char(':'));
    return colon < 0 ? name : name.mid(colon + 1);
}

bool hasLocalName(pugi::xml_node node, std::string_view wanted)
{
    if (node.type() != pugi::node_element)
        return false;
    const std::string_view name(node.name());
    const std::size_t colon = name.find(':');
    return (colon == std::string_view::npos ? name : name.substr(colon + 1)) == wanted;
}

bool isXmlName(const QString &name)
{
    // The names the builders use are plain ASCII; they are checked without converting the text.
    const auto ascii = [](QChar c) { return c.unicode() < 0x80; };
    if (std::all_of(name.begin(), name.end(), ascii))
        return isXmlNameOf(
            std::u16string_view(reinterpret_cast<const char16_t *>(name.constData()), size_t(name.size())));
    return isXmlNameOf(name.toUcs4());
}

bool isXmlName(const char *name)
{
    const std::string_view text(name);
    if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return isXmlNameOf(text);
    return isXmlName(QString::fromUtf8(name));
}

} // namespace tally
