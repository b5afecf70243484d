/*
 * Writes the invoice lines that several import types share into the staging store. Each helper
 * takes the row's cells through run.take, fills the shared fields of a record held in the row
 * state, and saves it under the voucher id and the line id that state carries. An item line, its
 * accounting allocation and its batch row share one inventory entry id, which advances only after
 * all three are saved. Order details advance their own ids before each write. The foreign-currency
 * texts compute their base amounts through baseAmount, which raises error 6 when a number is not
 * finite.
 */
#include "vouchers/invoicelines.h"

#include "errors/errortrap.h"
#include "grid/gridtext.h"
#include "numbers/numbertext.h"
#include "staging/stagingstore.h"
#include "vouchers/voucherrun.h"

#include <QLocale>

#include <cmath>

namespace vouchers {

namespace {

// Raised with "Overflow" by numberOf and baseAmount whenever an amount's number or a product is
// not finite.
constexpr qint32 errOverflow = 6;

// A line of the voucher that holds one text, and the id that numbers the lines of its kind.
struct TextLine
{
    Cell OrderDetailColumns::*value;
    QString OrderDetailColumns::*id;
    void (staging::StagingStore::*save)(const QString &company, const QString &value, const QString &vchId,
                                        const QString &id);
};
// stageOrderDetails stages these in this order, after the delivery-note and order-list lines; each
// line advances only its own id.
constexpr TextLine textLines[] = {
    {&OrderDetailColumns::TERMSOFDELIVERY, &OrderDetailColumns::bOTId, &staging::StagingStore::SaveBasicOrderTerms},
    {&OrderDetailColumns::CONSIGNEEADDRESS, &OrderDetailColumns::bBAId, &staging::StagingStore::SaveBasicBuyerAddress},
    {&OrderDetailColumns::BUYERADDRESS, &OrderDetailColumns::adId, &staging::StagingStore::SaveAddress},
};

// A text whose number is infinite or NaN raises errOverflow here instead of reaching the product
// in baseAmount.
double numberOf(const QString &text)
{
    const double value = numbers::NumberText(numbers::NumericValue(text)).toDouble();
    if (!std::isfinite(value))
        errors::raise(errOverflow, QStringLiteral("Overflow"));
    return value;
}

} // namespace

LineValue plainLineValue(VoucherRun &run, const InvoiceColumns &row)
{
    // Only the amount cells are taken here; RATE and UNIT are read without taking, so RATE "4.000"
    // and UNIT "Nos" give the rate "4.000/Nos".
    const DebitCredit sign = DebitCreditRule(row.DEBIT, row.CREDIT);
    takeLineAmount(run, row);
    return {sign.amount, row.RATE + QLatin1Char('/') + row.UNIT, sign.isDeemedPositive, sign.signPrefix};
}

QString quantityText(VoucherRun &run, const InvoiceColumns &row)
{
    return run.take(row.QUANTITY) + QLatin1Char(' ') + run.take(row.UNIT);
}

void stageItemLine(VoucherRun &run, InvoiceColumns &row, const LineValue &value)
{
    // Built once, e.g. "5 Nos", and written as the item's and the batch row's actual and billed
    // quantity.
    const QString quantity = quantityText(run, row);
    row.item.StockItemName = run.take(row.ITEMNAME);
    row.item.IsDeemedPositive = value.isDeemedPositive;
    row.item.IsAutoNigate = QStringLiteral("No");
    row.item.Rate = value.rate;
    // RATE and UNIT reach the request only through an item line's rate: a ledger row's are refused.
    run.take(row.RATE);
    run.take(row.UNIT);
    row.item.Amount = value.amount;
    row.item.ActualQty = quantity;
    row.item.BilledQty = quantity;
    run.store().SaveInventoryEntry(run.company(), row.item, run.vchId(), row.inEId);

    // Every item line has exactly one allocation, always with id "1" under its inventory entry.
    row.allocation.LedgerName = run.take(row.LEDGER);
    row.allocation.IsDeemedPositive = value.isDeemedPositive;
    row.allocation.LedgerFromItem = QStringLiteral("No");
    row.allocation.RemoveZeroEntries = QStringLiteral("No");
    row.allocation.IsPartyLedger = QStringLiteral("No");
    row.allocation.Amount = value.amount;
    row.allocation.TaxClassificationName = run.take(row.TAXCLASSIFICATION);
    run.store().SaveAccountingAllocation(run.company(), row.allocation, run.vchId(), row.inEId, QStringLiteral("1"));

    row.batch.Amount = value.amount;
    row.batch.ActualQty = quantity;
    row.batch.BilledQty = quantity;
    run.store().SaveBatchAllocation(run.company(), row.batch, run.vchId(), row.inEId, QStringLiteral("1"));

    // The advance comes last because the entry, the allocation and the batch row must all be saved
    // under the same id.
    row.inEId = NextCounter(row.inEId);
}

void refuseQuantityWithoutItem(VoucherRun &run, const InvoiceColumns &row)
{
    if (isNonZero(row.QUANTITY))
        refuseWithNowhereToGo(run, "a quantity", "ITEMNAME");
}

void fillInvoiceLedgerEntry(VoucherRun &run, InvoiceColumns &row, const LineValue &value, bool partyLine)
{
    row.entry.LedgerName = run.take(row.LEDGER);
    row.entry.IsDeemedPositive = value.isDeemedPositive;
    row.entry.LedgerFromItem = QStringLiteral("No");
    row.entry.RemoveZeroEntries = QStringLiteral("No");
    row.entry.IsPartyLedger = partyLine ? QStringLiteral("Yes") : QStringLiteral("No");
    row.entry.Amount = value.amount;
    row.entry.TaxClassificationName = run.take(row.TAXCLASSIFICATION);
    // Kept on the row so cost rows staged under this line can sign their amounts with it.
    row.signPrefix = value.signPrefix;
}

void stageInvoiceBill(VoucherRun &run, BillColumns &row, const QString &ldEId, const QString &biAId,
                      const QString &amount, ZeroBill zero)
{
    fillBill(run, row, amount, zero);
    run.store().SaveBillAllocation(run.company(), row.bill, run.vchId(), ldEId, biAId);
}

void stageNamedCostRow(VoucherRun &run, CostColumns &row, const QString &ldEId, const QString &amount)
{
    // A centre of blanks names nothing the server holds.
    if (!sources::holdsOnlyBlanks(row.COSTCENTRE))
        stageCostRow(run, row, ldEId, amount);
}

void stageOrderLine(VoucherRun &run, OrderDetailColumns &row)
{
    // With only one of the two cells given, no line is staged and iOLId keeps its value.
    if (row.ORDERNOS.isEmpty() || row.ORDERDATES.isEmpty())
        return;
    row.iOLId = NextCounter(row.iOLId);
    row.order.BasicPurchaseOrderNo = run.take(row.ORDERNOS);
    row.order.BasicOrderDate = run.take(row.ORDERDATES);
    run.store().SaveInvoiceOrderList(run.company(), row.order, run.vchId(), row.iOLId);
}

void stageOrderDetails(VoucherRun &run, OrderDetailColumns &row)
{
    if (!row.DELNOTENOS.isEmpty() && !row.DELNOTEDATES.isEmpty()) {
        row.iDNId = NextCounter(row.iDNId);
        row.delNote.BasicShipDeliveryNote = run.take(row.DELNOTENOS);
        row.delNote.BasicShippingDate = run.take(row.DELNOTEDATES);
        run.store().SaveInvoiceDelNotes(run.company(), row.delNote, run.vchId(), row.iDNId);
    }
    stageOrderLine(run, row);
    for (const TextLine &line : textLines) {
        // Only an empty cell is skipped, so a cell of blanks still stages a line.
        const Cell &value = row.*(line.value);
        if (value.isEmpty())
            continue;
        QString &id = row.*(line.id);
        // Advanced before the write, so a counter starting at "1" writes its first line as "2".
        id = NextCounter(id);
        (run.store().*(line.save))(run.company(), run.take(value), run.vchId(), id);
    }
}

QString baseAmount(const Currencies &currencies, const QString &amount)
{
    // Both factors are finite here, yet their product can still overflow, e.g. 1e200 times 1e200.
    const double product = numberOf(amount) * numberOf(currencies.rate);
    if (!std::isfinite(product))
        errors::raise(errOverflow, QStringLiteral("Overflow"));
    // Fifteen significant digits, as a general number shows them, but written out in full.
    double shown = QString::number(product, 'g', 15).toDouble();
    // -0 compares equal to 0, so this stores positive zero.
    if (shown == 0)
        shown = 0; // no "-0"
    return QString::number(shown, 'f', QLocale::FloatingPointShortest);
}

QString ForexAmountText(const Currencies &currencies, const QString &amount, const QString &signPrefix)
{
    QString sign;
    QString magnitude = amount;
    // With an empty prefix the amount is written as given and gets no sign.
    if (!signPrefix.isEmpty()) {
        magnitude = signedAmount(signPrefix, amount);
        // For example, amount "10" with prefix "-" gives "-10". The "-" is moved in front of both
        // currency codes, and baseAmount receives only "10".
        if (magnitude.startsWith(QLatin1Char('-'))) {
            sign = QStringLiteral("-");
            magnitude.remove(0, 1);
        }
    }
    return sign + currencies.voucher + magnitude + QLatin1String(" @ ") + currencies.base + currencies.rate +
           QLatin1Char('/') + currencies.voucher + QLatin1String(" = ") + sign + currencies.base + QLatin1Char(' ') +
           baseAmount(currencies, magnitude);
}

QString ForexRateText(const Currencies &currencies, const QString &rate, const QString &unit)
{
    // The rate line computes its base amount from the rate itself and puts no sign in front.
    return currencies.voucher + rate + QLatin1String(" = ") + currencies.base + QLatin1Char(' ') +
           baseAmount(currencies, rate) + QLatin1Char('/') + unit;
}

} // namespace vouchers
