/*
 * Each cell read goes to the shown records while the row still shows a record and the column is
 * one of theirs, and to the row's own storage otherwise. The first write to a record cell calls
 * takeRecord, which copies the record's cells into the row and sets m_record to 0, so every later
 * access uses the row's own texts and Style. Style is created only when ownStyle is first needed.
 */
#include "grid/workrow.h"

#include "grid/gridcells.h"

#include <algorithm>

namespace sources {

std::span<const quint32> WorkRow::shownTextIds(const ShownRecords &shown) const
{
    if (m_record == 0)
        return {};
    return shown.cells->recordIds(m_record).first(shown.columns());
}

const QString &WorkRow::text(const ShownRecords &shown, std::size_t column) const
{
    // A static empty string keeps the returned reference valid for cells the row stores no text
    // for.
    static const QString noText;
    if (showsRecord(shown, column))
        return shown.cells->text(m_record, int(column));
    // With 3 shown columns, column 5 of a record row is m_texts[2]; once the row holds all its
    // cells the offset is 0.
    const std::size_t own = column - textBase(shown);
    return own < m_texts.size() ? m_texts[own] : noText;
}

int WorkRow::alignment(const ShownRecords &shown, std::size_t column) const
{
    if (showsRecord(shown, column))
        return shown.alignments[column];
    return column < alignments().size() ? alignments()[column] : CellAlign::Left;
}

CellNature WorkRow::nature(const ShownRecords &shown, std::size_t column) const
{
    if (showsRecord(shown, column))
        return shown.cells->nature(m_record, int(column));
    return m_style && column < m_style->natures.size() ? m_style->natures[column] : CellNature{};
}

bool WorkRow::setText(const ShownRecords &shown, std::size_t columns, std::size_t column, const QString &text)
{
    // takeRecord must run before the offset is taken, so that textBase is already 0 for the copied
    // texts.
    if (showsRecord(shown, column))
        takeRecord(shown, columns);
    const std::size_t own = column - textBase(shown);
    if (own >= m_texts.size()) {
        // An empty text past the stored ones changes nothing, so the vector does not grow.
        if (text.isEmpty())
            return false;
        m_texts.resize(own + 1);
    }
    m_texts[own] = text;
    // Clears any nature copied from the record, since a text set here is plain.
    if (m_style && column < m_style->natures.size())
        m_style->natures[column] = CellNature{};
    return true;
}

bool WorkRow::setAlignment(const ShownRecords &shown, std::size_t columns, std::size_t column, int align)
{
    if (showsRecord(shown, column))
        takeRecord(shown, columns);
    if (column >= alignments().size()) {
        if (align == CellAlign::Left)
            return false;
        // Sized to the grid's full column count at once, so later columns need no regrowth.
        ownStyle().alignments.resize(columns, quint8(CellAlign::Left));
    }
    m_style->alignments[column] = quint8(align);
    return true;
}

std::span<const CellMarks> WorkRow::marks() const
{
    return m_style ? std::span<const CellMarks>(m_style->marks) : std::span<const CellMarks>();
}

const CellMarks *WorkRow::marksOf(std::size_t column) const
{
    return column < marks().size() ? &marks()[column] : nullptr;
}

CellMarks &WorkRow::marksFor(std::size_t columns, std::size_t column)
{
    std::vector<CellMarks> &marks = ownStyle().marks;
    if (column >= marks.size())
        marks.resize(columns);
    return marks[column];
}

void WorkRow::clearMarks()
{
    if (m_style)
        m_style->marks.clear();
}

std::span<const quint8> WorkRow::alignments() const
{
    return m_style ? std::span<const quint8>(m_style->alignments) : std::span<const quint8>();
}

WorkRow::Style &WorkRow::ownStyle()
{
    if (!m_style)
        m_style = std::make_unique<Style>();
    return *m_style;
}

void WorkRow::takeRecord(const ShownRecords &shown, std::size_t columns)
{
    const std::size_t first = shown.columns();
    // With 3 shown columns, 2 own texts and 4 grid columns, this holds 5 texts, and the own ones
    // move to 3 and 4.
    std::vector<QString> texts(std::max(columns, first + m_texts.size()));
    std::move(m_texts.begin(), m_texts.end(), texts.begin() + std::ptrdiff_t(first));
    for (std::size_t c = 0; c < first; ++c)
        texts[c] = shown.cells->text(m_record, int(c));
    m_texts = std::move(texts);
    Style &style = ownStyle();
    style.alignments.resize(std::max(style.alignments.size(), columns), quint8(CellAlign::Left));
    std::copy(shown.alignments.begin(), shown.alignments.end(), style.alignments.begin());
    for (std::size_t c = 0; c < first; ++c) {
        const CellNature nature = shown.cells->nature(m_record, int(c));
        if (nature.kind == CellKind::Plain)
            continue;
        // Natures are allocated only when a record cell is not plain.
        if (style.natures.empty())
            style.natures.resize(first);
        style.natures[c] = nature;
    }
    // The row now holds all its cells.
    m_record = 0;
}

} // namespace sources
