#pragma once

#include "grid/sourcegrid.h"
#include "grid/workgrid.h"
#include "support/headlesswindow.h"

#include <QString>
#include <QStringList>

#include <array>
#include <vector>

// The sheet of plain-transaction vouchers of four lines that the voucher benchmarks post.

namespace benchsheet {

const QString company = QStringLiteral("Bench Traders");

// The ledgers the vouchers name, in line order; the company holds them all.
constexpr std::array<const char *, 4> ledgers{"Sundry Debtor", "Sales", "Output VAT", "Freight Outward"};

inline QStringList ledgerNames()
{
    QStringList names;
    for (const char *ledger : ledgers)
        names.append(QString::fromLatin1(ledger));
    return names;
}

struct Shape
{
    // Voucher numbers are this and the voucher's place, so that runs on one server create new vouchers.
    QString prefix;
    // The sheet has an ID column of its own, and its rows carry their voucher's ID, rather than the ID column the
    // loader adds.
    bool ownIds = false;
    // The ledger of every voucher's fourth line; one the company lacks has every voucher refused by the server.
    QString lastLedger = QString::fromLatin1(ledgers[3]);
    // Every voucher's narration ends in a character XML cannot carry, so that Pelko keeps each back itself.
    bool unsendable = false;
};

// Fills the grids as the sheet loader leaves the sheet: one column per field (and without an ID column of the
// sheet's own, the ID column the loader adds), the status column and two blank rows; each voucher's header cells
// filled down.
inline void loadVouchers(testsupport::HeadlessWindow &window, int count, const Shape &shape)
{
    QStringList fields{QStringLiteral("VchType"),   QStringLiteral("VchDate"), QStringLiteral("VchNo"),
                       QStringLiteral("SrNo"),      QStringLiteral("RefNo"),   QStringLiteral("Ledger"),
                       QStringLiteral("Debit"),     QStringLiteral("Credit"),  QStringLiteral("Narration"),
                       QStringLiteral("AdjMethod"), QStringLiteral("AdjName"), QStringLiteral("AdjDate"),
                       QStringLiteral("AdjAmount")};
    if (shape.ownIds)
        fields.append(sources::IdKey);
    const QString narration = shape.unsendable ? QStringLiteral("Goods sold on credit\x01, invoice ")
                                               : QStringLiteral("Goods sold on credit, invoice ");
    std::vector<QString> cells;
    cells.reserve(std::size_t(count) * 4 * std::size_t(fields.size()));
    QStringList ids;
    for (int i = 1; i <= count; ++i) {
        const QString number = shape.prefix + QString::number(i);
        const QString id = QStringLiteral("Sales-") + number + QStringLiteral("-20240401-INV-") + number;
        const int total = 1000 + i % 997;
        const std::array<QStringList, 4> lines{{
            {QString::number(total) + QStringLiteral(".50"), QString(), QStringLiteral("New Ref"),
             QStringLiteral("INV-") + number, QStringLiteral("30"), QString::number(total) + QStringLiteral(".50")},
            {QString(), QString::number(total - 130) + QStringLiteral(".50"), QString(), QString(), QString(),
             QString()},
            {QString(), QStringLiteral("112.50"), QString(), QString(), QString(), QString()},
            {QString(), QStringLiteral("18"), QString(), QString(), QString(), QString()},
        }};
        for (std::size_t line = 0; line < lines.size(); ++line) {
            const QStringList &values = lines[line];
            QStringList row{QStringLiteral("Sales"),
                            QStringLiteral("20240401"),
                            number,
                            QString::number(line + 1),
                            QStringLiteral("INV-") + number,
                            line == 3 ? shape.lastLedger : QString::fromLatin1(ledgers[line]),
                            values[0],
                            values[1],
                            narration + number,
                            values[2],
                            values[3],
                            values[4],
                            values[5]};
            if (shape.ownIds)
                row.append(id);
            for (const QString &cell : std::as_const(row))
                cells.push_back(cell);
            ids.append(id);
        }
    }
    sources::WorkGrid &grid = window.workGrid();
    grid.setRedraw(false);
    grid.clear();
    for (const QString &field : std::as_const(fields))
        grid.addColumn(field.toUpper(), field);
    const int idColumn =
        shape.ownIds ? grid.columnOfKey(sources::IdKey) : grid.addColumn(sources::IdKey, sources::IdKey);
    grid.addColumn(sources::ProcessStatusKey, sources::ProcessStatusCaption);
    for (qsizetype i = 0; i < ids.size(); ++i) {
        const int row = grid.appendRow();
        for (int j = 0; j < fields.size(); ++j)
            grid.setText(row, j + 1, cells[std::size_t(i) * std::size_t(fields.size()) + std::size_t(j)]);
        grid.setText(row, idColumn, ids.at(i));
    }
    grid.appendRow();
    grid.appendRow();
    grid.setRedraw(true);
    window.sourceGrid().bind(fields, std::move(cells));
}

} // namespace benchsheet
