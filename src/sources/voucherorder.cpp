#include "sources/voucherorder.h"

#include "sources/gridtext.h"
#include "sources/readers/readwatch.h"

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
    // 1. The order in stretches of records that hold the very same ID, type, date and number.
    std::vector<Stretch> stretches;
    for (size_t at = 0; at < order.size(); ++at) {
        betweenRecords();
        if (at > 0 && sameVoucherIds(table, fields, order[at - 1], order[at]))
            stretches.back().end = at + 1;
        else
            stretches.push_back({at, at + 1});
    }

    // 2. Only an ID that stands in two stretches or more can have records to bring together.
    std::vector<QString> idOfStretch;
    idOfStretch.reserve(stretches.size());
    QHash<QString, int> stretchesOfId;
    for (const Stretch &stretch : stretches) {
        idOfStretch.push_back(gridText(table.at(order[stretch.begin], fields.id)));
        if (!holdsOnlyBlanks(idOfStretch.back()))
            ++stretchesOfId[idOfStretch.back()];
    }

    // 3. The stretches of each voucher of such an ID, in the order they come; a voucher's text is made only for
    // those, which few IDs are.
    std::vector<std::vector<size_t>> stretchesOfVoucher;
    std::vector<qsizetype> voucherOfStretch(stretches.size(), -1);
    QHash<QString, qsizetype> voucherOfText;
    bool joins = false;
    for (size_t s = 0; s < stretches.size(); ++s) {
        if (holdsOnlyBlanks(idOfStretch[s]) || stretchesOfId.value(idOfStretch[s]) < 2)
            continue;
        const QString text = voucherOfRecord(table, fields, order[stretches[s].begin]);
        auto voucher = voucherOfText.constFind(text);
        if (voucher == voucherOfText.cend()) {
            voucher = voucherOfText.insert(text, qsizetype(stretchesOfVoucher.size()));
            stretchesOfVoucher.emplace_back();
        }
        std::vector<size_t> &own = stretchesOfVoucher[size_t(*voucher)];
        own.push_back(s);
        voucherOfStretch[s] = *voucher;
        joins = joins || own.size() > 1;
    }
    if (!joins)
        return;

    // Whether the sort gave the voucher's records in SrNo order: they stood together and alike in type, date and
    // number.
    const auto inSerialOrder = [&](const std::vector<size_t> &own) {
        for (size_t k = 1; k < own.size(); ++k) {
            const size_t previous = own[k - 1];
            if (own[k] != previous + 1 ||
                !sameVoucherCells(table, fields, order[stretches[previous].end - 1], order[stretches[own[k]].begin]))
                return false;
        }
        return true;
    };

    // 4. Each voucher's records where its first stretch stands, every other stretch where it stands.
    std::vector<qsizetype> together;
    together.reserve(order.size());
    const auto append = [&](const Stretch &stretch) {
        together.insert(together.end(), order.begin() + std::ptrdiff_t(stretch.begin),
                        order.begin() + std::ptrdiff_t(stretch.end));
    };
    for (size_t s = 0; s < stretches.size(); ++s) {
        betweenRecords();
        if (voucherOfStretch[s] < 0) {
            append(stretches[s]);
            continue;
        }
        const std::vector<size_t> &own = stretchesOfVoucher[size_t(voucherOfStretch[s])];
        if (own.front() != s)
            continue;
        const auto begin = together.end() - together.begin();
        for (const size_t part : own)
            append(stretches[part]);
        if (!inSerialOrder(own)) {
            std::stable_sort(together.begin() + begin, together.end(), [&](qsizetype a, qsizetype b) {
                return compareForOrder(table.at(a, fields.serial), table.at(b, fields.serial)) < 0;
            });
        }
    }
    order = std::move(together);
}

} // namespace sources::loading
