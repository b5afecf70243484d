/*
 * Finds characters that XML cannot carry and records the first problem of a set of cells: a
 * character it cannot carry, a value that is no number, or contents described in words. check,
 * notANumber and cellHolds each record only while nothing is recorded yet. heldBack turns that
 * record into a NotSent reply naming the column, and reset clears it.
 */
#include "tally/xmltext.h"

namespace tally {

namespace {

bool isXmlCharacter(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

} // namespace

std::optional<char32_t> characterXmlCannotCarry(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A high surrogate followed by a low one is a character above U+FFFF, which XML allows; a
        // surrogate standing alone falls through and, lying in 0xD800 to 0xDFFF, is returned as
        // its own code unit.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            ++i;
            continue;
        }
        if (!isXmlCharacter(c.unicode()))
            return c.unicode();
    }
    return std::nullopt;
}

QString characterName(char32_t character)
{
    // Pads to at least four hex digits and upper-cases them: 0x1 gives "U+0001", 0xFFFE gives
    // "U+FFFE".
    return QStringLiteral("U+%1").arg(uint(character), 4, 16, QLatin1Char('0')).toUpper();
}

void XmlTextCheck::check(const QString &column, QStringView value)
{
    // Only the first problem is kept; later cells leave it as it stands.
    if (m_column)
        return;
    if (const std::optional<char32_t> character = characterXmlCannotCarry(value)) {
        m_column = column;
        m_character = *character;
    }
}

void XmlTextCheck::notANumber(const QString &column, const QString &value)
{
    if (m_column)
        return;
    m_column = column;
    m_notANumber = value;
}

void XmlTextCheck::cellHolds(const QString &column, const QString &what)
{
    if (m_column)
        return;
    m_column = column;
    m_holds = what;
}

TallyReply XmlTextCheck::heldBack() const
{
    if (!m_column)
        return {};
    // Every recorder sets m_column, so which optional is set tells what was found; the character
    // is reported when neither is.
    if (m_holds)
        return {QStringLiteral("ERROR: the column ") + *m_column + QStringLiteral(" holds ") + *m_holds +
                    QStringLiteral("; not posted."),
                Delivery::NotSent};
    if (m_notANumber)
        return {QStringLiteral("ERROR: the column ") + *m_column + QStringLiteral(" holds \"") + *m_notANumber +
                    QStringLiteral("\", which is not a number; not posted."),
                Delivery::NotSent};
    return {QStringLiteral("ERROR: the column ") + *m_column + QStringLiteral(" holds the character ") +
                characterName(m_character) + QStringLiteral(", which cannot be sent to Tally; not posted."),
            Delivery::NotSent};
}

void XmlTextCheck::reset()
{
    m_column.reset();
    m_character = 0;
    m_notANumber.reset();
    m_holds.reset();
}

void XmlTextCheck::take(const XmlTextCheck &other)
{
    // The other's finding is copied whole only when this one, as passed() tells, has none and the
    // other has.
    if (passed() && !other.passed())
        *this = other;
}

} // namespace tally
