#pragma once

#include "readers/table.h"

#include <vector>

namespace sources::loading {

// The fields that tell which voucher a record belongs to, and where its line stands in it; -1 for one the source
// lacks.
struct VoucherKeyFields
{
    qsizetype id = -1;
    qsizetype type = -1;
    qsizetype date = -1;
    qsizetype number = -1;
    qsizetype serial = -1;
};

// Whether two records hold the same value in the field. A reader need not give equal values one id, so the values
// are compared where the ids differ.
bool sameValue(const Table &table, qsizetype field, qsizetype a, qsizetype b);

// Whether two records hold the very same voucher type, date and number.
bool sameVoucherCells(const Table &table, const VoucherKeyFields &fields, qsizetype a, qsizetype b);

// Brings each voucher's records together in an order of the table's records sorted in voucher order, for a source
// with an ID field. A voucher is the run's: the records of one ID whose voucher type, date and number differ at
// most in letter case and the blanks around them (voucherCellKey). The sort's exact tie-breaks put such records
// apart when another voucher of the same type, date and number sorts between them. A voucher's records move up to
// where its first record stands, and are put in SrNo order when they stood apart or differ in those cells (the
// sort gives the others in that order already); a record whose ID is blank stays where the sort put it.
void keepVouchersTogether(const Table &table, const VoucherKeyFields &fields, std::vector<qsizetype> &order);

} // namespace sources::loading
