#include "sources/voucherorder.h"

#include "grid/gridtext.h"
#include "readers/readwatch.h"

#include <QHash>

#include <algorithm>
#include <array>

namespace sources::loading {

namespace {

// Consecutive places of the order, [begin, end).
struct Stretch
{
    size_t begin = 0;
    size_t end = 0;
};

// Whether two records hold the same value ids in each field that tells their voucher.
bool sameVoucherIds(const Table &table, const VoucherKeyFields &fields, qsizetype a, qsizetype b)
{
    return std::ranges::all_of(std::array{fields.id, fields.type, fields.date, fields.number},
                               [&](qsizetype field) { return table.id(a, field) == table.id(b, field); });
}

// The voucher a record of an ID belongs to, as the run tells it: the ID's grid text as it stands, and the voucher
// type's, date's and number's in the form voucherCellKey gives.
QString voucherOfRecord(const Table &table, const VoucherKeyFields &fields, qsizetype row)
{
    const QChar separator(u'\x1f');
    return gridText(table.at(row, fields.id)) + separator + voucherCellKey(gridText(table.at(row, fields.type))) +
           separator + voucherCellKey(gridText(table.at(row, fields.date))) + separator +
           voucherCellKey(gridText(table.at(row, fields.number)));
}

// The order in stretches of records that hold the very same ID, type, date and number.
std::vector<Stretch> stretchesOfOrder(const Table &table, const VoucherKeyFields &fields,
                                      const std::vector<qsizetype> &order)
{
    std::vector<Stretch> stretches;
    for (size_t at = 0; at < order.size(); ++at) {
        betweenRecords();
        if (at > 0 && sameVoucherIds(table, fields, order[at - 1], order[at]))
            stretches.back().end = at + 1;
        else
            stretches.push_back({at, at + 1});
    }
    return stretches;
}

// The vouchers whose records may stand apart: those of an ID that stands in two stretches or more.
struct VoucherStretches
{
    // The stretches of each such voucher, in the order they come.
    std::vector<std::vector<size_t>> ofVoucher;
    // The voucher of each stretch, by its place in ofVoucher; -1 for a stretch of no such voucher.
    std::vector<qsizetype> voucherOf;
    // Whether a voucher stands in two stretches or more, so that the order changes.
    bool joins = false;
};

VoucherStretches vouchersOfStretches(const Table &table, const VoucherKeyFields &fields,
                                     const std::vector<qsizetype> &order, const std::vector<Stretch> &stretches)
{
    std::vector<QString> idOfStretch;
    idOfStretch.reserve(stretches.size());
    QHash<QString, int> stretchesOfId;
    for (const Stretch &stretch : stretches) {
        idOfStretch.push_back(gridText(table.at(order[stretch.begin], fields.id)));
        if (!holdsOnlyBlanks(idOfStretch.back()))
            ++stretchesOfId[idOfStretch.back()];
    }

    // A voucher's text is made only for the stretches of such an ID, which few IDs are.
    VoucherStretches vouchers;
    vouchers.voucherOf.assign(stretches.size(), -1);
    QHash<QString, qsizetype> voucherOfText;
    for (size_t s = 0; s < stretches.size(); ++s) {
        if (holdsOnlyBlanks(idOfStretch[s]) || stretchesOfId.value(idOfStretch[s]) < 2)
            continue;
        const QString text = voucherOfRecord(table, fields, order[stretches[s].begin]);
        auto voucher = voucherOfText.constFind(text);
        if (voucher == voucherOfText.cend()) {
            voucher = voucherOfText.insert(text, qsizetype(vouchers.ofVoucher.size()));
            vouchers.ofVoucher.emplace_back();
        }
        std::vector<size_t> &own = vouchers.ofVoucher[size_t(*voucher)];
        own.push_back(s);
        vouchers.voucherOf[s] = *voucher;
        vouchers.joins = vouchers.joins || own.size() > 1;
    }
    return vouchers;
}

// Whether the sort gave a voucher's records in SrNo order: its stretches stood together and alike in type, date and
// number.
bool inSerialOrder(const Table &table, const VoucherKeyFields &fields, const std::vector<qsizetype> &order,
                   const std::vector<Stretch> &stretches, const std::vector<size_t> &own)
{
    for (size_t k = 1; k < own.size(); ++k) {
        const size_t previous = own[k - 1];
        if (own[k] != previous + 1 ||
            !sameVoucherCells(table, fields, order[stretches[previous].end - 1], order[stretches[own[k]].begin]))
            return false;
    }
    return true;
}

// The order with each voucher's records where its first stretch stands, every other stretch where it stands.
std::vector<qsizetype> vouchersTogether(const Table &table, const VoucherKeyFields &fields,
                                        const std::vector<qsizetype> &order, const std::vector<Stretch> &stretches,
                                        const VoucherStretches &vouchers)
{
    std::vector<qsizetype> together;
    together.reserve(order.size());
    const auto append = [&](const Stretch &stretch) {
        together.insert(together.end(), order.begin() + std::ptrdiff_t(stretch.begin),
                        order.begin() + std::ptrdiff_t(stretch.end));
    };
    for (size_t s = 0; s < stretches.size(); ++s) {
        betweenRecords();
        if (vouchers.voucherOf[s] < 0) {
            append(stretches[s]);
            continue;
        }
        const std::vector<size_t> &own = vouchers.ofVoucher[size_t(vouchers.voucherOf[s])];
        if (own.front() != s)
            continue;
        const auto begin = together.end() - together.begin();
        for (const size_t part : own)
            append(stretches[part]);
        if (!inSerialOrder(table, fields, order, stretches, own)) {
            std::stable_sort(together.begin() + begin, together.end(), [&](qsizetype a, qsizetype b) {
                return compareForOrder(table.at(a, fields.serial), table.at(b, fields.serial)) < 0;
            });
        }
    }
    return together;
}

} // namespace

bool sameValue(const Table &table, qsizetype field, qsizetype a, qsizetype b)
{
    const Table::ValueId first = table.id(a, field);
    const Table::ValueId second = table.id(b, field);
    return first == second || table.value(first) == table.value(second);
}

bool sameVoucherCells(const Table &table, const VoucherKeyFields &fields, qsizetype a, qsizetype b)
{
    return sameValue(table, fields.type, a, b) && sameValue(table, fields.date, a, b) &&
           sameValue(table, fields.number, a, b);
}

void keepVouchersTogether(const Table &table, const VoucherKeyFields &fields, std::vector<qsizetype> &order)
{
    const std::vector<Stretch> stretches = stretchesOfOrder(table, fields, order);
    const VoucherStretches vouchers = vouchersOfStretches(table, fields, order, stretches);
    if (vouchers.joins)
        order = vouchersTogether(table, fields, order, stretches, vouchers);
}

} // namespace sources::loading
