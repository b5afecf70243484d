#include "support/reportederrors.h"
#include "support/testbed.h"
#include "tally/envelope.h"
#include "tally/tallyconstants.h"
#include "tally/xmldocument.h"
#include "tally/xmltext.h"

#include "errors/errortrap.h"

#include <QTest>

#include <functional>
#include <sstream>
#include <string>

using namespace tally;
using testsupport::reportedError;
using testsupport::reportedErrors;

// One misuse of the request writer, and what its last call returned.
using Misuse = std::function<bool(ImportRequestWriter &)>;
Q_DECLARE_METATYPE(Misuse)

namespace {

enum Routine
{
    Element,
    ElementIfValue,
    Attribute
};

QString envelopeXml(const QString &staticVariables)
{
    const QString variables = staticVariables.isEmpty() ? QStringLiteral("<STATICVARIABLES/>")
                                                        : QStringLiteral("<STATICVARIABLES>") + staticVariables +
                                                              QStringLiteral("</STATICVARIABLES>");
    return QStringLiteral("<ENVELOPE><HEADER><TALLYREQUEST> Import Data </TALLYREQUEST></HEADER><BODY><IMPORTDATA>"
                          "<REQUESTDESC><REPORTNAME>All Masters</REPORTNAME>") +
           variables + QStringLiteral("</REQUESTDESC><REQUESTDATA/></IMPORTDATA></BODY></ENVELOPE>");
}

// A document as the XML library writes it: no declaration, nothing added between the nodes.
QByteArray documentBytes(const pugi::xml_document &document)
{
    std::ostringstream out;
    document.save(out, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    return QByteArray::fromStdString(out.str());
}

// The request's elements without the layout: what the server reads.
QString compactXml(const QByteArray &bytes)
{
    pugi::xml_document document;
    if (!loadXml(document, QByteArrayView(bytes)))
        return QStringLiteral("(not XML)");
    return QString::fromUtf8(documentBytes(document));
}

// The envelope as Tally documents it, one line to a row; the company's line only for a named company.
constexpr const char *envelopeLines[] = {
    "<ENVELOPE>",
    "<HEADER>",
    "<TALLYREQUEST> Import Data </TALLYREQUEST>",
    "</HEADER>",
    "<BODY>",
    "<IMPORTDATA>",
    "<REQUESTDESC>",
    "<REPORTNAME>All Masters</REPORTNAME>",
    "<STATICVARIABLES>",
    "<SVCURRENTCOMPANY></SVCURRENTCOMPANY>",
    "</STATICVARIABLES>",
    "</REQUESTDESC>",
    "<REQUESTDATA>",
    "</REQUESTDATA>",
    "</IMPORTDATA>",
    "</BODY>",
    "</ENVELOPE>",
};

// Lays a tree out in place by putting white-space text around its elements: CR LF after a start tag with element
// children, each element below the root on a line of its own two blanks deeper per level, an end tag after
// children at its element's indentation, nothing before or after the root.
void layOut(pugi::xml_node node, int indentation)
{
    const auto isText = [](pugi::xml_node n) { return n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata; };
    if (isText(node))
        return;
    bool textOnly = true;
    for (const pugi::xml_node child : node.children())
        textOnly = textOnly && isText(child);
    const pugi::xml_node first = node.first_child();
    if (first && !textOnly)
        node.insert_child_before(pugi::node_pcdata, first).set_value("\r\n");
    // Only the children the node had before: the text put in for each stands before and after that child.
    for (pugi::xml_node child = first; child;) {
        const pugi::xml_node next = child.next_sibling();
        layOut(child, indentation + 2);
        child = next;
    }
    if (indentation < 1)
        return;
    const std::string blanks(std::size_t(indentation), ' ');
    pugi::xml_node parent = node.parent();
    parent.insert_child_before(pugi::node_pcdata, node).set_value(blanks.c_str());
    if (!textOnly)
        node.append_child(pugi::node_pcdata).set_value(blanks.c_str());
    parent.insert_child_after(pugi::node_pcdata, node).set_value("\r\n");
}

// The request built the long way, as a document in memory: the envelope's text read into a document, every value
// put in through the XML library, which escapes it, the whole written out, read back, laid out and written again.
// The writer must put the same bytes on the wire.
class DocumentRequest
{
public:
    explicit DocumentRequest(const QString &company)
    {
        const bool namesCompany = company != QLatin1String(currentlySelectedCompany);
        QByteArray text;
        for (const char *line : envelopeLines) {
            if (namesCompany || !QByteArray(line).contains("SVCURRENTCOMPANY"))
                text += QByteArray(line) + "\r\n";
        }
        if (!loadXml(m_document, QByteArrayView(text)))
            qFatal("the envelope's text is no XML");
        if (namesCompany)
            elementsNamed(m_document, "SVCURRENTCOMPANY").front().text().set(valueText(company).constData());
    }

    pugi::xml_node requestData() const { return elementsNamed(m_document, "REQUESTDATA").front(); }

    static pugi::xml_node element(pugi::xml_node parent, const char *name, const QString &value)
    {
        pugi::xml_node element = parent.append_child(name);
        if (!value.isEmpty())
            element.text().set(valueText(value).constData());
        return element;
    }

    static void elementIfValue(pugi::xml_node parent, const char *name, const QString &value)
    {
        if (!value.isEmpty())
            element(parent, name, value);
    }

    static void attribute(pugi::xml_node element, const char *name, const QString &value)
    {
        pugi::xml_attribute attribute = element.attribute(name);
        if (!attribute)
            attribute = element.append_attribute(name);
        attribute.set_value(valueText(value).constData());
    }

    QByteArray bytes() const
    {
        pugi::xml_document sent;
        if (!loadXml(sent, QByteArrayView(documentBytes(m_document))))
            return {};
        layOut(sent.document_element(), 0);
        return documentBytes(sent);
    }

private:
    // Line breaks go as LF, in attribute values too, as the program sends them.
    static QByteArray valueText(QString value)
    {
        return value.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n').toUtf8();
    }

    pugi::xml_document m_document;
};

// One request built both ways. The value goes into every kind of place: text, an attribute set at once and one
// set after the children, an optional element.
QByteArray documentRoute(const QString &company, const QString &value)
{
    const DocumentRequest request(company);
    const pugi::xml_node message = DocumentRequest::element(request.requestData(), "TALLYMESSAGE", {});
    DocumentRequest::attribute(message, "xmlns:UDF", QStringLiteral("TallyUDF"));
    const pugi::xml_node voucher = DocumentRequest::element(message, "VOUCHER", {});
    const pugi::xml_node list = DocumentRequest::element(voucher, "ADDRESS.LIST", {});
    DocumentRequest::elementIfValue(list, "ADDRESS", value);
    DocumentRequest::elementIfValue(list, "ADDRESS", {});
    DocumentRequest::element(voucher, "EMPTY", {});
    DocumentRequest::attribute(voucher, "REMOTEID", value);
    DocumentRequest::attribute(voucher, "ACTION", QStringLiteral("Create"));
    const pugi::xml_node dated = DocumentRequest::element(voucher, "UDF:REFERENCEDATE", value);
    DocumentRequest::attribute(dated, "DESC", value);
    DocumentRequest::element(voucher, "NARRATION", value);
    return request.bytes();
}

QByteArray writerRoute(const QString &company, const QString &value)
{
    ImportRequestWriter writer;
    if (!writer.CreateImportEnvelope(company))
        return {};
    writer.open("TALLYMESSAGE");
    writer.attribute("xmlns:UDF", QStringLiteral("TallyUDF"));
    writer.open("VOUCHER");
    writer.open("ADDRESS.LIST");
    writer.elementIfValue("ADDRESS", value);
    writer.elementIfValue("ADDRESS", {});
    writer.close();
    writer.element("EMPTY", {});
    writer.attribute("REMOTEID", value);
    writer.attribute("ACTION", QStringLiteral("Create"));
    writer.open("UDF:REFERENCEDATE");
    writer.text(value);
    writer.attribute("DESC", value);
    writer.close();
    writer.element("NARRATION", value);
    writer.close();
    writer.close();
    return writer.finish();
}

} // namespace

class TestEnvelope final : public testsupport::TestBed<>
{
    Q_OBJECT

private slots:
    void init() { startBed(); }
    void cleanup() { stopBed(); }

    void envelope_data()
    {
        QTest::addColumn<QString>("company");
        QTest::addColumn<QString>("xml");
        QTest::newRow("company") << "Test Co"
                                 << envelopeXml(QStringLiteral("<SVCURRENTCOMPANY>Test Co</SVCURRENTCOMPANY>"));
        QTest::newRow("open company") << "CURRENTLY SELECTED COMPANY IN TALLY" << envelopeXml(QString());
        QTest::newRow("open company words in other case")
            << "Currently Selected Company In Tally"
            << envelopeXml(QStringLiteral("<SVCURRENTCOMPANY>Currently Selected Company In Tally</SVCURRENTCOMPANY>"));
        QTest::newRow("empty name") << "" << envelopeXml(QStringLiteral("<SVCURRENTCOMPANY/>"));
        QTest::newRow("markup characters")
            << "A & B <Traders>"
            << envelopeXml(QStringLiteral("<SVCURRENTCOMPANY>A &amp; B &lt;Traders&gt;</SVCURRENTCOMPANY>"));
        QTest::newRow("quotes") << "Jack's \"Best\""
                                << envelopeXml(QStringLiteral("<SVCURRENTCOMPANY>Jack's \"Best\"</SVCURRENTCOMPANY>"));
        QTest::newRow("entity look-alike")
            << "R&amp;D" << envelopeXml(QStringLiteral("<SVCURRENTCOMPANY>R&amp;amp;D</SVCURRENTCOMPANY>"));
    }
    void envelope()
    {
        QFETCH(QString, company);
        QFETCH(QString, xml);
        ImportRequestWriter writer;
        QVERIFY(writer.CreateImportEnvelope(company));
        const QByteArray bytes = writer.finish();
        QCOMPARE(compactXml(bytes), xml);
        QVERIFY(m_prompter->boxes().isEmpty());

        // What the server reads back is the name as given.
        pugi::xml_document parsed;
        QVERIFY(loadXml(parsed, QByteArrayView(bytes)));
        const auto named = elementsNamed(parsed, QStringLiteral("SVCURRENTCOMPANY"));
        if (company == QLatin1String(currentlySelectedCompany)) {
            QVERIFY(named.empty());
        } else {
            QCOMPARE(int(named.size()), 1);
            QCOMPARE(textContent(named.front()), company);
        }
    }

    // A name XML does not allow, or a value holding a character XML cannot carry, is reported under the location
    // code of the call and leaves nothing behind.
    void failuresAreReported_data()
    {
        QTest::addColumn<int>("routine");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("reported");

        const QString badElement = reportedError(locationAddXmlElement, errors::ErrNo::InvalidProcedureCall);
        QTest::newRow("element with a blank in its name") << int(Element) << "A B"
                                                          << "" << badElement;
        QTest::newRow("element name starting with a digit") << int(Element) << "1A"
                                                            << "v" << badElement;
        QTest::newRow("empty element name") << int(Element) << ""
                                            << "v" << badElement;
        QTest::newRow("element name with two colons") << int(Element) << "a:b:c"
                                                      << "v" << badElement;
        QTest::newRow("element name ending in a colon") << int(Element) << "a:"
                                                        << "v" << badElement;
        QTest::newRow("element name beyond ASCII starting with a colon") << int(Element) << ":Äb"
                                                                         << "v" << badElement;
        QTest::newRow("element name beyond ASCII") << int(Element) << "Äb:c"
                                                   << "v" << QString();
        QTest::newRow("if-value with a bad name")
            << int(ElementIfValue) << "A B"
            << "v" << reportedError(locationAddXmlElementIfValue, errors::ErrNo::InvalidProcedureCall);
        QTest::newRow("if-value with nothing to add") << int(ElementIfValue) << "A B"
                                                      << "" << QString();
        QTest::newRow("attribute with a bad name")
            << int(Attribute) << "a=b"
            << "v" << reportedError(locationAddXmlAttribute, errors::ErrNo::InvalidProcedureCall);
        // A character XML cannot carry would reach the server as a reference no parser takes, a NUL would cut the
        // value short: such a value is refused and nothing is added.
        QTest::newRow("element value with U+0001") << int(Element) << "A"
                                                   << "a\u0001b" << badElement;
        QTest::newRow("attribute value with a NUL")
            << int(Attribute) << "A" << QStringLiteral("a") + QChar(0) + QStringLiteral("b")
            << reportedError(locationAddXmlAttribute, errors::ErrNo::InvalidProcedureCall);
    }

    void charactersXmlCannotCarry_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("character");
        QTest::newRow("tab, line feed and carriage return") << "a\tb\nc\rd" << -1;
        QTest::newRow("vertical tab") << "a\u000Bb" << 0x0B;
        QTest::newRow("NUL") << QString(QChar(0)) << 0;
        QTest::newRow("U+FFFE") << "x\uFFFE" << 0xFFFE;
        QTest::newRow("a pair of surrogates") << QString::fromUcs4(U"\U0001F600") << -1;
        QTest::newRow("a lone surrogate") << QString(QChar(0xD800)) + QStringLiteral("x") << 0xD800;
        QTest::newRow("DEL and C1 controls are XML") << "\u007F\u0085" << -1;
    }
    void charactersXmlCannotCarry()
    {
        QFETCH(QString, text);
        QFETCH(int, character);
        const std::optional<char32_t> found = characterXmlCannotCarry(text);
        QCOMPARE(found ? int(*found) : -1, character);

        XmlTextCheck check;
        check.check(QStringLiteral("NAME"), QStringLiteral("fine"));
        check.check(QStringLiteral("PARENT"), text);
        QCOMPARE(check.passed(), character < 0);
        if (character >= 0) {
            QCOMPARE(check.heldBack().summary, QStringLiteral("ERROR: the column PARENT holds the character ") +
                                                   characterName(char32_t(character)) +
                                                   QStringLiteral(", which cannot be sent to Tally; not posted."));
            QCOMPARE(check.heldBack().delivery, Delivery::NotSent);
        }
    }
    void failuresAreReported()
    {
        QFETCH(int, routine);
        QFETCH(QString, name);
        QFETCH(QString, value);
        QFETCH(QString, reported);

        ImportRequestWriter writer;
        QVERIFY(writer.startMessage(QStringLiteral("Test Co"), "VOUCHER"));
        ImportRequestWriter untouched = writer;
        const QByteArray utf8Name = name.toUtf8();
        bool written = false;
        switch (routine) {
        case Element:
            written = writer.element(utf8Name.constData(), value);
            break;
        case ElementIfValue:
            written = writer.elementIfValue(utf8Name.constData(), value);
            break;
        default:
            written = writer.attribute(utf8Name.constData(), value);
        }
        QCOMPARE(written, reported.isEmpty());
        QCOMPARE(reportedErrors(*m_prompter), reported.isEmpty() ? QStringList() : QStringList{reported});
        if (!written)
            QCOMPARE(writer.finish(), untouched.finish());
    }

    void writerWritesWhatTheDocumentSends_data()
    {
        QTest::addColumn<QString>("company");
        QTest::addColumn<QString>("value");
        QTest::newRow("plain") << "Test Co"
                               << "Cash";
        QTest::newRow("markup") << "A & B <Traders>"
                                << "A & \"B\" <c> 'd'";
        QTest::newRow("blanks only") << "  "
                                     << " \t ";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("line breaks and tabs") << "Test Co"
                                              << "a\r\nb\rc\nd\te";
        QTest::newRow("beyond ASCII") << "Société €" << QString::fromUcs4(U"Grüße \U0001F600 \u00A0x");
        QTest::newRow("open company") << "CURRENTLY SELECTED COMPANY IN TALLY"
                                      << "x";
    }
    void writerWritesWhatTheDocumentSends()
    {
        QFETCH(QString, company);
        QFETCH(QString, value);
        const QByteArray expected = documentRoute(company, value);
        QVERIFY(!expected.isEmpty());
        QCOMPARE(writerRoute(company, value), expected);
        QVERIFY(m_prompter->boxes().isEmpty());
    }

    void writerReportsWhatCannotGo()
    {
        const QString bad = QStringLiteral("a\u0001b");
        ImportRequestWriter writer;
        QVERIFY(!writer.CreateImportEnvelope(bad));
        QVERIFY(writer.CreateImportEnvelope(QStringLiteral("Test Co")));
        QVERIFY(!writer.attribute("A", QStringLiteral("v")));
        writer.open("TALLYMESSAGE");
        QVERIFY(!writer.attribute("A", bad));
        QVERIFY(!writer.element("B", bad));
        QVERIFY(!writer.elementIfValue("C", bad));
        QVERIFY(writer.elementIfValue("C", {}));
        writer.open("D");
        QVERIFY(!writer.text(bad));
        writer.close();
        writer.close();
        QVERIFY(writer.finish().contains("<REQUESTDATA>\r\n        <TALLYMESSAGE>\r\n          <D/>\r\n"
                                         "        </TALLYMESSAGE>\r\n      </REQUESTDATA>"));
        QCOMPARE(reportedErrors(*m_prompter),
                 (QStringList{reportedError(locationCreateImportEnvelope, errors::ErrNo::InvalidProcedureCall),
                              reportedError(locationAddXmlAttribute, errors::ErrNo::ObjectNotSet),
                              reportedError(locationAddXmlAttribute, errors::ErrNo::InvalidProcedureCall),
                              reportedError(locationAddXmlElement, errors::ErrNo::InvalidProcedureCall),
                              reportedError(locationAddXmlElementIfValue, errors::ErrNo::InvalidProcedureCall),
                              reportedError(locationAddXmlElement, errors::ErrNo::InvalidProcedureCall)}));
    }

    // Breaking the writer's rules is refused in every build: reported by the trap of a call that takes a value,
    // or raised to the builder's own trap by open(), close() and closeInside().
    void writerRefusesMisuse_data()
    {
        QTest::addColumn<Misuse>("misuse");
        QTest::addColumn<QString>("reported"); // "" when the call raises
        using Writer = ImportRequestWriter;
        const QString attribute = reportedError(locationAddXmlAttribute, errors::ErrNo::InvalidProcedureCall);
        const QString text = reportedError(locationAddXmlElement, errors::ErrNo::InvalidProcedureCall);
        QTest::newRow("attribute set twice") << Misuse([](Writer &w) {
            w.attribute("ACTION", QStringLiteral("Create"));
            return w.attribute("ACTION", QStringLiteral("Alter"));
        }) << attribute;
        QTest::newRow("attribute name XML does not allow")
            << Misuse([](Writer &w) { return w.attribute("1A", QStringLiteral("v")); }) << attribute;
        QTest::newRow("text after an element") << Misuse([](Writer &w) {
            w.element("NAME", QStringLiteral("Cash"));
            return w.text(QStringLiteral("loose"));
        }) << text;
        QTest::newRow("element after text") << Misuse([](Writer &w) {
            w.text(QStringLiteral("loose"));
            return w.element("NAME", QStringLiteral("Cash"));
        }) << text;
        QTest::newRow("element name XML does not allow") << Misuse([](Writer &w) {
            w.open("A B");
            return true;
        }) << QString();
        QTest::newRow("close with nothing open") << Misuse([](Writer &w) {
            w.close();
            w.close();
            w.close();
            return true;
        }) << QString();
        QTest::newRow("child of a closed element") << Misuse([](Writer &w) {
            const Writer::ElementId list = w.open("ADDRESS.LIST");
            w.close();
            w.open("BASICBUYERADDRESS.LIST");
            w.closeInside(list);
            return true;
        }) << QString();
    }
    void writerRefusesMisuse()
    {
        QFETCH(Misuse, misuse);
        QFETCH(QString, reported);
        ImportRequestWriter writer;
        QVERIFY(writer.startMessage(QStringLiteral("Test Co"), "VOUCHER"));
        if (reported.isEmpty()) {
            QVERIFY_THROWS_EXCEPTION(errors::RuntimeError, misuse(writer));
            QVERIFY(m_prompter->boxes().isEmpty());
        } else {
            QVERIFY(!misuse(writer));
            QCOMPARE(reportedErrors(*m_prompter), QStringList{reported});
        }
    }
};

QTEST_GUILESS_MAIN(TestEnvelope)
#include "testenvelope.moc"
