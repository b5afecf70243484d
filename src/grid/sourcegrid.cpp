/*
 * Keeps the source table in shared GridCells with the field names in row 0, and serves it as a Qt
 * table model with that row lifted into the horizontal header, so model row r reads grid row r +
 * 1. bind replaces everything inside one model reset. setRows and setTextMatrix change the cells
 * in place, copying them first while a pointer from cells() is still held. Keys made from row 0
 * are cached until row 0 or the whole content changes.
 */
#include "grid/sourcegrid.h"

#include "errors/errortrap.h"
#include "grid/gridtext.h"

namespace sources {

SourceGrid::SourceGrid(QObject *parent)
    : QAbstractTableModel(parent), m_cells(std::make_shared<GridCells>(2, 2)), m_alignments(2, FlexAlign::LeftCenter)
{}

SourceGrid::~SourceGrid() = default;

void SourceGrid::checkCell(int row, int col) const
{
    if (row < 0 || row >= Rows() || col < 0 || col >= Cols())
        errors::raise(errors::ErrNo::SubscriptOutOfRange,
                      QStringLiteral("Subscript out of range (row %1, column %2)").arg(row).arg(col));
}

GridCells &SourceGrid::ownCells()
{
    // Copy on write: a pointer from cells() still alive raises the count above one, and the copy
    // leaves that holder's table unchanged.
    if (m_cells.use_count() > 1)
        m_cells = std::make_shared<GridCells>(*m_cells);
    return *m_cells;
}

void SourceGrid::setRows(int rows)
{
    // Row 0, the header, is always kept.
    if (rows < 1)
        errors::raise(errors::ErrNo::InvalidProcedureCall,
                      QStringLiteral("Invalid procedure call or argument (rows %1)").arg(rows));
    const int before = Rows();
    if (rows == before)
        return;
    // Model rows are grid rows minus one. Growing from 3 to 5 grid rows inserts model rows 2 to 3;
    // shrinking from 5 to 2 removes model rows 1 to 3.
    if (rows > before)
        beginInsertRows(QModelIndex(), before - 1, rows - 2);
    else
        beginRemoveRows(QModelIndex(), rows - 1, before - 2);
    ownCells().setRows(rows);
    if (rows > before)
        endInsertRows();
    else
        endRemoveRows();
}

QString SourceGrid::TextMatrix(int row, int col) const
{
    return textAt(row, col);
}

const QString &SourceGrid::textAt(int row, int col) const
{
    checkCell(row, col);
    return m_cells->text(row, col);
}

void SourceGrid::setTextMatrix(int row, int col, const QString &text)
{
    checkCell(row, col);
    ownCells().setText(row, col, text);
    // Row 0 is not a model row: changing it drops the cached keys and is told as a header change.
    if (row == 0) {
        m_fieldKeys.reset();
        emit headerDataChanged(Qt::Horizontal, col, col);
    } else {
        const QModelIndex cell = index(row - 1, col);
        emit dataChanged(cell, cell, {Qt::DisplayRole, Qt::EditRole});
    }
}

int SourceGrid::ColAlignment(int col) const
{
    if (col < 0 || col >= Cols())
        errors::raise(errors::ErrNo::SubscriptOutOfRange,
                      QStringLiteral("Subscript out of range (column %1)").arg(col));
    return m_alignments[std::size_t(col)];
}

void SourceGrid::bind(const QStringList &fieldNames, std::vector<QString> records, const std::vector<int> &alignments)
{
    const std::size_t fields = std::size_t(fieldNames.size());
    // The cells must fill whole rows, and with no fields there may be none: 3 fields with 7 cells
    // raises.
    if (fields == 0 ? !records.empty() : records.size() % fields != 0)
        errors::raise(errors::ErrNo::InternalError,
                      QStringLiteral("Internal error (%1 cells for %2 fields)").arg(records.size()).arg(fields));
    bind(GridCells::fromTexts(fieldNames, std::move(records)), alignments);
}

void SourceGrid::bind(GridCells cells, const std::vector<int> &alignments)
{
    beginResetModel();
    const std::size_t fields = std::size_t(cells.columns());
    // A new pointer, so cells handed out before keep the old table.
    m_cells = std::make_shared<GridCells>(std::move(cells));
    // Missing codes read LeftCenter and surplus ones are dropped: 2 codes for 4 fields leave the
    // last two LeftCenter.
    m_alignments.assign(fields, FlexAlign::LeftCenter);
    std::copy_n(alignments.cbegin(), std::min(alignments.size(), fields), m_alignments.begin());
    m_fieldKeys.reset();
    endResetModel();
}

const std::vector<QString> &SourceGrid::fieldKeys() const
{
    if (!m_fieldKeys) {
        std::vector<QString> keys;
        keys.reserve(std::size_t(Cols()));
        for (int col = 0; col < Cols(); ++col)
            keys.push_back(fieldKey(m_cells->text(0, col)));
        m_fieldKeys = std::move(keys);
    }
    return *m_fieldKeys;
}

int SourceGrid::rowCount(const QModelIndex &parent) const
{
    // The header row is not a model row: a grid holding only its header shows no rows.
    return parent.isValid() ? 0 : Rows() - 1;
}

int SourceGrid::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : Cols();
}

QVariant SourceGrid::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    const int row = index.row() + 1;
    if (row >= Rows() || index.column() >= Cols())
        return {};
    return m_cells->text(row, index.column());
}

QVariant SourceGrid::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
        if (section < 0 || section >= Cols())
            return {};
        return m_cells->text(0, section);
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags SourceGrid::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

} // namespace sources
