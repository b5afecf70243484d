#include "support/headlesswindow.h"
#include "support/numbercases.h"
#include "support/simulatedserver.h"
#include "support/testbed.h"
#include "support/voucherrows.h"
#include "vouchers/voucherposting.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString company = QStringLiteral("Pelko Traders");

// The cells a number column needs beside it on its row to be read at all: a tax amount goes with a service-tax bill
// (whose ledger a VAT invoice names as SERVICETAXON, the others as SERVICETAXLEDGER), a TDS rate with a TDS bill, a
// batch's amount with its batch. Cells in columns the type does not read stay out of the sheet.
QMap<QString, QString> cellsBeside(const QString &key, const QStringList &read)
{
    const QMap<QString, QString> bill{
        {u"ADJMETHOD"_s, u"New Ref"_s}, {u"ADJNAME"_s, u"INV-9"_s}, {u"ADJAMOUNT"_s, u"100"_s}};
    QMap<QString, QString> cells;
    if (key == u"SERVICETAX"_s || key == u"CESS"_s || key == u"SECCESS"_s) {
        cells = bill;
        cells.insert(u"ASSESSABLEAMT"_s, u"100"_s);
        cells.insert(read.contains(u"SERVICETAXON"_s) ? u"SERVICETAXON"_s : u"SERVICETAXLEDGER"_s, u"Service Tax"_s);
    } else if (key == u"TDSRATE"_s) {
        cells = bill;
        cells.insert(u"TDSLEDGER"_s, u"TDS"_s);
    } else if (key == u"BATCHAMOUNT"_s) {
        cells = {{u"GODOWNNAME"_s, u"Main Location"_s}, {u"BATCHQUANTITY"_s, u"5"_s}};
    }
    return cells;
}

// Every number column of a voucher type that goes out in a unit a column of its row names, and what the request holds
// for it (testsupport::UnitColumn). A rate goes per its unit; a batch quantity goes as its number with three decimals
// whatever its cell, and its unit after it.
const testsupport::UnitColumn unitColumns[] = {
    {"VATTRANSACTIONS", "QUANTITY", "UNIT", ">7 Nos<", ">7000.000 Nos<"},
    {"VATTRANSACTIONS", "RATE", "UNIT", ">7/Nos<", ">7000.000/Nos<"},
    {"VATTRANSACTIONSMC", "QUANTITY", "UNIT", ">7 Nos<", ">7000.000 Nos<"},
    // The item row gives no currencies or exchange rate of its own.
    {"VATTRANSACTIONSMC", "RATE", "UNIT", ">7 =  0/Nos<", ">7000.000 =  0/Nos<"},
    {"ORDERS", "QUANTITY", "UNIT", ">7 Nos<", ">7000.000 Nos<"},
    {"ORDERS", "RATE", "UNIT", ">7/Nos<", ">7000.000/Nos<"},
    {"NOTES", "QUANTITY", "UNIT", ">7 Nos<", ">7000.000 Nos<"},
    {"NOTES", "RATE", "UNIT", ">7/Nos<", ">7000.000/Nos<"},
    {"PHYSICALSTOCK", "BATCHQUANTITY", "BATCHUNIT", ">7.000 Nos<", ">7000.000 Nos<"},
    {"STOCKJV", "QUANTITY", "UNIT", ">7 Nos<", ">7000.000 Nos<"},
    {"STOCKJV", "RATE", "UNIT", ">7/Nos<", ">7000.000/Nos<"},
    {"STOCKJV", "BATCHQUANTITY", "BATCHUNIT", ">7.000 Nos<", ">7000.000 Nos<"},
    {"ITEM TRANSACTIONS", "QUANTITY", "UNIT", ">7 Nos<", ">7000.000 Nos<"},
    {"ITEM TRANSACTIONS", "RATE", "UNIT", ">7/Nos<", ">7000.000/Nos<"},
};

} // namespace

// Every number column of every voucher type, walked from the type's own tables, on each row that reads it, with number
// texts a sheet may hold: the voucher goes out holding the number the text shows, in a form the server reads as that
// number, or it is kept from the server with its row naming the column. A text is never sent as another number: not a
// small one as 0, not one with a word after it as the number alone, not an exponent or a number with blanks inside as
// it stands. A whole number must go out, so that a row that does not reach the request for some other reason fails the
// walk instead of passing for a refusal of the number. A lone dash, whatever its sign character and blanks, does byte
// for byte what "0" does, and a rate's "%" alone what an empty cell does. A number column added to a type's tables is
// walked here without a line of test more.
class TestNumberTexts final : public testsupport::TestBed<testsupport::HeadlessWindow>
{
    Q_OBJECT

private slots:
    void init() { startPostingBed(testsupport::voucherRowsServer(company)); }
    void cleanup() { stopBed(); }

    void numberText_data()
    {
        // A register posts each row alone, its amounts in the columns its map names (testvoucherregisters).
        const auto isRegister = [](const QString &keyword) { return keyword == u"SALE REGISTER"_s; };
        for (const sources::PostingHandler &handler : vouchers::voucherHandlers) {
            if (!isRegister(handler.keyword))
                QVERIFY2(!handler.columns().numbers.isEmpty(), handler.keyword.data());
        }
        testsupport::addNumberTextRows(
            vouchers::voucherHandlers,
            [](const QString &keyword, const QString &key) {
                return testsupport::firstLineCells(keyword).contains(key);
            },
            isRegister);
    }
    void numberText()
    {
        QFETCH(int, handler);
        QFETCH(int, shape);
        QFETCH(QString, key);
        QFETCH(int, textCase);
        const sources::PostingHandler &posting = vouchers::voucherHandlers[handler];
        const testsupport::NumberCase number =
            testsupport::numberCases(posting.columns().numbers.value(key)).at(textCase);

        const QStringList fields = testsupport::voucherFields(posting);
        QList<testsupport::Cells> rows{testsupport::firstVoucherRow(posting)};
        if (shape >= 0)
            rows.append(testsupport::laterVoucherRow(posting, shape));
        rows.last().insert(cellsBeside(key, fields));
        testsupport::checkNumberCase(
            number, key,
            [&](const QString &text) {
                rows.last().insert(key, text);
                return testsupport::postRows(*m_window, *m_prompter, *m_server, posting, fields, rows);
            },
            [this] {
                cleanup();
                init();
            });
    }

    // A unit the cell of such a column names beside its number, on each row of its type that reads it, must be the
    // one its row gives, letter case aside, and goes out once, as the row spells it; another keeps the voucher from
    // the server. The written table is compared with the types' own, so that a column that gains or loses its unit
    // column, or moves to another, fails here.
    void unitOfNumber_data()
    {
        testsupport::addUnitRows(vouchers::voucherHandlers, unitColumns,
                                 [](const QString &keyword, const QString &key) {
                                     return testsupport::firstLineCells(keyword).contains(key);
                                 });
    }
    void unitOfNumber()
    {
        QFETCH(int, handler);
        QFETCH(int, shape);
        QFETCH(int, column);
        QFETCH(int, textCase);
        const sources::PostingHandler &posting = vouchers::voucherHandlers[handler];
        const testsupport::UnitColumn &unit = unitColumns[column];
        const testsupport::UnitText text = testsupport::unitTexts().at(textCase);

        const QStringList fields = testsupport::voucherFields(posting);
        QList<testsupport::Cells> rows{testsupport::firstVoucherRow(posting)};
        if (shape >= 0)
            rows.append(testsupport::laterVoucherRow(posting, shape));
        rows.last().insert(QLatin1String(unit.unitKey), u"Nos"_s);
        rows.last().insert(QLatin1String(unit.key), text.text);
        testsupport::postUnitCase(*m_window, *m_prompter, *m_server, posting, fields, rows, unit, text);
    }
};

QTEST_GUILESS_MAIN(TestNumberTexts)
#include "testnumbertexts.moc"
