/*
 * Fills the staging records of a voucher's ledger lines, bills, service-tax bills, TDS fields and
 * cost-centre rows from a row's cells through a VoucherRun, and refuses rows whose parts have
 * nowhere to go. fillLedgerLine keeps the line's sign prefix on its LedgerColumns, and the bill
 * and tax rows under that line are signed with it, so a line must be filled before its child rows.
 * The staging functions save to run.store() under run.company() and run.vchId(), keyed by the
 * ledger entry id and row id the caller passes. The refuse helpers only word a message for
 * run.refuseRow; refusedCostContinuation returns true when it refused.
 */
#include "vouchers/voucherlines.h"

#include "grid/gridtext.h"
#include "staging/amounttext.h"
#include "staging/stagingstore.h"
#include "vouchers/voucherconstants.h"
#include "vouchers/voucherrun.h"

namespace vouchers {

namespace {

// Written over each service-tax bill by assignFixedValues after the row's own values, so these
// fields never come from the row; the empty ones are cleared.
constexpr FixedValue<staging::TaxBillAllocationRec> serviceTaxBillValues[] = {
    {&staging::TaxBillAllocationRec::IsInputAvail, "No"},
    {&staging::TaxBillAllocationRec::IsPureAgentBill, "No"},
    {&staging::TaxBillAllocationRec::TDSSurcharge, "2"},
    {&staging::TaxBillAllocationRec::TDSAddlSurcharge, ""},
    {&staging::TaxBillAllocationRec::STSecondaryCessRate, "1"},
    {&staging::TaxBillAllocationRec::ExpenseAmount, ""},
    {&staging::TaxBillAllocationRec::AbatementAmount, ""},
    {&staging::TaxBillAllocationRec::AbatementNotificationNo, ""},
};

} // namespace

bool isInventoryRow(const QString &itemName)
{
    return !sources::holdsOnlyBlanks(itemName);
}

void takeLineAmount(VoucherRun &run, const LedgerColumns &line)
{
    // Picks the same cell DebitCreditRule treats as the amount: DEBIT only when its number is not
    // 0. For example, DEBIT "0.000" and CREDIT "50.000" takes CREDIT.
    run.take(isNonZero(line.DEBIT) ? line.DEBIT : line.CREDIT);
}

void takeAmountGivenTo(VoucherRun &run, const LedgerColumns &row, const QString &amount)
{
    run.takeIfSameAmount(isNonZero(row.DEBIT) ? row.DEBIT : row.CREDIT, amount);
}

void fillLedgerLine(VoucherRun &run, LedgerColumns &line)
{
    // For example, DEBIT "123.500" gives Amount "-123.5", IsDeemedPositive "Yes" and prefix "-"; a
    // DEBIT of 0 leaves CREDIT's text as the amount, unsigned.
    const DebitCredit sign = DebitCreditRule(line.DEBIT, line.CREDIT);
    takeLineAmount(run, line);
    line.entry.LedgerName = run.take(line.LEDGER);
    line.entry.LedgerFromItem = QStringLiteral("No");
    line.entry.RemoveZeroEntries = QStringLiteral("No");
    // Only an entry id of exactly "1" marks the party line; "01" or " 1" do not.
    line.entry.IsPartyLedger = line.ldEId == QLatin1String("1") ? QStringLiteral("Yes") : QStringLiteral("No");
    line.entry.Amount = sign.amount;
    line.entry.IsDeemedPositive = sign.isDeemedPositive;
    // Kept so that signedBillAmount and the service-tax bill can sign the rows under this line the
    // same way.
    line.signPrefix = sign.signPrefix;
}

bool billReachesServer(const QString &amount, ZeroBill zero)
{
    // The request builder's own test, which reads an amount in two currencies too.
    return zero == ZeroBill::Sent || !staging::isZeroAmount(amount);
}

const QString &takeRate(VoucherRun &run, const Cell &rate)
{
    // The "%" signs are removed from a copy only for the test; the cell itself is what gets taken.
    // "12.5%" tests as 12.5 and is taken; "0%" or "-3%" is not.
    return run.takeIf(staging::leadingNumberIsPositive(QString(rate).remove(QLatin1Char('%'))), rate);
}

void fillBill(VoucherRun &run, BillColumns &row, const QString &amount, ZeroBill zero)
{
    // Tested once so that all three cells follow the same decision; the amount is written whether
    // or not the bill is sent.
    const bool sent = billReachesServer(amount, zero);
    row.bill.Name = run.takeIf(sent, row.ADJNAME);
    row.bill.BillCreditPeriod = run.takeIf(sent, row.ADJDATE);
    row.bill.BillType = run.takeIf(sent, row.ADJMETHOD);
    row.bill.Amount = amount;
}

QString signedBillAmount(VoucherRun &run, const LedgerColumns &line, const BillColumns &bill)
{
    // With prefix "-", ADJAMOUNT "100.000" gives "-100.000" and "-100.000" gives "100.000"; with
    // no prefix it stays as written.
    return signedAmount(line.signPrefix, run.take(bill.ADJAMOUNT));
}

void stageServiceTaxBill(VoucherRun &run, const BillColumns &bill, ServiceTaxColumns &tax, const QString &ldEId,
                         const QString &tBiAId, const Cell &rate, const QString &signPrefix)
{
    staging::TaxBillAllocationRec &taxBill = tax.taxBill;
    taxBill.Name = run.take(bill.ADJNAME);
    taxBill.BillType = run.take(bill.ADJMETHOD);
    taxBill.TDSTaxRate = run.take(rate);
    // Every amount of the tax bill uses the same prefix, so a debit line's bill and its tax, cess
    // and assessable amounts all turn negative together.
    taxBill.Amount = signedAmount(signPrefix, run.take(bill.ADJAMOUNT));
    taxBill.SurchargeAmount = signedAmount(signPrefix, run.take(tax.SERVICETAX));
    taxBill.AddlSurchargeAmount = signedAmount(signPrefix, run.take(tax.CESS));
    taxBill.STSecondaryCessAmount = signedAmount(signPrefix, run.take(tax.SECCESS));
    taxBill.AssessableAmount = signedAmount(signPrefix, run.take(tax.ASSESSABLEAMT));
    assignFixedValues(taxBill, std::span<const FixedValue<staging::TaxBillAllocationRec>>(serviceTaxBillValues));
    run.store().SaveTaxBillAllocation(run.company(), taxBill, run.vchId(), ldEId, tBiAId);
}

void fillTdsDeduction(VoucherRun &run, staging::BillAllocationRec &bill, const TdsColumns &tds, bool reachesServer)
{
    bill.TDSLedgerNC = run.takeIf(reachesServer, tds.TDSLEDGER);
    bill.TDSDeducteeSpecialRate = run.takeIf(reachesServer, tds.TDSRATE);
    bill.TDSDeducteeIsSpecialRate = run.takeIf(reachesServer, tds.ISSPECIALRATE);
    // Set whether or not the bill reaches the server, and cleared for any other text, so it never
    // keeps an earlier row's value.
    bill.TDSDeducteeSectionNumber = tds.ISSPECIALRATE == QLatin1String("Yes") ? QStringLiteral("197") : QString();
}

bool givesAmount(const LedgerColumns &row)
{
    return isNonZero(row.DEBIT) || isNonZero(row.CREDIT);
}

bool costRowTakesAmount(const CostColumns &cost)
{
    // A centre of only blanks, or an amount of 0, takes no amount.
    return !sources::holdsOnlyBlanks(cost.COSTCENTRE) && isNonZero(cost.COSTAMOUNT);
}

void refuseWithoutLineAbove(VoucherRun &run, const char *part)
{
    run.refuseRow(
        QStringLiteral("gives %1 but no ledger line stands above it in its voucher").arg(QLatin1String(part)));
}

void refuseWithoutLedger(VoucherRun &run, const char *part, const char *continuation)
{
    run.refuseRow(QStringLiteral("gives %1 but no LEDGER, and a row without one adds only %2")
                      .arg(QLatin1String(part), QLatin1String(continuation)));
}

void refuseUnderLineOfNoAmount(VoucherRun &run, const char *part)
{
    run.refuseRow(QStringLiteral("gives %1 to a ledger line of no amount, which the voucher leaves out")
                      .arg(QLatin1String(part)));
}

void refuseWithNowhereToGo(VoucherRun &run, const char *part, const char *column)
{
    run.refuseRow(QStringLiteral("gives %1 but no %2 for it to go to").arg(QLatin1String(part), QLatin1String(column)));
}

void refuseLineWithoutLedger(VoucherRun &run, const LedgerColumns &row)
{
    if (row.LEDGER.isEmpty() && givesAmount(row))
        refuseWithNowhereToGo(run, "an amount", "LEDGER");
}

bool refusedCostContinuation(VoucherRun &run, const LedgerColumns &line, const BillColumns &bill,
                             const CostColumns &cost, bool lineAbove)
{
    // The checks run in this order and only the first that fails refuses, so a row giving both a
    // bill and an amount reports only the bill.
    constexpr char costOnly[] = "its cost centre to the line above";
    if (!sources::holdsOnlyBlanks(bill.ADJNAME))
        refuseWithoutLedger(run, "a bill", costOnly);
    else if (givesAmount(line) && !costRowTakesAmount(cost))
        refuseWithoutLedger(run, "an amount", costOnly);
    else if (!lineAbove && !sources::holdsOnlyBlanks(cost.COSTCENTRE))
        refuseWithoutLineAbove(run, "a cost centre");
    else {
        // Nothing refused: COSTAMOUNT is handed over so the line's amount can be taken as given
        // again, and false tells the caller to go on.
        takeAmountGivenTo(run, line, cost.COSTAMOUNT);
        return false;
    }
    return true;
}

void stageCostRow(VoucherRun &run, CostColumns &cost, const QString &ldEId, const QString &amount)
{
    // The default is written back into the cell, and comes before the empty-centre return, so a
    // row without a centre still gets it.
    if (sources::holdsOnlyBlanks(cost.COSTCATEGORY))
        cost.COSTCATEGORY = QString::fromLatin1(primaryCostCategory);
    if (cost.COSTCENTRE.isEmpty())
        return;
    // The id advances before saving, so a counter at "3" stages this row as "4"; NextCounter
    // raises on an empty counter, so cAId must already hold a number.
    cost.cAId = NextCounter(cost.cAId);
    cost.cost.Category = run.take(cost.COSTCATEGORY);
    cost.cost.Name = run.take(cost.COSTCENTRE);
    // COSTAMOUNT is only taken; the staged amount is the caller's, which may already carry the
    // line's sign.
    run.take(cost.COSTAMOUNT);
    cost.cost.Amount = amount;
    run.store().SaveCategoryAllocations(run.company(), cost.cost, run.vchId(), ldEId, cost.cAId);
}

} // namespace vouchers
