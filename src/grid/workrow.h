#pragma once

#include "grid/cellnature.h"

#include <QColor>
#include <QString>

#include <memory>
#include <span>
#include <vector>

namespace sources {

class GridCells;

// Horizontal alignment codes of a work-grid cell.
namespace CellAlign {
inline constexpr int Left = 0;
inline constexpr int Centre = 1;
inline constexpr int Right = 2;
} // namespace CellAlign

// The image index of a cell that shows no image.
inline constexpr int NoImage = -1;
// Images are square, this many pixels wide and high.
inline constexpr int ImageSize = 16;

// What posting marks on a cell besides its text.
struct CellMarks
{
    QColor color;
    int image = NoImage;
    bool bold = false;
};

// The loaded records a work grid shows in its first columns: the cells, and one alignment code for each column
// that shows them.
struct ShownRecords
{
    std::shared_ptr<const GridCells> cells;
    std::vector<quint8> alignments;

    std::size_t columns() const { return alignments.size(); }
};

// One row of the work grid, its cells numbered from 0. A row made from a record reads its first cells from the
// shown records and holds texts only for the columns after them; the first write of one of those cells makes it
// copy the record's texts, alignments and cell natures (sharing the texts), and from then on it holds all its cells.
// Texts, alignments, natures and marks are sized lazily: an untouched row holds nothing, a row whose record's cells
// were all plain holds no natures, and only the rows posting marks carry marks.
class WorkRow
{
public:
    // A row of empty cells.
    WorkRow() = default;
    // A row that shows a record of the shown records (1 or more).
    explicit WorkRow(int record) : m_record(record) {}

    // The text numbers (GridCells::textId) of the first cells while the row reads them from its record; empty
    // once it holds all its cells.
    std::span<const quint32> shownTextIds(const ShownRecords &shown) const;
    // Whether the row still reads cells from the shown records.
    bool showsRecord() const { return m_record > 0; }
    const QString &text(const ShownRecords &shown, std::size_t column) const;
    int alignment(const ShownRecords &shown, std::size_t column) const;
    // What the cell's text leaves unsaid of its source's value; a text set on the row is plain.
    CellNature nature(const ShownRecords &shown, std::size_t column) const;
    // Each returns whether the cell may have changed: setting an empty text, or the left alignment, on a cell the
    // row holds nothing for changes nothing. columns is the grid's column count.
    bool setText(const ShownRecords &shown, std::size_t columns, std::size_t column, const QString &text);
    bool setAlignment(const ShownRecords &shown, std::size_t columns, std::size_t column, int align);

    std::span<const CellMarks> marks() const;
    const CellMarks *marksOf(std::size_t column) const;
    CellMarks &marksFor(std::size_t columns, std::size_t column);
    void clearMarks();

private:
    struct Style
    {
        std::vector<quint8> alignments;
        std::vector<CellMarks> marks;
        // The natures of the record's cells once the row holds them; empty where every one of them was plain.
        std::vector<CellNature> natures;
    };

    bool showsRecord(const ShownRecords &shown, std::size_t column) const
    {
        return m_record > 0 && column < shown.columns();
    }
    std::span<const quint8> alignments() const;
    Style &ownStyle();
    // The column of the row's first own text.
    std::size_t textBase(const ShownRecords &shown) const { return m_record > 0 ? shown.columns() : 0; }
    void takeRecord(const ShownRecords &shown, std::size_t columns);

    std::vector<QString> m_texts;
    std::unique_ptr<Style> m_style;
    int m_record = 0;
};

} // namespace sources
