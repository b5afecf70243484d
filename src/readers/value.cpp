#include "readers/value.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace sources {

namespace {

constexpr qint64 msecsPerDay = 86'400'000;
constexpr qint64 julianDayOfEpoch = 2'440'588; // 1970-01-01
constexpr qint64 maxDays = 100'000'000;

qint64 floorDiv(qint64 a, qint64 b)
{
    const qint64 quotient = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? quotient - 1 : quotient;
}

// 1899-12-30.
constexpr qint64 dayZeroMSecs = -25'569 * msecsPerDay;

// HH:MM:SS of the milliseconds into a day, to the whole second; the characters written (8).
int timeText(char *out, qint64 msecsOfDay)
{
    const qint64 seconds = msecsOfDay / 1000;
    return std::snprintf(out, 9, "%02d:%02d:%02d", int(seconds / 3600), int(seconds / 60 % 60), int(seconds % 60));
}

} // namespace

Value Value::date(const QDate &date, const QTime &time)
{
    if (!date.isValid())
        return Value();
    const qint64 day = date.toJulianDay() - julianDayOfEpoch;
    // QDate reaches far beyond what milliseconds in a qint64 can count; no source holds such a date.
    if (day > maxDays || day < -maxDays)
        return Value();
    const qint64 msecs = time.isValid() ? time.msecsSinceStartOfDay() : 0;
    return dateFromMSecs(day * msecsPerDay + msecs);
}

QString Value::exactDigits() const
{
    return m_value.index() == exactIndex ? std::get<exactIndex>(m_value).digits : QString();
}

double Value::exactToDouble() const
{
    const QByteArray digits = std::get<exactIndex>(m_value).digits.toLatin1();
    double result = 0;
    std::from_chars(digits.constData(), digits.constData() + digits.size(), result);
    return result;
}

QDate Value::toDate() const
{
    return QDate::fromJulianDay(floorDiv(dateMSecs(), msecsPerDay) + julianDayOfEpoch);
}

QTime Value::toTime() const
{
    const qint64 msecs = dateMSecs() - floorDiv(dateMSecs(), msecsPerDay) * msecsPerDay;
    return QTime::fromMSecsSinceStartOfDay(int(msecs));
}

bool Value::isTimeAlone() const
{
    const qint64 sinceDayZero = dateMSecs() - dayZeroMSecs;
    return sinceDayZero >= 0 && sinceDayZero < msecsPerDay;
}

QString numberText(double value)
{
    if (value == 0)
        return QStringLiteral("0"); // also for -0, which the grids should not show with a sign
    std::array<char, 32> buffer;
    if (!std::isfinite(value)) {
        const auto written = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
        return QString::fromLatin1(buffer.data(), written.ptr - buffer.data());
    }
    // A binary fraction holds more digits than the number it was typed as (0.1 + 0.2 is 0.30000000000000004);
    // fifteen significant digits are all a double holds for every decimal written with that many, as workbook
    // programs show it.
    const auto written = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                       std::chars_format::scientific, significantDigits - 1);
    const char *at = buffer.data();
    const bool negative = *at == '-';
    if (negative)
        ++at;
    std::array<char, significantDigits> digits;
    int count = 0;
    for (; *at != 'e'; ++at) {
        if (*at != '.')
            digits[std::size_t(count++)] = *at;
    }
    ++at;
    if (*at == '+')
        ++at;
    int exponent = 0;
    std::from_chars(at, written.ptr, exponent);
    while (count > 1 && digits[std::size_t(count - 1)] == '0')
        --count;

    // Plain digits are at most 15 whole ones, or 324 decimals for the smallest doubles.
    std::array<char, 400> text;
    char *out = text.data();
    if (negative)
        *out++ = '-';
    const auto put = [&out](const char *from, int length) { out = std::copy_n(from, length, out); };
    if (exponent >= significantDigits) {
        // More whole digits than are held would be zeros made up: the exponent says how many there are.
        *out++ = digits[0];
        if (count > 1) {
            *out++ = '.';
            put(digits.data() + 1, count - 1);
        }
        *out++ = 'E';
        *out++ = '+';
        out = std::to_chars(out, text.data() + text.size(), exponent).ptr;
    } else if (exponent < 0) {
        *out++ = '0';
        *out++ = '.';
        out = std::fill_n(out, -exponent - 1, '0');
        put(digits.data(), count);
    } else {
        const int whole = exponent + 1;
        put(digits.data(), std::min(count, whole));
        if (count < whole)
            out = std::fill_n(out, whole - count, '0');
        if (count > whole) {
            *out++ = '.';
            put(digits.data() + whole, count - whole);
        }
    }
    return QString::fromLatin1(text.data(), out - text.data());
}

QString gridText(const Value &value)
{
    switch (value.type()) {
    case Value::Type::Null:
        return QString();
    case Value::Type::Number: {
        const QString digits = value.exactDigits();
        return digits.isEmpty() ? numberText(value.toNumber()) : digits;
    }
    case Value::Type::Date: {
        const qint64 msecs = value.dateMSecs();
        // Formatted by hand: QDate::toString parses its format on every call, and a sheet holds many dates.
        std::array<char, 32> buffer;
        if (value.isTimeAlone())
            return QString::fromLatin1(buffer.data(), timeText(buffer.data(), msecs - dayZeroMSecs));
        const QDate date = value.toDate();
        int length = std::snprintf(buffer.data(), buffer.size(), "%04d%02d%02d", date.year(), date.month(), date.day());
        if (const qint64 ofDay = msecs - floorDiv(msecs, msecsPerDay) * msecsPerDay; ofDay >= 1000) {
            buffer[std::size_t(length++)] = ' ';
            length += timeText(buffer.data() + length, ofDay);
        }
        return QString::fromLatin1(buffer.data(), length);
    }
    case Value::Type::YesNo:
        return value.toYesNo() ? QStringLiteral("Yes") : QStringLiteral("No");
    case Value::Type::Text:
        return value.toText();
    case Value::Type::Error:
        return value.isErrorBelow() ? QString() : errorText(value.errorCode());
    case Value::Type::Binary:
        return value.binaryText();
    }
    return QString();
}

QString errorText(quint8 code)
{
    switch (CellError(code)) {
    case CellError::Null:
        return QStringLiteral("#NULL!");
    case CellError::DivZero:
        return QStringLiteral("#DIV/0!");
    case CellError::Value:
        return QStringLiteral("#VALUE!");
    case CellError::Ref:
        return QStringLiteral("#REF!");
    case CellError::Name:
        return QStringLiteral("#NAME?");
    case CellError::Num:
        return QStringLiteral("#NUM!");
    case CellError::NA:
        return QStringLiteral("#N/A");
    }
    return QStringLiteral("#ERR%1").arg(code);
}

double singleToDouble(float value)
{
    // The digits in scientific form: the shortest form overall may write a large number in full, and then with
    // the digits of the binary value (-8540981760) rather than the shortest digits that read back as it.
    char buffer[64];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    double result = value;
    std::from_chars(buffer, written.ptr, result);
    return result;
}

} // namespace sources
