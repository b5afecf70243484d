#pragma once

#include <QDate>
#include <QString>
#include <QTime>

#include <variant>

namespace sources {

// The error values a workbook cell can hold, by the code the workbook stores them under.
enum class CellError : quint8
{
    Null = 0x00,    // #NULL!
    DivZero = 0x07, // #DIV/0!
    Value = 0x0F,   // #VALUE!
    Ref = 0x17,     // #REF!
    Name = 0x1D,    // #NAME?
    Num = 0x24,     // #NUM!
    NA = 0x2A,      // #N/A
};

// One typed value read from a source cell or field. Text is kept as the source holds it; every other kind is
// turned into its grid text only when the grids are filled (gridText).
class Value
{
public:
    enum class Type : quint8
    {
        Null,
        Number,
        Date,
        YesNo,
        Text,
        // A workbook cell's error value, which shows as its text ("#DIV/0!"). The fill-down gives an empty cell
        // below one an error of its own that shows nothing (errorBelow): the cell takes no value from it, and
        // still is no empty cell that a voucher could be posted without.
        Error,
        // A field of bytes, shown as the reader gives them as text.
        Binary
    };

    Value() = default;

    static Value number(double value) { return Value(Storage(std::in_place_index<1>, value)); }
    // A number whose digits a double cannot hold (a 64-bit integer past 2^53, a decimal of 18 digits), in plain
    // decimal digits with "." and an optional "-". It shows those digits in the grids and is a number wherever
    // else numbers count, by the double nearest to it.
    static Value exactNumber(QString digits)
    {
        return Value(Storage(std::in_place_index<exactIndex>, ExactDigits{std::move(digits)}));
    }
    // A date with its time of day, kept to the millisecond; an invalid date, or one more than 270,000 years
    // from 1970, gives null.
    static Value date(const QDate &date, const QTime &time = QTime(0, 0));
    static Value dateFromMSecs(qint64 msecsSinceEpoch)
    {
        return Value(Storage(std::in_place_index<2>, msecsSinceEpoch));
    }
    static Value yesNo(bool value) { return Value(Storage(std::in_place_index<3>, value)); }
    static Value text(QString value) { return Value(Storage(std::in_place_index<4>, std::move(value))); }
    // Any code the workbook stores, a code of CellError or another.
    static Value error(quint8 code) { return Value(Storage(std::in_place_index<5>, ErrorCode{code, false})); }
    static Value errorBelow(quint8 code) { return Value(Storage(std::in_place_index<5>, ErrorCode{code, true})); }
    static Value binary(QString shown) { return Value(Storage(std::in_place_index<6>, BinaryText{std::move(shown)})); }

    Type type() const { return m_value.index() == exactIndex ? Type::Number : Type(m_value.index()); }
    bool isNull() const { return m_value.index() == 0; }

    double toNumber() const { return m_value.index() == 1 ? std::get<1>(m_value) : exactToDouble(); }
    // The digits of a number made by exactNumber; "" for any other value.
    QString exactDigits() const;
    // Milliseconds from 1970-01-01 00:00 of a date-time without a time zone.
    qint64 dateMSecs() const { return std::get<2>(m_value); }
    QDate toDate() const;
    QTime toTime() const;
    // Whether a date is a time of day alone: it falls on day zero, 1899-12-30, where workbooks and database engines
    // keep a time without a date.
    bool isTimeAlone() const;
    bool toYesNo() const { return std::get<3>(m_value); }
    const QString &toText() const { return std::get<4>(m_value); }
    quint8 errorCode() const { return std::get<5>(m_value).code; }
    // Whether an error is the one the fill-down leaves below an error cell.
    bool isErrorBelow() const { return std::get<5>(m_value).below; }
    const QString &binaryText() const { return std::get<6>(m_value).shown; }
    // The text, moved out; the value is left an empty text.
    QString takeText() { return std::move(std::get<4>(m_value)); }

    friend bool operator==(const Value &, const Value &) = default;

private:
    struct ExactDigits
    {
        QString digits;
        friend bool operator==(const ExactDigits &, const ExactDigits &) = default;
    };
    struct ErrorCode
    {
        quint8 code;
        bool below;
        friend bool operator==(const ErrorCode &, const ErrorCode &) = default;
    };
    struct BinaryText
    {
        QString shown;
        friend bool operator==(const BinaryText &, const BinaryText &) = default;
    };
    // The alternatives stay in the order of Type so that the index is the type; exact numbers come last.
    using Storage = std::variant<std::monostate, double, qint64, bool, QString, ErrorCode, BinaryText, ExactDigits>;
    static constexpr size_t exactIndex = 7;
    explicit Value(Storage value) : m_value(std::move(value)) {}
    double exactToDouble() const;

    Storage m_value;
};

// The text a value shows in the grids, which is the text a column that takes it as text sends: text as stored; an
// exact number its digits; a binary number (numberText) rounded to its first significantDigits digits, plainly
// written while it has no more whole digits than that (1500.5, 12, -0.25, 0.3 for 0.1 + 0.2, 123456789012), in
// exponent form past them ("1E+21"); a date as YYYYMMDD, a time of day alone (on day zero, 1899-12-30, where
// workbooks and database engines keep it) as HH:MM:SS, and a date with a time of day as "YYYYMMDD HH:MM:SS", to the
// whole second; Yes/No fields as "Yes"/"No"; an error as the workbook shows it ("#N/A"), the one below an error as
// ""; bytes as the reader gave them; null as "".
QString gridText(const Value &value);

// "#DIV/0!" and the like; "#ERR" and the code for a code the workbook formats do not define.
QString errorText(quint8 code);

// The significant digits a binary number is shown with.
inline constexpr int significantDigits = 15;

// The number text used by gridText; "nan", "inf" and "-inf" for the values that are no numbers.
QString numberText(double value);

// A single-precision field value as the number its own shortest text reads (1.1, not 1.10000002384), the way
// database engines show such fields.
double singleToDouble(float value);

} // namespace sources
