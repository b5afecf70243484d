#pragma once

#include "run/importtypes.h"
#include "tallysim/simulator.h"

#include <QMap>
#include <QString>
#include <QStringList>

// Sheets of one voucher for the walks over every voucher type's columns, built from the type's own tables.
namespace testsupport {

using Cells = QMap<QString, QString>;

// The cells that tell a row's voucher; every row of the voucher carries them.
Cells voucherKeyCells();

// The columns of a sheet of the type: without an ID column, the type, date and number tell the voucher.
QStringList voucherFields(const sources::PostingHandler &posting);

// The first row of a voucher each type sends without a word, its key and serial number among them; and its own
// cells alone, by the type's keyword.
Cells firstVoucherRow(const sources::PostingHandler &posting);
Cells firstLineCells(const QString &keyword);

// A voucher's later row of one kind the type makes (an index into its shapes), or of its key alone (-1).
Cells laterVoucherRow(const sources::PostingHandler &posting, int shape);

// The cells of one kind of later row a type makes (an index into its shapes).
Cells shapeCells(const sources::PostingHandler &posting, int shape);

// A server for the company that holds what these rows name: the ledger Sales and the stock item Widget.
tallysim::Config voucherRowsServer(const QString &company);

// The row's cells in the order of the fields.
QStringList rowOf(const QStringList &fields, const Cells &cells);

} // namespace testsupport
