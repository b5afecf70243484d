#include "numbers/numbertext.h"

#include <algorithm>

namespace numbers {

namespace {

// Unicode's white space: the blank, tabs, line breaks and every space separator, among them the no-break spaces
// (U+00A0, U+2007, U+202F) that French and SI-style exports group thousands with. QChar::isSpace answers ASCII
// without a table look-up.
bool isSkipped(QChar c)
{
    return c.isSpace();
}

enum class Sign
{
    None,
    Minus,
    Plus,
};

// The sign a character gives in front of a number or of its exponent. Besides ASCII's, U+2212 MINUS SIGN and the
// full-width hyphen-minus are a minus and the full-width plus a plus, as typeset and East Asian text write them;
// any other dash or mathematical sign ("–100", "±100") is none, for which sign it means would be a guess.
Sign signOf(QChar c)
{
    switch (c.unicode()) {
    case u'-':
    case u'\u2212':
    case u'\uFF0D':
        return Sign::Minus;
    case u'+':
    case u'\uFF0B':
        return Sign::Plus;
    default:
        return Sign::None;
    }
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Both magnitudes brought to the same scale and length, so that they can be added digit by digit.
void align(std::string &a, int scaleA, std::string &b, int scaleB, int &scale)
{
    scale = std::max(scaleA, scaleB);
    a.append(std::size_t(scale - scaleA), '0');
    b.append(std::size_t(scale - scaleB), '0');
    const std::size_t length = std::max(a.size(), b.size());
    a.insert(0, length - a.size(), '0');
    b.insert(0, length - b.size(), '0');
}

std::string addMagnitudes(const std::string &a, const std::string &b)
{
    std::string sum(a.size() + 1, '0');
    int carry = 0;
    for (std::size_t i = a.size(); i-- > 0;) {
        const int digit = (a[i] - '0') + (b[i] - '0') + carry;
        sum[i + 1] = char('0' + digit % 10);
        carry = digit / 10;
    }
    sum[0] = char('0' + carry);
    return sum;
}

// a - b for equally long magnitudes with a >= b.
std::string subtractMagnitudes(const std::string &a, const std::string &b)
{
    std::string difference(a.size(), '0');
    int borrow = 0;
    for (std::size_t i = a.size(); i-- > 0;) {
        const int digit = (a[i] - '0') - (b[i] - '0') - borrow;
        borrow = digit < 0 ? 1 : 0;
        difference[i] = char('0' + digit + borrow * 10);
    }
    return difference;
}

// A number's text: the sign, then the digits with the point before the last `decimals` of them. The digits are
// given as so many zeros, the magnitude's digits and so many zeros again.
QString numberText(bool negative, std::size_t leadingZeros, const std::string &digits, std::size_t trailingZeros,
                   std::size_t decimals)
{
    const std::size_t length = leadingZeros + digits.size() + trailingZeros;
    QString text(qsizetype((negative ? 1 : 0) + length + (decimals > 0 ? 1 : 0)), Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(text.data());
    if (negative)
        *out++ = u'-';
    std::size_t written = 0;
    auto put = [&](char16_t c) {
        if (decimals > 0 && written == length - decimals)
            *out++ = u'.';
        *out++ = c;
        ++written;
    };
    for (std::size_t i = 0; i < leadingZeros; ++i)
        put(u'0');
    for (const char digit : digits)
        put(char16_t(digit));
    for (std::size_t i = 0; i < trailingZeros; ++i)
        put(u'0');
    return text;
}

// What a number may hold besides one sign, digits and one point.
struct NumberForm
{
    bool blanksInside; // blanks skipped wherever they stand
    bool grouping;     // "," between digits before the point
    bool exponent;     // "E", a sign and digits after a digit
};
constexpr NumberForm cellForm{true, true, true};
constexpr NumberForm wholeForm{false, true, true};
constexpr NumberForm leadingForm{true, false, false};

// Where a number read from a text ends, and what it is.
struct Scan
{
    bool negative = false;
    std::string digits;
    int scale = 0;
    int exponent = 0;
    bool digitSeen = false;
    // Commas between digits that do not group them, or an exponent no spreadsheet number has: the text is no
    // number at all rather than a shorter one, which would be ten or a thousand times too small.
    bool refused = false;
    qsizetype end = 0;       // the first character that is not part of the number, blanks before it skipped
    qsizetype numberEnd = 0; // just after the number's last character
    bool exponentSeen = false;
};

// The largest exponent a spreadsheet's number has; a text with a larger one is no number.
constexpr int largestExponent = 308;
// The most digits before the point a number may have: more than a spreadsheet's number holds exactly.
constexpr int mostWholeDigits = 15;

// Whether a run of digits before the point, between its commas, groups them as thousands ("1,234,567") or as
// lakhs ("1,23,45,678"): the first run one to three digits, the last three, every run between two or three.
bool isDigitGroup(int length, bool first, bool last)
{
    if (first)
        return length >= 1 && length <= 3;
    if (last)
        return length == 3;
    return length == 2 || length == 3;
}

// Reads a number from the start of the text: one sign, then digits and one point, with what else the form allows:
// blanks inside, "," between digits before the point, and an exponent after a digit. Stops at the first character
// that cannot go on.
Scan scanNumber(QStringView text, NumberForm form)
{
    Scan scan;
    const qsizetype length = text.size();
    // Where the next character that counts stands, from `at` on.
    auto next = [&](qsizetype at) {
        while (form.blanksInside && at < length && isSkipped(text.at(at)))
            ++at;
        return at;
    };
    qsizetype i = 0;
    if (const Sign sign = length > 0 ? signOf(text.front()) : Sign::None; sign != Sign::None) {
        scan.negative = sign == Sign::Minus;
        ++i;
    }
    bool pointSeen = false;
    bool commaSeen = false;
    int groupLength = 0; // the digits before the point since the last comma
    auto groupEnds = [&](bool last) {
        if (commaSeen || !last)
            scan.refused = scan.refused || !isDigitGroup(groupLength, !commaSeen, last);
    };
    for (i = next(i); i < length; i = next(i + 1)) {
        const QChar c = text.at(i);
        if (isDigit(c)) {
            scan.numberEnd = i + 1;
            scan.digits.push_back(char(c.unicode()));
            scan.digitSeen = true;
            if (pointSeen)
                ++scan.scale;
            else
                ++groupLength;
        } else if (form.grouping && c == u',' && groupLength > 0 && !pointSeen) {
            // A comma is part of the number only between two digits.
            const qsizetype after = next(i + 1);
            if (after == length || !isDigit(text.at(after)))
                break;
            scan.numberEnd = i + 1;
            groupEnds(false);
            // A first group of zeros groups nothing: "0,500" is a half written with a decimal comma, not five hundred.
            if (!commaSeen && scan.digits.find_first_not_of('0') == std::string::npos)
                scan.refused = true;
            commaSeen = true;
            groupLength = 0;
        } else if (c == u'.' && !pointSeen) {
            scan.numberEnd = i + 1;
            groupEnds(true);
            pointSeen = true;
        } else {
            break;
        }
    }
    if (!pointSeen)
        groupEnds(true);
    scan.end = i;

    if (!form.exponent || !scan.digitSeen || i == length || (text.at(i) != u'e' && text.at(i) != u'E'))
        return scan;
    qsizetype at = next(i + 1);
    bool negativeExponent = false;
    if (const Sign sign = at < length ? signOf(text.at(at)) : Sign::None; sign != Sign::None) {
        negativeExponent = sign == Sign::Minus;
        at = next(at + 1);
    }
    if (at == length || !isDigit(text.at(at)))
        return scan; // an "E" that no digit follows is text after the number
    int exponent = 0;
    for (; at < length && isDigit(text.at(at)); at = next(at + 1)) {
        exponent = std::min(exponent * 10 + (text.at(at).unicode() - u'0'), largestExponent + 1);
        scan.numberEnd = at + 1;
    }
    scan.exponentSeen = true;
    scan.refused = scan.refused || exponent > largestExponent;
    scan.exponent = negativeExponent ? -exponent : exponent;
    scan.end = at;
    return scan;
}

char32_t codePointAt(QStringView text, qsizetype at)
{
    const QChar c = text.at(at);
    if (c.isHighSurrogate() && at + 1 < text.size() && text.at(at + 1).isLowSurrogate())
        return QChar::surrogateToUcs4(c, text.at(at + 1));
    return c.unicode();
}

char32_t codePointBefore(QStringView text, qsizetype at)
{
    const QChar c = text.at(at - 1);
    if (c.isLowSurrogate() && at >= 2 && text.at(at - 2).isHighSurrogate())
        return QChar::surrogateToUcs4(text.at(at - 2), c);
    return c.unicode();
}

qsizetype codePointWidth(char32_t c)
{
    return QChar::requiresSurrogates(c) ? 2 : 1;
}

qsizetype skipBlanks(QStringView text, qsizetype at)
{
    while (at < text.size() && isSkipped(text.at(at)))
        ++at;
    return at;
}

// Whether a character after a number goes on with it whatever follows: a digit of any script or another character
// Unicode counts as numeric ("4١", "12½", "10²", "5Ⅻ"), a dash ("100-", "100–", "12-15") or a mathematical sign
// ("100−", "100+", "100±5", "100×2").
bool goesOnWithNumber(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Number_DecimalDigit:
    case QChar::Number_Letter:
    case QChar::Number_Other:
    case QChar::Punctuation_Dash:
    case QChar::Symbol_Math:
        return true;
    default:
        return false;
    }
}

// Whether a character after a number joins it to a digit that follows it: anything but a letter. That takes in the
// points, commas and apostrophes of every script ("1’000", "1٫5", "1，000", "1ʼ000"), a slash ("12 1/2",
// "13/04/2024"), a colon ("10:30") and a currency ("12€50"), and brackets too, for the low quotation mark "‚" that
// looks like a comma is one. A modifier letter counts as no letter, for the apostrophe U+02BC is one.
bool joinsDigits(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Letter_Uppercase:
    case QChar::Letter_Lowercase:
    case QChar::Letter_Titlecase:
    case QChar::Letter_Other:
        return false;
    default:
        return true;
    }
}

// Whether the text holds "Dr" or "Cr" as a word of its own, in any letter case, a point after it or not: the side
// of a balance, wherever it stands after the number ("5,000.00 Cr", "100CR", "1,000.00/- Dr").
bool holdsBalanceSide(QStringView text)
{
    for (qsizetype at = 0; at + 1 < text.size(); ++at) {
        // Or-ing in 0x20 lowers an ASCII letter's case; no other UTF-16 unit becomes 'c', 'd' or 'r' by it.
        const char16_t first = text.at(at).unicode() | 0x20;
        if ((first != u'd' && first != u'c') || (text.at(at + 1).unicode() | 0x20) != u'r')
            continue;
        if (at > 0 && QChar::isLetterOrNumber(codePointBefore(text, at)))
            continue;
        if (at + 2 < text.size() && QChar::isLetterOrNumber(codePointAt(text, at + 2)))
            continue;
        return true;
    }
    return false;
}

// Whether what follows a cell's leading number, from the first character that is not a blank, shows that the cell
// means some other number than the one read: a character that goes on with a number; an ASCII point or comma the
// number could not take ("1.2.3", "1,,500", "12,"); a character other than a letter with a digit after it; or the
// side of a balance. A unit or a word after the number ("12.50 kg", "100/kg", "1,000/-", "12.5%") leaves it as it
// is.
bool numberGoesOn(QStringView rest)
{
    if (rest.isEmpty())
        return false;
    const char32_t first = codePointAt(rest, 0);
    if (first == U'.' || first == U',' || goesOnWithNumber(first))
        return true;
    if (joinsDigits(first)) {
        const qsizetype at = skipBlanks(rest, codePointWidth(first));
        if (at < rest.size() && QChar::isNumber(codePointAt(rest, at)))
            return true;
    }
    return holdsBalanceSide(rest);
}

// What follows a cell's number as numberGoesOn reads it. An "E" that begins no exponent is text after the number,
// unless what follows it would go on with a number ("1E–3", "5E-").
bool cellNumberGoesOn(QStringView rest)
{
    if (rest.startsWith(u'E', Qt::CaseInsensitive) && numberGoesOn(rest.sliced(skipBlanks(rest, 1))))
        return true;
    return numberGoesOn(rest);
}

QStringView withoutSkippedEnds(QStringView text)
{
    while (!text.isEmpty() && isSkipped(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && isSkipped(text.back()))
        text.chop(1);
    return text;
}

// Why a number cell is refused, as its row completes "the column DEBIT holds ".
enum class Refusal
{
    NotANumber,    // the text is no number, or would be taken for some other number than it shows
    TooManyDigits, // more digits before the point than a number may have
    NotWhole,      // a count with decimals
    Beside,        // a word its class does not allow after the number
};

// What a class's number is called where a word after it is refused.
QString besideWords(NumberClass numberClass)
{
    switch (numberClass) {
    case NumberClass::Amount:
        return QStringLiteral(" may not follow an amount");
    case NumberClass::Quantity:
        return QStringLiteral(" is not a unit");
    case NumberClass::Rate:
        return QStringLiteral(" may not follow a rate");
    case NumberClass::Count:
        return QStringLiteral(" may not follow a count");
    }
    return {};
}

NumberReading refused(QStringView text, Refusal refusal, NumberClass numberClass = {}, QStringView word = {})
{
    const QString quoted = u'"' + text + u'"';
    switch (refusal) {
    case Refusal::NotANumber:
        return {std::nullopt, quoted + QStringLiteral(", which is not a number")};
    case Refusal::TooManyDigits:
        return {std::nullopt,
                quoted + QStringLiteral(", a number of more than %1 digits before its point").arg(mostWholeDigits)};
    case Refusal::NotWhole:
        return {std::nullopt, quoted + QStringLiteral(", which is not a whole number")};
    case Refusal::Beside:
        return {std::nullopt, quoted + QStringLiteral(", whose \"") + word + u'"' + besideWords(numberClass)};
    }
    return {};
}

// Where what follows a number leaves what its class allows beside it, from the first character that is not a
// blank; the text's size when it is all allowed.
qsizetype strayBeside(QStringView rest, NumberClass numberClass)
{
    switch (numberClass) {
    case NumberClass::Amount:
        if (rest.startsWith(u"/-"))
            return skipBlanks(rest, 2);
        return 0;
    case NumberClass::Quantity:
        return rest.isEmpty() || rest.front() == u'/' || QChar::isLetter(codePointAt(rest, 0)) ? rest.size() : 0;
    case NumberClass::Rate: {
        qsizetype at = 0;
        while (at < rest.size() && (rest.at(at) == u'%' || isSkipped(rest.at(at))))
            ++at;
        return at;
    }
    case NumberClass::Count:
        return 0;
    }
    return 0;
}

// The word that starts there: up to the next blank.
QStringView wordAt(QStringView text, qsizetype at)
{
    qsizetype end = at;
    while (end < text.size() && !isSkipped(text.at(end)))
        ++end;
    return text.sliced(at, end - at);
}

bool isLetterX(QChar c)
{
    return c == u'x' || c == u'X';
}

bool isLetterE(QChar c)
{
    return c == u'e' || c == u'E';
}

// Whether what stands right after a quantity's number makes it some other number, so that it cannot be a unit:
// the "x" of a hexadecimal number after a number written as zeros ("0x10"), an "e" or "E" that begins no exponent
// ("1e", where "1e3" would be a thousand), or a letter that goes on with an exponent ("2E3x").
bool makesAnotherNumber(QStringView cell, const Scan &scan)
{
    if (scan.numberEnd == cell.size())
        return false;
    const QChar after = cell.at(scan.numberEnd);
    if (scan.exponentSeen)
        return QChar::isLetter(codePointAt(cell, scan.numberEnd));
    if (isLetterE(after))
        return true;
    return isLetterX(after) && scan.scale == 0 && scan.digits.find_first_not_of('0') == std::string::npos &&
           cell.at(scan.numberEnd - 1) != u'.';
}

// A rate's cell without the blanks and "%" in front of its number.
QStringView withoutLeadingPercents(QStringView cell)
{
    while (!cell.isEmpty() && (cell.front() == u'%' || isSkipped(cell.front())))
        cell = cell.sliced(1);
    return cell;
}

bool holdsBlank(QStringView text)
{
    return std::any_of(text.begin(), text.end(), isSkipped);
}

bool isLoneMinus(QStringView cell)
{
    return cell.size() == 1 && signOf(cell.front()) == Sign::Minus;
}

// Moves the point of digits with `scale` decimals by the exponent, zeros added where it leaves the digits.
void applyExponent(std::string &digits, int &scale, int exponent)
{
    scale -= exponent;
    if (scale < 0) {
        digits.append(std::size_t(-scale), '0');
        scale = 0;
    }
}

} // namespace

Decimal::Decimal(bool negative, std::string digits, int scale)
    : m_negative(negative), m_digits(std::move(digits)), m_scale(scale)
{
    normalise();
}

void Decimal::normalise()
{
    std::size_t size = m_digits.size();
    while (m_scale > 0 && size > 0 && m_digits[size - 1] == '0') {
        --size;
        --m_scale;
    }
    m_digits.resize(size);
    m_digits.erase(0, std::min(m_digits.find_first_not_of('0'), m_digits.size()));
    if (m_digits.empty()) {
        m_scale = 0;
        m_negative = false;
    }
}

Decimal Decimal::withExponent(bool negative, std::string digits, int scale, int exponent)
{
    applyExponent(digits, scale, exponent);
    return Decimal(negative, std::move(digits), scale);
}

std::optional<Decimal> Decimal::fromDigits(bool negative, std::string digits, int scale, int exponent)
{
    applyExponent(digits, scale, exponent);
    Decimal value(negative, std::move(digits), scale);
    if (exponent != 0 && value.wholeDigits() > mostWholeDigits)
        return std::nullopt;
    return value;
}

Decimal Decimal::negated() const
{
    Decimal result = *this;
    if (!result.isZero())
        result.m_negative = !result.m_negative;
    return result;
}

Decimal operator+(const Decimal &a, const Decimal &b)
{
    if (a.isZero())
        return b;
    if (b.isZero())
        return a;
    std::string left = a.m_digits;
    std::string right = b.m_digits;
    int scale = 0;
    align(left, a.m_scale, right, b.m_scale, scale);
    if (a.m_negative == b.m_negative)
        return Decimal(a.m_negative, addMagnitudes(left, right), scale);
    if (left >= right) // equal lengths: byte order is numeric order
        return Decimal(a.m_negative, subtractMagnitudes(left, right), scale);
    return Decimal(b.m_negative, subtractMagnitudes(right, left), scale);
}

std::strong_ordering operator<=>(const Decimal &a, const Decimal &b)
{
    if (a.m_negative != b.m_negative)
        return a.m_negative ? std::strong_ordering::less : std::strong_ordering::greater;
    if (a.isZero() || b.isZero())
        return a.isZero() == b.isZero() ? std::strong_ordering::equal
                                        : (a.isZero() ? std::strong_ordering::less : std::strong_ordering::greater);
    // Magnitudes without leading or trailing zeros: the place of the first digit decides, then the digits from the
    // first on, then the one that has more of them.
    const int placeA = int(a.m_digits.size()) - a.m_scale;
    const int placeB = int(b.m_digits.size()) - b.m_scale;
    std::strong_ordering magnitude = placeA <=> placeB;
    if (magnitude == 0) {
        const std::size_t common = std::min(a.m_digits.size(), b.m_digits.size());
        const int order = a.m_digits.compare(0, common, b.m_digits, 0, common);
        magnitude = order != 0 ? order <=> 0 : a.m_digits.size() <=> b.m_digits.size();
    }
    return a.m_negative ? 0 <=> magnitude : magnitude;
}

Decimal Decimal::rounded(int decimals) const
{
    if (m_scale <= decimals)
        return *this;
    // Leading zeros make room for the digit before the point and for a carry into a new first digit.
    const std::size_t dropped = std::size_t(m_scale - decimals);
    std::string digits(std::size_t(m_scale) + 2, '0');
    digits += m_digits;
    const std::size_t kept = digits.size() - dropped;
    const bool up = digits[kept] >= '5';
    digits.erase(kept);
    for (std::size_t i = digits.size(); up && i-- > 0;) {
        if (digits[i] != '9') {
            ++digits[i];
            break;
        }
        digits[i] = '0';
    }
    return Decimal(m_negative, std::move(digits), decimals);
}

std::optional<Decimal> CellNumber(QStringView text)
{
    const QStringView cell = withoutSkippedEnds(text);
    if (cell.isEmpty() || isLoneMinus(cell))
        return Decimal();
    Scan scan = scanNumber(cell, cellForm);
    if (!scan.digitSeen || scan.refused || cellNumberGoesOn(cell.sliced(scan.end)))
        return std::nullopt;
    return Decimal::fromDigits(scan.negative, std::move(scan.digits), scan.scale, scan.exponent);
}

Decimal NumericValue(QStringView text)
{
    return CellNumber(text).value_or(Decimal());
}

std::optional<Decimal> WholeNumber(QStringView text)
{
    const QStringView number = withoutSkippedEnds(text);
    Scan scan = scanNumber(number, wholeForm);
    if (!scan.digitSeen || scan.refused || scan.end != number.size())
        return std::nullopt;
    return Decimal::fromDigits(scan.negative, std::move(scan.digits), scan.scale, scan.exponent);
}

NumberReading ReadNumberCell(QStringView text, NumberClass numberClass)
{
    QStringView cell = withoutSkippedEnds(text);
    if (numberClass == NumberClass::Rate) {
        const QStringView percents = cell;
        cell = withoutLeadingPercents(cell);
        if (cell.isEmpty() && !percents.isEmpty())
            return {ClassedNumber{Decimal(), true, QString(), true}, QString()};
    }
    if (cell.isEmpty())
        return {ClassedNumber(), QString()};
    if (isLoneMinus(cell))
        return {ClassedNumber{Decimal(), false, QString(), false}, QString()};
    Scan scan = scanNumber(cell, cellForm);
    const QStringView rest = cell.sliced(scan.end);
    if (!scan.digitSeen || scan.refused || cellNumberGoesOn(rest) ||
        (numberClass == NumberClass::Quantity && makesAnotherNumber(cell, scan)))
        return refused(text, Refusal::NotANumber);
    const bool ordinary = !scan.exponentSeen && !holdsBlank(cell.first(scan.numberEnd));
    const qsizetype besideAt = scan.numberEnd;
    ClassedNumber number{Decimal::withExponent(scan.negative, std::move(scan.digits), scan.scale, scan.exponent),
                         ordinary, QString()};
    if (number.value.wholeDigits() > mostWholeDigits)
        return refused(text, Refusal::TooManyDigits);
    if (const qsizetype stray = strayBeside(rest, numberClass); stray < rest.size())
        return refused(text, Refusal::Beside, numberClass, wordAt(rest, stray));
    if (numberClass == NumberClass::Count && number.value.m_scale > 0)
        return refused(text, Refusal::NotWhole);
    if (numberClass == NumberClass::Quantity && !rest.isEmpty())
        number.beside = cell.sliced(besideAt).toString();
    return {std::move(number), QString()};
}

QString WithAsciiSign(const QString &text)
{
    const qsizetype at = skipBlanks(text, 0);
    if (at == text.size() || text.at(at).unicode() < 0x80)
        return text;
    const Sign sign = signOf(text.at(at));
    if (sign == Sign::None)
        return text;
    QString ascii = text;
    ascii[at] = sign == Sign::Minus ? u'-' : u'+';
    return ascii;
}

LeadingNumber ReadLeadingNumber(QStringView text)
{
    const QStringView trimmed = withoutSkippedEnds(text);
    Scan scan = scanNumber(trimmed, leadingForm);
    LeadingNumber number;
    number.value = Decimal(scan.negative, std::move(scan.digits), scan.scale);
    number.digitSeen = scan.digitSeen;
    number.wholeText = scan.end == trimmed.size();
    return number;
}

QString NumberText(const Decimal &value)
{
    if (value.isZero())
        return QStringLiteral("0");
    const std::size_t scale = std::size_t(value.m_scale);
    // At least one digit before the point.
    const std::size_t leadingZeros = value.m_digits.size() <= scale ? scale - value.m_digits.size() + 1 : 0;
    return numberText(value.m_negative, leadingZeros, value.m_digits, 0, scale);
}

QString FixedNumberText(const Decimal &value, int decimals)
{
    const Decimal rounded = value.rounded(decimals);
    const std::size_t places = std::size_t(decimals);
    const std::size_t trailingZeros = places - std::size_t(rounded.m_scale);
    const std::size_t length = rounded.m_digits.size() + trailingZeros;
    const std::size_t leadingZeros = length <= places ? places - length + 1 : 0;
    return numberText(rounded.m_negative, leadingZeros, rounded.m_digits, trailingZeros, places);
}

} // namespace numbers
