/*
 * Number rules shared by the voucher types, with amounts kept as text: fixed three-decimal
 * formatting, a ledger line's debit or credit sign, applying that sign to child amounts, counting
 * text ids and zero tests. Every reading goes through numbers::NumericValue, so a text that begins
 * with no number counts as 0.
 */
#include "vouchers/vouchernumbers.h"

#include "errors/errortrap.h"
#include "numbers/numbertext.h"

namespace vouchers {

QString AmountFormat(const numbers::Decimal &value)
{
    return numbers::FixedNumberText(value, sources::amountDecimals);
}

QString WideAmountFormat(const numbers::Decimal &value)
{
    // Same call as AmountFormat, so the two always agree.
    return numbers::FixedNumberText(value, sources::amountDecimals);
}

DebitCredit DebitCreditRule(const QString &debit, const QString &credit)
{
    const numbers::Decimal debitValue = numbers::NumericValue(debit);
    // A non-zero DEBIT wins even when CREDIT is also filled; CREDIT's own number is never checked.
    if (!debitValue.isZero())
        return {numbers::NumberText(debitValue.negated()), QStringLiteral("Yes"), QStringLiteral("-")};
    return {credit, QStringLiteral("No"), QString()};
}

QString signedAmount(const QString &signPrefix, const QString &amount)
{
    if (signPrefix.isEmpty() || amount.isEmpty())
        return amount;
    // A leading "-" is stripped whatever the prefix holds, so "-" and "-5.000" give "5.000" rather
    // than "--5.000".
    if (amount.startsWith(QLatin1Char('-')))
        return amount.mid(1);
    // Zero stays unsigned: "-" and "0.000" give "0.000".
    if (numbers::NumericValue(amount).isZero())
        return amount;
    return signPrefix + amount;
}

QString NextCounter(const QString &counter)
{
    // Counters are nearly always a few plain digits, which need no decimal arithmetic.
    if (counter.size() > 0 && counter.size() <= 9) {
        int value = 0;
        qsizetype at = 0;
        for (; at < counter.size() && counter.at(at) >= u'0' && counter.at(at) <= u'9'; ++at)
            value = value * 10 + (counter.at(at).unicode() - u'0');
        if (at == counter.size())
            return QString::number(value + 1);
    }
    // Longer texts, signs, points or any other character fall to WholeNumber, which decides
    // whether the text is a whole number.
    const std::optional<numbers::Decimal> value = numbers::WholeNumber(counter);
    if (!value)
        errors::raise(errors::ErrNo::TypeMismatch, QStringLiteral("Type mismatch"));
    return numbers::NumberText(*value + numbers::NumericValue(u"1"));
}

bool isAboveZero(QStringView text)
{
    const numbers::Decimal value = numbers::NumericValue(text);
    // Both 0 and negative numbers count as not above zero.
    return !value.isZero() && !value.isNegative();
}

bool isNonZero(QStringView text)
{
    return !numbers::NumericValue(text).isZero();
}

} // namespace vouchers
