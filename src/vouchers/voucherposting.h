#pragma once

#include "run/importtypes.h"
#include "vouchers/voucherrun.h"

#include <memory>

// The voucher import types. Each is a row handler: its posting procedure is the voucher posting run with a handler
// made for the run, and the columns it reads are that handler's, so that the two never tell different tables.
namespace vouchers {

// Makes a row handler of one voucher import type, fresh for each run.
using HandlerOfType = std::unique_ptr<RowHandler> (*)();

// "TRANSACTIONS" and "H_TRANSACTIONS": one ledger line per row, with a bill reference.
std::unique_ptr<RowHandler> transactionHandler();
// "QUICKTRANSACTIONS": a debit and a credit line per row, with bills and cost centres.
std::unique_ptr<RowHandler> quickTransactionHandler();
// "TDSTRANSACTIONS": ledger lines whose bills carry TDS details.
std::unique_ptr<RowHandler> tdsTransactionHandler();
// "SERVICETAXTRANSACTIONS": ledger lines with service-tax bills.
std::unique_ptr<RowHandler> serviceTaxTransactionHandler();
// "ITEM TRANSACTIONS" and "I_TRANSACTIONS": item lines and ledger lines of invoices.
std::unique_ptr<RowHandler> itemizedTransactionHandler();
// "VATTRANSACTIONS": invoices of item and ledger lines with VAT details, despatch and order details.
std::unique_ptr<RowHandler> vatTransactionHandler();
// "VATTRANSACTIONSMC": VAT invoices whose amounts are in a foreign currency at an exchange rate.
std::unique_ptr<RowHandler> forexVatTransactionHandler();
// "COST TRANSACTIONS" and "C_TRANSACTIONS": ledger lines with a bill and cost-centre rows.
std::unique_ptr<RowHandler> costTransactionHandler();
// "ORDERS": orders of item and ledger lines with delivery notes, order numbers, terms, consignee and buyer.
std::unique_ptr<RowHandler> orderHandler();
// "NOTES": delivery and receipt notes of item and ledger lines, their batches bound to orders.
std::unique_ptr<RowHandler> noteHandler();
// "SALE REGISTER", "SALEREGISTER", "V_TRANSACTIONS", "VOUCHERREGISTER" and "VOUCHER REGISTER": one voucher per row,
// its ledger lines in the columns the register's map names.
std::unique_ptr<RowHandler> voucherRegisterHandler();
// "STTDSTRANSACTIONS": ledger lines with service-tax bills or TDS bills, and cost centres.
std::unique_ptr<RowHandler> serviceTaxTdsTransactionHandler();
// "CRDRNOTES": credit and debit notes, a ledger line and its bill per row, the first line the party's.
std::unique_ptr<RowHandler> crDrNoteHandler();
// "STOCKJV": stock journals, items moved into stock and out of it, with their batch rows.
std::unique_ptr<RowHandler> stockJournalHandler();
// "PHYSICALSTOCK": counted quantities of stock items, with a batch row per godown counted.
std::unique_ptr<RowHandler> physicalStockHandler();

// The posting procedure of the type whose handler handlerOf makes; it returns what the run did.
template <HandlerOfType handlerOf> sources::RunOutcome postVouchers(const sources::RunContext &run)
{
    const std::unique_ptr<RowHandler> handler = handlerOf();
    return PostGridVouchers(run, *handler);
}

// The columns that type reads: the common ones and those of its tables.
template <HandlerOfType handlerOf> sources::TypeColumns voucherColumns()
{
    return columnsOf(*handlerOf());
}

// The posting procedures under their own names.
inline constexpr auto &PostTransaction = postVouchers<transactionHandler>;
inline constexpr auto &PostQuickTransaction = postVouchers<quickTransactionHandler>;
inline constexpr auto &PostTDSTransaction = postVouchers<tdsTransactionHandler>;
inline constexpr auto &PostServTaxTransaction = postVouchers<serviceTaxTransactionHandler>;
inline constexpr auto &PostItemizedTransaction = postVouchers<itemizedTransactionHandler>;
inline constexpr auto &PostVATTransaction = postVouchers<vatTransactionHandler>;
inline constexpr auto &PostVATTransactionMC = postVouchers<forexVatTransactionHandler>;
inline constexpr auto &PostCostTransaction = postVouchers<costTransactionHandler>;
inline constexpr auto &PostOrders = postVouchers<orderHandler>;
inline constexpr auto &PostNotes = postVouchers<noteHandler>;
inline constexpr auto &PostVoucherRegister = postVouchers<voucherRegisterHandler>;
inline constexpr auto &PostSTTDSTransaction = postVouchers<serviceTaxTdsTransactionHandler>;
inline constexpr auto &PostCrDrNotes = postVouchers<crDrNoteHandler>;
inline constexpr auto &PostStockJV = postVouchers<stockJournalHandler>;
inline constexpr auto &PostPhysicalStock = postVouchers<physicalStockHandler>;

// The row of the table below for the type whose handler handlerOf makes.
template <HandlerOfType handlerOf> constexpr sources::PostingHandler handledBy(QLatin1String keyword)
{
    return {.keyword = keyword, .post = &postVouchers<handlerOf>, .columns = &voucherColumns<handlerOf>};
}

// The posting procedure of each voucher type, under the type's first keyword in the import-type table; its other
// keywords post by the same procedure.
inline constexpr sources::PostingHandler voucherHandlers[] = {
    handledBy<transactionHandler>(QLatin1String("TRANSACTIONS")),
    handledBy<quickTransactionHandler>(QLatin1String("QUICKTRANSACTIONS")),
    handledBy<tdsTransactionHandler>(QLatin1String("TDSTRANSACTIONS")),
    handledBy<serviceTaxTdsTransactionHandler>(QLatin1String("STTDSTRANSACTIONS")),
    handledBy<vatTransactionHandler>(QLatin1String("VATTRANSACTIONS")),
    handledBy<forexVatTransactionHandler>(QLatin1String("VATTRANSACTIONSMC")),
    handledBy<orderHandler>(QLatin1String("ORDERS")),
    handledBy<noteHandler>(QLatin1String("NOTES")),
    handledBy<physicalStockHandler>(QLatin1String("PHYSICALSTOCK")),
    handledBy<stockJournalHandler>(QLatin1String("STOCKJV")),
    handledBy<crDrNoteHandler>(QLatin1String("CRDRNOTES")),
    handledBy<serviceTaxTransactionHandler>(QLatin1String("SERVICETAXTRANSACTIONS")),
    handledBy<itemizedTransactionHandler>(QLatin1String("ITEM TRANSACTIONS")),
    handledBy<costTransactionHandler>(QLatin1String("COST TRANSACTIONS")),
    handledBy<voucherRegisterHandler>(QLatin1String("SALE REGISTER")),
};

} // namespace vouchers
