/*
 * Keeps keyed, captioned columns and rows, which callers number from 1, and serves them to a view
 * as a 0-based Qt table model. A row is appended either with record 0 or with the number of a
 * record in the cells that showCells shares from the source grid. Per-cell marks (image, colour,
 * bold) are kept beside the texts. While repainting is off, changes only set m_structureDirty or
 * m_dataDirty and leave the counts the view knows (m_shownRows, m_shownColumns) as they were.
 * setRedraw(true) then sends one reset or one data change. fitColumnWidths measures captions and
 * texts and stores the widths through setColumnWidth, which signals the view.
 */
#include "grid/workgrid.h"

#include "errors/errortrap.h"
#include "grid/gridcells.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QtMath>

#include <algorithm>
#include <array>
#include <optional>

namespace sources {

namespace {

// Room for the cell's margins and the grid lines around a fitted text.
constexpr int FitPadding = 12;
// Room for a cell's image and the margins a view keeps around it.
constexpr int ImageRoom = ImageSize + 6;
// Used for widths when no GUI application exists to measure with (command-line tools, core tests).
constexpr int FallbackCharWidth = 7;

// The message shared by the out-of-range cell checks.
QString subscriptText(int row, int column)
{
    return QStringLiteral("Subscript out of range (row %1, column %2)").arg(row).arg(column);
}

// Measures texts with the grid's font. A load fits every source column over every row, so the advance of each
// Latin-1 character is looked up in a table rather than shaping each text; other texts are measured whole.
class TextMeter
{
public:
    // With no GUI application, every advance is FallbackCharWidth and no metrics exist. Otherwise
    // the 256 Latin-1 advances are read once from the application font, made bold when asked.
    explicit TextMeter(bool bold = false)
    {
        if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
            m_advances.fill(FallbackCharWidth);
            return;
        }
        QFont font = QGuiApplication::font();
        font.setBold(bold);
        m_metrics.emplace(font);
        for (std::size_t c = 0; c < m_advances.size(); ++c)
            m_advances[c] = m_metrics->horizontalAdvance(QChar(char16_t(c)));
    }

    qreal width(const QString &text) const
    {
        qreal total = 0;
        for (const QChar c : text) {
            // The first character past Latin-1 sends the whole text to the font metrics to be
            // measured as one. Without metrics, each character counts FallbackCharWidth. For
            // example, "Zürich" is summed from the table, while "Ωmega" is measured whole.
            if (c.unicode() >= m_advances.size())
                return m_metrics ? m_metrics->horizontalAdvance(text) : qreal(text.size()) * FallbackCharWidth;
            total += m_advances[c.unicode()];
        }
        return total;
    }

private:
    std::optional<QFontMetricsF> m_metrics;
    std::array<qreal, 256> m_advances{};
};

// Any code other than Centre and Right aligns left; all three centre vertically.
Qt::Alignment qtAlignment(int align)
{
    switch (align) {
    case CellAlign::Centre:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    case CellAlign::Right:
        return Qt::AlignRight | Qt::AlignVCenter;
    default:
        return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

} // namespace

QColor oleColor(quint32 bgr)
{
    // The low byte is red, the next green and the third blue; the top byte is ignored. So 0x0000FF
    // gives pure red and 0xFF0000 pure blue.
    return QColor(int(bgr & 0xFFU), int((bgr >> 8) & 0xFFU), int((bgr >> 16) & 0xFFU));
}

WorkGrid::WorkGrid(QObject *parent) : QAbstractTableModel(parent) {}

WorkGrid::~WorkGrid() = default;

void WorkGrid::clear()
{
    // With repainting on, the clear is one model reset. With it off, the shown counts stay and
    // only the structure is marked dirty for setRedraw.
    if (m_redraw)
        beginResetModel();
    m_columns.clear();
    m_rows.clear();
    // Drops the shared source cells and their alignments too, so rows with a record number can be
    // appended only after a new showCells.
    m_shown = {};
    m_currentRow = 0;
    if (m_redraw) {
        m_shownRows = 0;
        m_shownColumns = 0;
        endResetModel();
    } else {
        m_structureDirty = true;
    }
}

void WorkGrid::clearMarks()
{
    for (WorkRow &row : m_rows)
        row.clearMarks();
    // With repainting off, the change waits for setRedraw; with it on, one signal covers every
    // cell the view knows.
    if (!m_redraw)
        m_dataDirty = true;
    else if (m_shownRows > 0 && m_shownColumns > 0)
        emit dataChanged(index(0, 0), index(m_shownRows - 1, m_shownColumns - 1));
}

void WorkGrid::setRedraw(bool on)
{
    // Turning repainting off only sets the flag; pending changes are told when it is turned on
    // again.
    if (on == m_redraw)
        return;
    m_redraw = on;
    if (!on)
        return;
    // A structure change is told by one reset that takes the current counts, and that reset also
    // covers any data change.
    if (m_structureDirty) {
        beginResetModel();
        m_shownRows = rows();
        m_shownColumns = columns();
        endResetModel();
        // A view keeps its section sizes through a reset; every column is new, so each gets its own width,
        // the view's default where none was set: told in one signal, as a signal for each column would have the
        // view place each column anew among all the others.
        emit columnWidthsChanged();
        // A current row set meanwhile is announced again, since a reset drops what the view held
        // of it.
        if (m_currentRow > 0)
            emit currentRowChanged(m_currentRow);
    } else if (m_dataDirty && m_shownRows > 0 && m_shownColumns > 0) {
        emit dataChanged(index(0, 0), index(m_shownRows - 1, m_shownColumns - 1));
    }
    // Both flags clear whichever signal went out.
    m_structureDirty = false;
    m_dataDirty = false;
}

int WorkGrid::addColumn(const QString &key, const QString &caption)
{
    // The new column's number is one past the count; in the model it is that number minus one.
    const int column = columns() + 1;
    if (m_redraw)
        beginInsertColumns(QModelIndex(), column - 1, column - 1);
    m_columns.push_back(Column{key, caption, QString(), -1});
    if (m_redraw) {
        m_shownColumns = columns();
        endInsertColumns();
    } else {
        m_structureDirty = true;
    }
    return column;
}

int WorkGrid::appendRow()
{
    // Record 0: the row shows no source record.
    return appendRecordRow(0);
}

void WorkGrid::showCells(std::shared_ptr<const GridCells> cells, const std::vector<int> &alignments)
{
    const int shown = int(alignments.size());
    // Each alignment stands for one shown field, so there can be no more of them than source or
    // work-grid columns: 5 alignments over 4 work columns raises.
    if (shown > cells->columns() || shown > columns())
        errors::raise(errors::ErrNo::InternalError, QStringLiteral("Internal error (%1 fields for %2 columns)")
                                                        .arg(shown)
                                                        .arg(std::min(cells->columns(), columns())));
    // A row that shows a record knows only the record's number: other cells would change what it shows.
    if (std::any_of(m_rows.begin(), m_rows.end(), [](const WorkRow &row) { return row.showsRecord(); }))
        errors::raise(errors::ErrNo::InternalError,
                      QStringLiteral("Internal error (cells shown again over rows that show records)"));
    // Codes outside Left to Right are stored as Left, one byte each.
    m_shown.alignments.clear();
    for (const int align : alignments)
        m_shown.alignments.push_back(
            quint8(align >= CellAlign::Left && align <= CellAlign::Right ? align : CellAlign::Left));
    // The rows to come show the records, or most of them.
    m_rows.reserve(m_rows.size() + std::size_t(cells->rows()) + 1);
    // The cells are taken only after both checks have passed.
    m_shown.cells = std::move(cells);
}

int WorkGrid::appendRecordRow(int record)
{
    // Record 0 always passes. Any other record needs shown cells and must lie from 1 to their row
    // count minus one, row 0 holding the field names: 11 source rows allow records 1 to 10.
    if (record != 0 && (!m_shown.cells || record < 1 || record >= m_shown.cells->rows()))
        errors::raise(errors::ErrNo::SubscriptOutOfRange,
                      QStringLiteral("Subscript out of range (record %1)").arg(record));
    const int row = rows() + 1;
    if (m_redraw)
        beginInsertRows(QModelIndex(), row - 1, row - 1);
    m_rows.emplace_back(record);
    if (m_redraw) {
        m_shownRows = rows();
        endInsertRows();
    } else {
        m_structureDirty = true;
    }
    return row;
}

// Keys compare exactly, letter case included. The first column with the key wins, and 0 means
// none.
int WorkGrid::findColumn(const QString &key) const
{
    for (std::size_t c = 0; c < m_columns.size(); ++c) {
        if (m_columns[c].key == key)
            return int(c) + 1;
    }
    return 0;
}

// Works as findColumn does, but a key with no column raises instead of giving 0.
int WorkGrid::columnOfKey(const QString &key) const
{
    const int column = findColumn(key);
    if (column == 0)
        errors::raise(errors::ErrNo::SubscriptOutOfRange,
                      QStringLiteral("Subscript out of range (no column keyed \"%1\")").arg(key));
    return column;
}

void WorkGrid::checkColumn(int column) const
{
    if (column < 1 || column > columns())
        errors::raise(errors::ErrNo::SubscriptOutOfRange,
                      QStringLiteral("Subscript out of range (column %1)").arg(column));
}

void WorkGrid::checkCell(int row, int column) const
{
    if (row < 1 || row > rows() || column < 1 || column > columns())
        errors::raise(errors::ErrNo::SubscriptOutOfRange, subscriptText(row, column));
}

// Row and column are checked together, so a bad column fails even though only the row is returned.
const WorkRow &WorkGrid::cellRow(int row, int column) const
{
    checkCell(row, column);
    return m_rows[std::size_t(row - 1)];
}

WorkRow &WorkGrid::cellRow(int row, int column)
{
    checkCell(row, column);
    return m_rows[std::size_t(row - 1)];
}

QString WorkGrid::keyOfColumn(int column) const
{
    checkColumn(column);
    return m_columns[std::size_t(column - 1)].key;
}

QString WorkGrid::captionOfColumn(int column) const
{
    checkColumn(column);
    return m_columns[std::size_t(column - 1)].caption;
}

QString WorkGrid::columnTag(int column) const
{
    checkColumn(column);
    return m_columns[std::size_t(column - 1)].tag;
}

// The tag and its row are stored without a signal, as the model never shows them.
void WorkGrid::setColumnTag(int column, const QString &tag, int tagRow)
{
    checkColumn(column);
    m_columns[std::size_t(column - 1)].tag = tag;
    m_columns[std::size_t(column - 1)].tagRow = tagRow;
}

int WorkGrid::columnTagRow(int column) const
{
    checkColumn(column);
    return m_columns[std::size_t(column - 1)].tagRow;
}

int WorkGrid::columnWidth(int column) const
{
    checkColumn(column);
    return m_columns[std::size_t(column - 1)].width;
}

// Told at once whether repainting is on or off, unlike cell changes.
void WorkGrid::setColumnWidth(int column, int width)
{
    checkColumn(column);
    m_columns[std::size_t(column - 1)].width = width;
    emit columnWidthChanged(column, width);
}

void WorkGrid::fitColumnWidth(int column)
{
    fitColumnWidths({column});
}

void WorkGrid::fitColumnWidths(const std::vector<int> &columns)
{
    // Making the meter reads every Latin-1 advance once for the whole fit.
    const TextMeter meter;
    // Posting marks a few cells bold; their meter is made when the first one is met.
    std::optional<TextMeter> boldMeter;
    // A text of the shown cells is measured once, however many cells show it: by text number, -1 until then.
    std::vector<qreal> shownWidths;
    std::vector<qreal> widest;
    for (const int column : columns) {
        checkColumn(column);
        // Each column starts at its caption's width, so it is never fitted narrower than its
        // measured caption.
        widest.push_back(meter.width(m_columns[std::size_t(column - 1)].caption));
    }
    // Sized to the shared text count on first use; -1 marks a text not yet measured.
    const auto shownWidth = [&](quint32 id) {
        if (shownWidths.empty())
            shownWidths.assign(m_shown.cells->textCount(), -1);
        if (shownWidths[id] < 0)
            shownWidths[id] = meter.width(m_shown.cells->textById(id));
        return shownWidths[id];
    };
    // Row by row, each row's cells of all the columns at once.
    for (const WorkRow &row : m_rows) {
        const std::span<const quint32> shownIds = row.shownTextIds(m_shown);
        // A row with shown text ids and no marks needs no check for bold or images.
        if (!shownIds.empty() && row.marks().empty()) {
            // A row as a load leaves it.
            for (std::size_t i = 0; i < columns.size(); ++i) {
                const std::size_t c = std::size_t(columns[i] - 1);
                // A column past the row's shown ids is measured from the row's own text.
                widest[i] =
                    qMax(widest[i], c < shownIds.size() ? shownWidth(shownIds[c]) : meter.width(row.text(m_shown, c)));
            }
            continue;
        }
        for (std::size_t i = 0; i < columns.size(); ++i) {
            const std::size_t c = std::size_t(columns[i] - 1);
            const CellMarks *marks = row.marksOf(c);
            const bool bold = marks && marks->bold;
            const bool image = marks && marks->image != NoImage;
            qreal width = 0;
            // Bold text takes the bold meter and skips the shared cache, whose widths are those of
            // normal text.
            if (bold) {
                if (!boldMeter)
                    boldMeter.emplace(true);
                width = boldMeter->width(row.text(m_shown, c));
            } else if (c < shownIds.size()) {
                width = shownWidth(shownIds[c]);
            } else {
                width = meter.width(row.text(m_shown, c));
            }
            // An image adds ImageRoom beside the text.
            widest[i] = qMax(widest[i], width + (image ? ImageRoom : 0));
        }
    }
    // The width is the widest rounded up plus FitPadding: 83.4 gives 84 + 12 = 96.
    for (std::size_t i = 0; i < columns.size(); ++i)
        setColumnWidth(columns[i], qCeil(widest[i]) + FitPadding);
}

void WorkGrid::fitColumnWidth(const QString &key)
{
    fitColumnWidth(columnOfKey(key));
}

QString WorkGrid::text(int row, int column) const
{
    return cellRow(row, column).text(m_shown, std::size_t(column - 1));
}

CellNature WorkGrid::nature(int row, int column) const
{
    return cellRow(row, column).nature(m_shown, std::size_t(column - 1));
}

void WorkGrid::setText(int row, int column, const QString &text)
{
    // The signal goes out only when the row reports that the text changed.
    if (cellRow(row, column).setText(m_shown, m_columns.size(), std::size_t(column - 1), text))
        cellChanged(row, column, {Qt::DisplayRole, Qt::EditRole});
}

int WorkGrid::alignment(int row, int column) const
{
    return cellRow(row, column).alignment(m_shown, std::size_t(column - 1));
}

void WorkGrid::setAlignment(int row, int column, int align)
{
    WorkRow &r = cellRow(row, column);
    // The cell is checked first, so a bad cell is reported before a bad alignment. Here an
    // alignment out of range raises, whereas showCells turns it into Left.
    if (align < CellAlign::Left || align > CellAlign::Right)
        errors::raise(errors::ErrNo::InvalidProcedureCall,
                      QStringLiteral("Invalid procedure call or argument (alignment %1)").arg(align));
    if (r.setAlignment(m_shown, m_columns.size(), std::size_t(column - 1), align))
        cellChanged(row, column, {Qt::TextAlignmentRole});
}

const CellMarks *WorkGrid::marksOf(int row, int column) const
{
    return cellRow(row, column).marksOf(std::size_t(column - 1));
}

CellMarks &WorkGrid::marksFor(int row, int column)
{
    return cellRow(row, column).marksFor(m_columns.size(), std::size_t(column - 1));
}

int WorkGrid::image(int row, int column) const
{
    const CellMarks *marks = marksOf(row, column);
    return marks ? marks->image : NoImage;
}

void WorkGrid::setImage(int row, int column, int imageIndex)
{
    // A negative index clears the image.
    marksFor(row, column).image = imageIndex < 0 ? NoImage : imageIndex;
    cellChanged(row, column, {Qt::DecorationRole});
}

QColor WorkGrid::textColor(int row, int column) const
{
    const CellMarks *marks = marksOf(row, column);
    return marks ? marks->color : QColor();
}

void WorkGrid::setTextColor(int row, int column, const QColor &color)
{
    // marksFor makes the cell's marks when it has none yet.
    marksFor(row, column).color = color;
    cellChanged(row, column, {Qt::ForegroundRole});
}

bool WorkGrid::bold(int row, int column) const
{
    const CellMarks *marks = marksOf(row, column);
    return marks && marks->bold;
}

void WorkGrid::setBold(int row, int column, bool bold)
{
    marksFor(row, column).bold = bold;
    cellChanged(row, column, {Qt::FontRole});
}

void WorkGrid::setCurrentRow(int row)
{
    // The signal goes out even with repainting off, and setRedraw repeats it after a reset.
    if (row < 1 || row > rows())
        errors::raise(errors::ErrNo::SubscriptOutOfRange, QStringLiteral("Subscript out of range (row %1)").arg(row));
    m_currentRow = row;
    emit currentRowChanged(row);
}

void WorkGrid::setIconProvider(IconProvider provider)
{
    m_iconProvider = std::move(provider);
    // Every shown cell's decoration is asked for again with the new provider.
    if (m_shownRows > 0 && m_shownColumns > 0)
        emit dataChanged(index(0, 0), index(m_shownRows - 1, m_shownColumns - 1), {Qt::DecorationRole});
}

void WorkGrid::cellChanged(int row, int column, const QList<int> &roles)
{
    // With repainting off, the change is only remembered, and setRedraw tells it in one signal.
    if (!m_redraw) {
        m_dataDirty = true;
        return;
    }
    const QModelIndex cell = index(row - 1, column - 1);
    emit dataChanged(cell, cell, roles);
}

int WorkGrid::rowCount(const QModelIndex &parent) const
{
    // The counts last told to the view, which lag the real ones while repainting is off.
    return parent.isValid() ? 0 : m_shownRows;
}

int WorkGrid::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_shownColumns;
}

QVariant WorkGrid::data(const QModelIndex &index, int role) const
{
    // While repainting is off the view may still ask for cells it was told of earlier; the grid may since
    // have fewer.
    const int row = index.row() + 1;
    const int column = index.column() + 1;
    if (!index.isValid() || row > rows() || column > columns())
        return {};
    // The text comes from the row itself, through m_shown when the row shows a record.
    const WorkRow &r = m_rows[std::size_t(row - 1)];
    const std::size_t c = std::size_t(column - 1);
    const CellMarks *marks = r.marksOf(c);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return r.text(m_shown, c);
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(qtAlignment(r.alignment(m_shown, c)));
    case Qt::ForegroundRole:
        if (marks && marks->color.isValid())
            return marks->color;
        return {};
    case Qt::FontRole:
        if (marks && marks->bold) {
            QFont font;
            font.setBold(true);
            return font;
        }
        return {};
    case Qt::DecorationRole:
        // With no provider no image shows, even where one is marked.
        if (marks && marks->image != NoImage && m_iconProvider)
            return m_iconProvider(marks->image);
        return {};
    default:
        return {};
    }
}

QVariant WorkGrid::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
        // Checked against the real column count, not the count the view was told.
        if (section < 0 || section >= columns())
            return {};
        return m_columns[std::size_t(section)].caption;
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags WorkGrid::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

} // namespace sources
