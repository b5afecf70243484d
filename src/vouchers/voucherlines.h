#pragma once

#include "staging/stagingrecords.h"
#include "vouchers/voucherrun.h"

#include <QString>

// The lines most voucher import types stage alike: ledger entries with their bill and cost-centre rows. A type's
// state takes these as bases, so that its column tables can name their members.
namespace vouchers {

// The header of a voucher made of ledger lines: it moves cash, and is no invoice whatever its type.
inline constexpr FixedValue<staging::VoucherRec> cashFlowHeader[] = {
    {&staging::VoucherRec::HasCashFlow, "Yes"},
    {&staging::VoucherRec::IsInvoice, "No"},
};

// The kinds of row the voucher types make below a voucher's first row, each by cells that post as they stand: a
// ledger line, an item line, and the bill, cost-centre and batch rows that continue a line without starting one.
inline constexpr sources::ShapeCell ledgerRowCells[] = {{"LEDGER", "Sales"}, {"CREDIT", "100"}};
inline constexpr sources::ShapeCell itemRowCells[] = {{"ITEMNAME", "Widget"}, {"QUANTITY", "5"},   {"UNIT", "Nos"},
                                                      {"RATE", "20"},         {"LEDGER", "Sales"}, {"CREDIT", "100"}};
inline constexpr sources::ShapeCell billRowCells[] = {
    {"ADJMETHOD", "New Ref"}, {"ADJNAME", "INV-2"}, {"ADJAMOUNT", "100"}};
inline constexpr sources::ShapeCell costRowCells[] = {
    {"COSTCATEGORY", "Primary Cost Category"}, {"COSTCENTRE", "Main"}, {"COSTAMOUNT", "100"}};
inline constexpr sources::RowShape ledgerRow{"a ledger row", ledgerRowCells};
inline constexpr sources::RowShape itemRow{"an item row", itemRowCells};
inline constexpr sources::RowShape billRow{"a bill row", billRowCells};
inline constexpr sources::RowShape costRow{"a cost-centre row", costRowCells};
// Where a bill or cost centre needs its ledger on its own row.
inline constexpr sources::ShapeCell ledgerBillRowCells[] = {
    {"LEDGER", "Sales"}, {"CREDIT", "100"}, {"ADJMETHOD", "New Ref"}, {"ADJNAME", "INV-2"}, {"ADJAMOUNT", "100"}};
inline constexpr sources::ShapeCell ledgerCostRowCells[] = {{"LEDGER", "Sales"},
                                                            {"CREDIT", "100"},
                                                            {"COSTCATEGORY", "Primary Cost Category"},
                                                            {"COSTCENTRE", "Main"},
                                                            {"COSTAMOUNT", "100"}};
inline constexpr sources::RowShape ledgerBillRow{"a ledger row with a bill", ledgerBillRowCells};
inline constexpr sources::RowShape ledgerCostRow{"a ledger row with a cost centre", ledgerCostRowCells};
inline constexpr sources::RowShape ledgerAndBillRows[] = {ledgerRow, billRow};
inline constexpr sources::RowShape ledgerBillAndCostRows[] = {ledgerRow, billRow, costRow};
inline constexpr sources::RowShape invoiceRows[] = {ledgerRow, itemRow, billRow, costRow};
inline constexpr sources::RowShape orderRows[] = {ledgerRow, itemRow, ledgerBillRow, ledgerCostRow};
inline constexpr sources::RowShape forexInvoiceRows[] = {ledgerRow, itemRow, ledgerBillRow, costRow};
inline constexpr sources::RowShape costTransactionRows[] = {ledgerRow, ledgerBillRow, costRow};

// LINENARRATION is a ledger line's own: the bill or cost-centre row under the line may give it again.
inline constexpr const char *lineNarrationOwn[] = {"LINENARRATION"};

struct LedgerColumns
{
    Cell LEDGER;
    Cell DEBIT;
    Cell CREDIT;
    QString ldEId;      // the ledger entry id of the voucher
    QString signPrefix; // of the ledger line staged last
    staging::LedgerEntryRec entry;
};

struct BillColumns
{
    Cell ADJMETHOD;
    Cell ADJNAME;
    Cell ADJDATE;
    Cell ADJAMOUNT;
    staging::BillAllocationRec bill;
};

struct CostColumns
{
    Cell COSTCATEGORY;
    Cell COSTCENTRE;
    Cell COSTAMOUNT;
    QString cAId; // the cost-row id, counted over the whole voucher
    staging::CategoryAllocationRec cost;
};

// A service-tax bill's values: the assessable amount, the tax and its two cesses.
struct ServiceTaxColumns
{
    Cell SERVICETAXLEDGER;
    Cell ASSESSABLEAMT;
    Cell SERVICETAX;
    Cell CESS;
    Cell SECCESS;
    staging::TaxBillAllocationRec taxBill;
};

// A bill's TDS deduction: the TDS ledger and a special rate of deduction.
struct TdsColumns
{
    Cell TDSLEDGER;
    Cell TDSRATE;
    Cell ISSPECIALRATE;
};

// Whether a row of an item import type is an item line (InventoryRow) rather than a ledger line (LedgerRow): its
// ITEMNAME holds more than blanks (sources::holdsOnlyBlanks): an item name of no-break spaces names no item.
bool isInventoryRow(const QString &itemName);

// Takes the row's DEBIT or CREDIT, whichever DebitCreditRule makes the amount of the line.
void takeLineAmount(VoucherRun &run, const LedgerColumns &line);
// A row without a ledger line may give its amount again as that of its bill or cost row, which takes it.
void takeAmountGivenTo(VoucherRun &run, const LedgerColumns &row, const QString &amount);
// Fills a ledger line of the row's LEDGER, DEBIT and CREDIT by DebitCreditRule; the voucher's first line (entry
// id 1) is its party line. Keeps the line's sign prefix.
void fillLedgerLine(VoucherRun &run, LedgerColumns &line);

// Whether a bill row reaches the server: one under a ledger entry only with an amount other than 0, one in the
// full ledger list always.
enum class ZeroBill
{
    LeftOut,
    Sent,
};
bool billReachesServer(const QString &amount, ZeroBill zero);

// A line's rate of tax, taken only when it reaches the server: above 0, its "%" signs aside (a line states no rate
// of 0 or below).
const QString &takeRate(VoucherRun &run, const Cell &rate);

// Fills the row's bill of ADJNAME, of ADJMETHOD and the credit period ADJDATE, at that amount. Its cells are taken
// only when the bill reaches the server, so that a name or date given for a bill of no amount, which the voucher
// leaves out, keeps the voucher back rather than vanish.
void fillBill(VoucherRun &run, BillColumns &row, const QString &amount, ZeroBill zero);

// The bill amount under the line's sign: ADJAMOUNT formatted once more, negated on a debit line.
QString signedBillAmount(VoucherRun &run, const LedgerColumns &line, const BillColumns &bill);

// A service-tax bill of ADJNAME under the ledger entry with that id, at the tax rate given, each amount under the
// line's sign prefix.
void stageServiceTaxBill(VoucherRun &run, const BillColumns &bill, ServiceTaxColumns &tax, const QString &ldEId,
                         const QString &tBiAId, const Cell &rate, const QString &signPrefix);

// The TDS fields of a bill: the row's TDS ledger, rate and special-rate flag; a special rate ("Yes", exactly)
// deducts under section 197.
void fillTdsDeduction(VoucherRun &run, staging::BillAllocationRec &bill, const TdsColumns &tds, bool reachesServer);

// Whether the row's DEBIT or CREDIT holds an amount other than 0.
bool givesAmount(const LedgerColumns &row);
// Whether the row names a cost centre (more than blanks) of an amount other than 0: a row without a ledger that
// adds such a cost row to the line above gives its amount to it.
bool costRowTakesAmount(const CostColumns &cost);

// Keep the voucher from the server for a row whose part (an amount, a bill, a cost centre) has no ledger line to
// go under, so that it would be left out of the voucher: "row N gives a bill but no ledger line stands above it
// in its voucher" when the voucher has no line yet, "... but no LEDGER, and a row without one adds only ..." when
// the type continues the line above with other parts only, "... to a ledger line of no amount, which the voucher
// leaves out" when the line it belongs to is left out.
void refuseWithoutLineAbove(VoucherRun &run, const char *part);
void refuseWithoutLedger(VoucherRun &run, const char *part, const char *continuation);
void refuseUnderLineOfNoAmount(VoucherRun &run, const char *part);
// The same for a row whose amount or quantity would reach no line, or a line that names nothing the server holds:
// "row N gives an amount but no LEDGER for it to go to".
void refuseWithNowhereToGo(VoucherRun &run, const char *part, const char *column);

// For a type that stages a ledger line for every row, LEDGER empty or not: a line without a ledger would carry an
// amount other than 0 to no ledger, and keeps the voucher from the server.
void refuseLineWithoutLedger(VoucherRun &run, const LedgerColumns &row);
// A row without a ledger of a type that adds only its cost centre to the line above: refuses the voucher, and says
// so, when the row gives a bill; an amount, which only a cost centre of an amount of its own takes; or a cost
// centre while no line stands above it.
bool refusedCostContinuation(VoucherRun &run, const LedgerColumns &line, const BillColumns &bill,
                             const CostColumns &cost, bool lineAbove);

// A cost-centre row of the ledger entry with that id, when the row names a cost centre (compared exactly: a
// centre of blanks is one); the category defaults to "Primary Cost Category", and that default stands until the
// column is read again.
void stageCostRow(VoucherRun &run, CostColumns &cost, const QString &ldEId, const QString &amount);

} // namespace vouchers
