/*
 * Builds sample voucher rows as field-to-value maps for posting tests: shared key cells, a first
 * row with reference, narration and keyword-specific line cells, and later rows taken from a
 * handler's shapes. rowOf lays a map out along a field list, and voucherRowsServer configures a
 * server for the rows' company.
 */
#include "support/voucherrows.h"

#include "grid/workgrid.h"

using namespace Qt::StringLiterals;

namespace testsupport {

Cells voucherKeyCells()
{
    return {{u"VCHTYPE"_s, u"Journal"_s}, {u"VCHDATE"_s, u"20240401"_s}, {u"VCHNO"_s, u"1"_s}};
}

QStringList voucherFields(const sources::PostingHandler &posting)
{
    // The handler's read columns, minus the id column and with SRNO appended last, are the columns
    // a voucher row fills.
    QStringList fields = posting.columns().read;
    fields.removeAll(sources::IdKey);
    fields.append(u"SRNO"_s);
    return fields;
}

Cells firstLineCells(const QString &keyword)
{
    // Each listed posting keyword gets the line cells it needs; any other keyword falls back to a
    // plain ledger debit.
    if (keyword == u"QUICKTRANSACTIONS"_s)
        return {{u"DRLEDGER"_s, u"Cash"_s}, {u"CRLEDGER"_s, u"Sales"_s}, {u"AMOUNT"_s, u"100"_s}};
    if (keyword == u"VATTRANSACTIONSMC"_s)
        return {{u"LEDGER"_s, u"Cash"_s},
                {u"DEBIT"_s, u"100"_s},
                {u"VCHCURRENCY"_s, u"USD"_s},
                {u"BASECURRENCY"_s, u"INR"_s},
                {u"EXCHANGERATE"_s, u"2"_s}};
    if (keyword == u"PHYSICALSTOCK"_s)
        return {{u"ITEMNAME"_s, u"Widget"_s}, {u"BATCHQUANTITY"_s, u"5"_s}};
    if (keyword == u"STOCKJV"_s)
        return {{u"ITEMNAME"_s, u"Widget"_s}, {u"QUANTITY"_s, u"5"_s}, {u"UNIT"_s, u"Nos"_s},
                {u"RATE"_s, u"2"_s},          {u"AMOUNT"_s, u"10"_s},  {u"DIRECTION"_s, u"IN"_s}};
    return {{u"LEDGER"_s, u"Cash"_s}, {u"DEBIT"_s, u"100"_s}};
}

Cells firstVoucherRow(const sources::PostingHandler &posting)
{
    Cells first = voucherKeyCells();
    first.insert({{u"REFNO"_s, u"R-1"_s}, {u"NARRATION"_s, u"Rent for April"_s}});
    first.insert(firstLineCells(posting.keyword));
    first.insert(u"SRNO"_s, u"1"_s);
    return first;
}

Cells laterVoucherRow(const sources::PostingHandler &posting, int shape)
{
    Cells later = voucherKeyCells();
    later.insert(u"SRNO"_s, u"2"_s);
    // A negative shape leaves the later row with only its key cells and SRNO.
    if (shape >= 0)
        later.insert(shapeCells(posting, shape));
    return later;
}

Cells shapeCells(const sources::PostingHandler &posting, int shape)
{
    Cells cells;
    // shape must be a valid index into the handler's shapes.
    for (const sources::ShapeCell &cell : posting.columns().shapes[std::size_t(shape)].cells)
        cells.insert(QString::fromLatin1(cell.key), QString::fromLatin1(cell.value));
    return cells;
}

tallysim::Config voucherRowsServer(const QString &company)
{
    tallysim::Config config{{company}, company};
    // Sales and Widget are the ledger and item named by firstLineCells.
    config.ledgers = {u"Sales"_s};
    config.stockItems = {u"Widget"_s};
    return config;
}

QStringList rowOf(const QStringList &fields, const Cells &cells)
{
    QStringList row;
    // A field missing from the cells yields an empty text, so the row always has one entry per
    // field.
    for (const QString &field : fields)
        row.append(cells.value(field));
    return row;
}

} // namespace testsupport
