// How a run turns the work grid's rows into vouchers: a type that holds a voucher in each row posts it from the row,
// and a type whose vouchers take several rows gathers the rows of one key (and one voucher type, date and number)
// into one voucher, posted when the next voucher begins, at a blank row or at the grid's end. The loader has put the
// rows of a voucher together.

#include "grid/gridtext.h"
#include "grid/importwindow.h"
#include "grid/lookups.h"
#include "grid/workgrid.h"
#include "run/importtypes.h"
#include "run/rowmarking.h"
#include "vouchers/voucherrun.h"

#include <QHash>
#include <QSet>

namespace vouchers {

namespace {

const QString keyDash = QStringLiteral("-");

} // namespace

void VoucherRun::takeRowAsVoucher(RowHandler &handler)
{
    if (handler.holdsVoucher(*this)) {
        if (stagesVouchers()) {
            openVoucher(handler);
            handler.stageLines(*this);
            refuseCellsNotTaken();
        }
        m_voucherCheck.take(m_rowCheck);
        postVoucher(sources::PostedRows::master(m_row));
    } else if (stagesVouchers()) {
        // A row that holds no voucher is passed over only when it gives nothing to lose; the voucher
        // check of the row before is no concern of its own.
        forgetVoucherValues();
        m_voucherCheck.reset();
        refuseCellsNotTaken();
        m_voucherCheck.take(m_rowCheck);
        if (!m_refusal.isEmpty() || !m_voucherCheck.passed())
            postVoucher(sources::PostedRows::master(m_row));
    }
}

void VoucherRun::takeRowIntoVoucher(RowHandler &handler)
{
    handler.beforeGrouping(*this);
    if (beginsVoucher()) {
        if (m_openKey)
            postOpenVoucher(m_row - 1);
        m_openKey = m_key;
        m_openCommon = m_common;
        m_firstRow = m_row;
        if (stagesVouchers())
            openVoucher(handler);
    }
    if (stagesVouchers()) {
        handler.stageLines(*this);
        refuseCellsNotTaken();
    }
    // The row's cells count for the voucher it belongs to, known only now: a row that opens a voucher is
    // read before the voucher above it is posted.
    m_voucherCheck.take(m_rowCheck);
}

void VoucherRun::postOpenVoucher(int lastRow)
{
    // Without an ID column of the source's own, the ID cells hold the loader's synthesized ids, which the key
    // need not match: the voucher's rows are known by their place. So are the rows of a voucher without an ID and
    // those of a voucher refused before it was sent. Either way only the voucher's own rows are marked: an earlier
    // voucher of the same ID keeps its result.
    const sources::PostedRows rows = m_sourceHasId && !m_openKey->isEmpty() && m_refusal.isEmpty()
                                         ? sources::PostedRows::voucherWithKey(m_firstRow, lastRow, *m_openKey)
                                         : sources::PostedRows::voucherRows(m_firstRow, lastRow);
    m_openKey.reset();
    postVoucher(rows);
}

bool VoucherRun::beginsVoucher() const
{
    if (!m_openKey || m_key != *m_openKey)
        return true;
    if (m_sourceHasId && m_filling.idlessRows == sources::IdlessRows::ContinueAbove &&
        sources::holdsOnlyBlanks(m_common.ID))
        return false;
    // The key alone would join vouchers that share an ID, or whose cells join to one text ("A-1" of type "Sales"
    // and "1" of type "Sales-A"): the second would go out inside the first.
    const auto differs = [&](Cell CommonValues::*cell) {
        const QString &text = m_common.*cell;
        const QString &first = m_openCommon.*cell;
        if (text == first)
            return false;
        if (!m_sourceHasId)
            return true;
        return !text.isEmpty() && sources::voucherCellKey(text) != sources::voucherCellKey(first);
    };
    return differs(&CommonValues::VCHTYPE) || differs(&CommonValues::VCHDATE) || differs(&CommonValues::VCHNO);
}

QString VoucherRun::voucherKey() const
{
    if (!m_sourceHasId)
        return m_common.VCHTYPE + keyDash + m_common.VCHNO + keyDash + m_common.VCHDATE;
    // A row without an ID that follows no voucher keeps its empty key: the run refuses such a voucher.
    if (m_filling.idlessRows == sources::IdlessRows::ContinueAbove && sources::holdsOnlyBlanks(m_common.ID) &&
        !rowIsBlank() && m_openKey)
        return *m_openKey;
    return QString(m_common.ID);
}

QString VoucherRun::groupOfRow(int row) const
{
    const sources::WorkGrid &grid = m_window.workGrid();
    const QChar separator(u'\x1f');
    return grid.text(row, grid.columnOfKey(QStringLiteral("VCHTYPE"))) + separator +
           grid.text(row, grid.columnOfKey(QStringLiteral("VCHDATE"))) + separator +
           grid.text(row, grid.columnOfKey(QStringLiteral("VCHNO")));
}

void VoucherRun::findGroupsWithoutTellableIds()
{
    // Only a loader that fills IDs within a group leaves some empty on purpose; a type whose rows without an ID
    // continue the voucher above them never has its IDs filled that way.
    if (!m_sourceHasId || !m_filling.fills || m_filling.idlessRows != sources::IdlessRows::JoinTheirGroup)
        return;
    const sources::WorkGrid &grid = m_window.workGrid();
    const int idColumn = grid.columnOfKey(sources::IdKey);
    QHash<QString, QSet<QString>> idsOfGroup;
    QSet<QString> groupsWithIdlessRows;
    for (int row = 1; row <= grid.rows(); ++row) {
        if (sources::IsEmptyRow(grid, row))
            continue;
        const QString group = groupOfRow(row);
        const QString id = grid.text(row, idColumn);
        if (sources::holdsOnlyBlanks(id))
            groupsWithIdlessRows.insert(group);
        else
            idsOfGroup[group].insert(id);
    }
    for (const QString &group : std::as_const(groupsWithIdlessRows)) {
        if (idsOfGroup.value(group).size() >= 2)
            m_groupsWithoutTellableIds.insert(group);
    }
}

} // namespace vouchers
