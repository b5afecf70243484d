#pragma once

#include "grid/workrow.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QIcon>
#include <QLatin1String>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace sources {

class GridCells;

// Keys and captions the loaders give the work grid and the posting procedures read it by.
inline constexpr QLatin1String ProcessStatusKey{"PROCESSSTATUS"};
inline constexpr QLatin1String ProcessStatusCaption{"Process Status"};
inline constexpr QLatin1String IdKey{"ID"};

// Colour values the program passes around in the &H00BBGGRR form (255 is pure red).
QColor oleColor(quint32 bgr);
inline constexpr quint32 OleRed = 0x000000FFU;
inline constexpr quint32 OleBlue = 0x00FF0000U;
inline constexpr quint32 OleBlack = 0x00000000U;

// The main window's work grid (Gr1): keyed columns, 1-based rows and columns, per-cell text, alignment, image,
// text colour and boldness, a current row and a repaint switch. Shown through a view as a table model, whose
// indexes are 0-based.
class WorkGrid final : public QAbstractTableModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WorkGrid)

public:
    using IconProvider = std::function<QIcon(int imageIndex)>;

    explicit WorkGrid(QObject *parent = nullptr);
    ~WorkGrid() override;

    // Removes every row and every column.
    void clear();
    // Takes every cell's image, text colour and bold mark away; texts and alignments stay.
    void clearMarks();

    // While repainting is off, changes reach the view in one refresh when it is switched back on.
    void setRedraw(bool on);
    bool redraw() const { return m_redraw; }

    // Adds a new last column and returns its number. Keys need not be unique; a key names its first column.
    int addColumn(const QString &key, const QString &caption);
    // Adds a new last row of empty cells and returns its number.
    int appendRow();

    // Shows the cells of a loaded table in the first columns, one column for each alignment code given, aligned
    // as the code says (any code but CellAlign's leaves it left-aligned). The grid keeps the cells until it is
    // cleared; while a row shows a record of them, other cells are refused (a run-time error), as are more
    // alignment codes than the cells or the grid have columns.
    void showCells(std::shared_ptr<const GridCells> cells, const std::vector<int> &alignments);
    // Adds a new last row that shows the record (a row of the cells, 1 or more) in the first columns and has
    // empty cells after them, and returns its number. Its cells read and change as any other's.
    int appendRecordRow(int record);

    int rows() const { return int(m_rows.size()); }
    int columns() const { return int(m_columns.size()); }

    // The number of the first column with this key; a run-time error for a key the grid lacks.
    int columnOfKey(const QString &key) const;
    // The first column with this key, or 0 when there is none.
    int findColumn(const QString &key) const;
    QString keyOfColumn(int column) const;
    QString captionOfColumn(int column) const;
    QString columnTag(int column) const;
    // The tag, and the row of the sheet that gave it (0 when none), which a message about the tag names.
    void setColumnTag(int column, const QString &tag, int tagRow = 0);
    int columnTagRow(int column) const;

    // Column widths in pixels as the view should apply them; -1 leaves the view's default.
    int columnWidth(int column) const;
    void setColumnWidth(int column, int width);
    // Fits the width to the caption and to every cell: its text in the cell's font, and its image.
    void fitColumnWidth(int column);
    void fitColumnWidth(const QString &key);
    // Fits each of the columns as fitColumnWidth does.
    void fitColumnWidths(const std::vector<int> &columns);

    QString text(int row, int column) const;
    void setText(int row, int column, const QString &text);
    // What the cell's text leaves unsaid of the value its source gave it (see GridCells); a text set here is
    // plain.
    CellNature nature(int row, int column) const;
    // Shorthand for text(row, columnOfKey(key)), with the same error for a missing key.
    QString text(int row, const QString &key) const { return text(row, columnOfKey(key)); }
    void setText(int row, const QString &key, const QString &value) { setText(row, columnOfKey(key), value); }

    int alignment(int row, int column) const;
    void setAlignment(int row, int column, int align);
    int image(int row, int column) const;
    void setImage(int row, int column, int imageIndex);
    // An invalid colour is the view's default text colour.
    QColor textColor(int row, int column) const;
    void setTextColor(int row, int column, const QColor &color);
    bool bold(int row, int column) const;
    void setBold(int row, int column, bool bold);

    // The row the view should make current and scroll to; 0 when none.
    int currentRow() const { return m_currentRow; }
    void setCurrentRow(int row);

    // Images are indexes into the window's icon list; the window tells the grid how to draw one.
    void setIconProvider(IconProvider provider);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

signals:
    void currentRowChanged(int row);
    void columnWidthChanged(int column, int width);
    // Every column's width may have changed at once, as when the columns are new: the view takes them all in one
    // pass.
    void columnWidthsChanged();

private:
    struct Column
    {
        QString key;
        QString caption;
        QString tag;
        int tagRow = 0;
        int width = -1;
    };

    void checkColumn(int column) const;
    void checkCell(int row, int column) const;
    // The row of a cell; a run-time error for a cell outside the grid.
    const WorkRow &cellRow(int row, int column) const;
    WorkRow &cellRow(int row, int column);
    const CellMarks *marksOf(int row, int column) const;
    CellMarks &marksFor(int row, int column);
    void cellChanged(int row, int column, const QList<int> &roles);

    std::vector<Column> m_columns;
    std::vector<WorkRow> m_rows;
    ShownRecords m_shown;
    int m_currentRow = 0;
    bool m_redraw = true;
    // What the view has been told: row and column counts as last announced, and whether anything changed
    // while repainting was off.
    int m_shownRows = 0;
    int m_shownColumns = 0;
    bool m_structureDirty = false;
    bool m_dataDirty = false;
    IconProvider m_iconProvider;
};

// Switches the work grid's repainting off for its lifetime and always back on at its end, also when an error
// ends the procedure that holds it.
class RedrawSuspender final
{
public:
    explicit RedrawSuspender(WorkGrid &grid) : m_grid(grid) { m_grid.setRedraw(false); }
    ~RedrawSuspender() { m_grid.setRedraw(true); }
    Q_DISABLE_COPY_MOVE(RedrawSuspender)

private:
    WorkGrid &m_grid;
};

} // namespace sources
