#pragma once

#include <QStringView>

namespace staging {

// Whether a staged amount stands for nothing: empty, only blanks, or wholly a number equal to 0 as
// numbers::ReadLeadingNumber reads one ("0", "-0.000"; not "0,000" nor "0E5"), or a two-currency amount of such a
// number, "USD0.000 @ INR2.500/USD = INR 0" (its voucher currency's amount between the currency, which the rate names
// after its "/", and " @ "; "0.000 @ / =  0" without currencies). Any other text counts, so that an amount the server
// should see (such as "-USD10.000 @ INR2.500/USD = -INR 25") is never dropped for not being a plain number.
bool isZeroAmount(QStringView text);

// Whether the number a text begins with, as numbers::ReadLeadingNumber reads it, is above 0.
bool leadingNumberIsPositive(QStringView text);

} // namespace staging
