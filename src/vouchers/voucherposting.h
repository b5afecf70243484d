#pragma once

#include "sources/importtypes.h"

// The posting procedures of the voucher import types: each is the voucher posting run with its type's row
// handler, and returns what the run did.
namespace vouchers {

// "TRANSACTIONS" and "H_TRANSACTIONS": one ledger line per row, with a bill reference.
sources::RunOutcome PostTransaction(const sources::RunContext &run);
// "QUICKTRANSACTIONS": a debit and a credit line per row, with bills and cost centres.
sources::RunOutcome PostQuickTransaction(const sources::RunContext &run);
// "TDSTRANSACTIONS": ledger lines whose bills carry TDS details.
sources::RunOutcome PostTDSTransaction(const sources::RunContext &run);
// "SERVICETAXTRANSACTIONS": ledger lines with service-tax bills.
sources::RunOutcome PostServTaxTransaction(const sources::RunContext &run);
// "ITEM TRANSACTIONS" and "I_TRANSACTIONS": item lines and ledger lines of invoices.
sources::RunOutcome PostItemizedTransaction(const sources::RunContext &run);
// "VATTRANSACTIONS": invoices of item and ledger lines with VAT details, despatch and order details.
sources::RunOutcome PostVATTransaction(const sources::RunContext &run);
// "VATTRANSACTIONSMC": VAT invoices whose amounts are in a foreign currency at an exchange rate.
sources::RunOutcome PostVATTransactionMC(const sources::RunContext &run);
// "COST TRANSACTIONS" and "C_TRANSACTIONS": ledger lines with a bill and cost-centre rows.
sources::RunOutcome PostCostTransaction(const sources::RunContext &run);
// "ORDERS": orders of item and ledger lines with delivery notes, order numbers, terms, consignee and buyer.
sources::RunOutcome PostOrders(const sources::RunContext &run);
// "NOTES": delivery and receipt notes of item and ledger lines, their batches bound to orders.
sources::RunOutcome PostNotes(const sources::RunContext &run);
// "SALE REGISTER", "SALEREGISTER", "V_TRANSACTIONS", "VOUCHERREGISTER" and "VOUCHER REGISTER": one voucher per row,
// its ledger lines in the columns the register's map names.
sources::RunOutcome PostVoucherRegister(const sources::RunContext &run);
// "STTDSTRANSACTIONS": ledger lines with service-tax bills or TDS bills, and cost centres.
sources::RunOutcome PostSTTDSTransaction(const sources::RunContext &run);
// "CRDRNOTES": credit and debit notes, a ledger line and its bill per row, the first line the party's.
sources::RunOutcome PostCrDrNotes(const sources::RunContext &run);
// "STOCKJV": stock journals, items moved into stock and out of it, with their batch rows.
sources::RunOutcome PostStockJV(const sources::RunContext &run);
// "PHYSICALSTOCK": counted quantities of stock items, with a batch row per godown counted.
sources::RunOutcome PostPhysicalStock(const sources::RunContext &run);

// The columns each voucher type reads: the common ones and those of its tables.
sources::TypeColumns costTransactionColumns();
sources::TypeColumns crDrNoteColumns();
sources::TypeColumns itemizedTransactionColumns();
sources::TypeColumns orderColumns();
sources::TypeColumns noteColumns();
sources::TypeColumns physicalStockColumns();
sources::TypeColumns transactionColumns();
sources::TypeColumns quickTransactionColumns();
sources::TypeColumns serviceTaxTransactionColumns();
sources::TypeColumns stockJournalColumns();
sources::TypeColumns serviceTaxTdsTransactionColumns();
sources::TypeColumns tdsTransactionColumns();
sources::TypeColumns vatTransactionColumns();
sources::TypeColumns forexVatTransactionColumns();
sources::TypeColumns voucherRegisterColumns();

// The posting procedure of each voucher type, under the type's first keyword in the import-type table; its other
// keywords post by the same procedure.
inline constexpr sources::PostingHandler voucherHandlers[] = {
    {QLatin1String("TRANSACTIONS"), &PostTransaction, &transactionColumns},
    {QLatin1String("QUICKTRANSACTIONS"), &PostQuickTransaction, &quickTransactionColumns},
    {QLatin1String("TDSTRANSACTIONS"), &PostTDSTransaction, &tdsTransactionColumns},
    {QLatin1String("STTDSTRANSACTIONS"), &PostSTTDSTransaction, &serviceTaxTdsTransactionColumns},
    {QLatin1String("VATTRANSACTIONS"), &PostVATTransaction, &vatTransactionColumns},
    {QLatin1String("VATTRANSACTIONSMC"), &PostVATTransactionMC, &forexVatTransactionColumns},
    {QLatin1String("ORDERS"), &PostOrders, &orderColumns},
    {QLatin1String("NOTES"), &PostNotes, &noteColumns},
    {QLatin1String("PHYSICALSTOCK"), &PostPhysicalStock, &physicalStockColumns},
    {QLatin1String("STOCKJV"), &PostStockJV, &stockJournalColumns},
    {QLatin1String("CRDRNOTES"), &PostCrDrNotes, &crDrNoteColumns},
    {QLatin1String("SERVICETAXTRANSACTIONS"), &PostServTaxTransaction, &serviceTaxTransactionColumns},
    {QLatin1String("ITEM TRANSACTIONS"), &PostItemizedTransaction, &itemizedTransactionColumns},
    {QLatin1String("COST TRANSACTIONS"), &PostCostTransaction, &costTransactionColumns},
    {QLatin1String("SALE REGISTER"), &PostVoucherRegister, &voucherRegisterColumns},
};

} // namespace vouchers
