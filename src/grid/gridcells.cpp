#include "grid/gridcells.h"

#include <algorithm>
#include <cmath>

namespace sources {

namespace {

// The whole digits a number's text may have, as the text reading takes them: a typed number is held to the same
// bound as the same number typed as text.
constexpr int maxWholeDigits = 15;
// Below it a number has fewer whole digits however it is rounded.
constexpr double surelyShort = 1e14;

// The whole digits of a number as the grids show it: plain digits, or an exponent form that says how many.
int wholeDigits(const QString &shown)
{
    if (const qsizetype exponent = shown.indexOf(QLatin1Char('E')); exponent >= 0)
        return QStringView(shown).sliced(exponent + 1).toInt() + 1;
    const qsizetype point = shown.indexOf(QLatin1Char('.'));
    return int(point < 0 ? shown.size() : point) - (shown.startsWith(QLatin1Char('-')) ? 1 : 0);
}

} // namespace

CellNature natureOf(const Value &value)
{
    switch (value.type()) {
    case Value::Type::Number: {
        // Decided on the digits the cell shows, which are the digits a column reads: exact digits as they stand,
        // a binary number rounded as gridText rounds it.
        if (const QString exact = value.exactDigits(); !exact.isEmpty())
            return wholeDigits(exact) > maxWholeDigits ? CellNature{CellKind::TooLarge, 0} : CellNature{};
        const double number = value.toNumber();
        if (std::isnan(number))
            return {CellKind::NotFinite, notFiniteNaN};
        if (std::isinf(number))
            return {CellKind::NotFinite, number > 0 ? notFiniteInfinity : notFiniteMinusInfinity};
        if (std::fabs(number) >= surelyShort && wholeDigits(numberText(number)) > maxWholeDigits)
            return {CellKind::TooLarge, 0};
        return {};
    }
    case Value::Type::Date: {
        if (value.isTimeAlone())
            return {CellKind::Time, quint32(value.toTime().msecsSinceStartOfDay() / 1000)};
        return {CellKind::Date, 0};
    }
    case Value::Type::Error:
        return value.isErrorBelow() ? CellNature{CellKind::BelowError, value.errorCode()}
                                    : CellNature{CellKind::Error, 0};
    case Value::Type::Binary:
        return {CellKind::Binary, 0};
    case Value::Type::Null:
    case Value::Type::YesNo:
    case Value::Type::Text:
        break;
    }
    return {};
}

GridCells::GridCells(int rows, int columns) : GridCells()
{
    m_rows = rows;
    m_columns = columns;
    m_header.assign(std::size_t(columns), 0);
    m_cells.assign(std::size_t(rows - 1) * std::size_t(columns), 0);
}

GridCells GridCells::fromTable(Table &&table)
{
    GridCells cells;
    cells.m_columns = int(table.fieldCount());
    cells.m_rows = int(table.rowCount()) + 1;
    cells.m_cells = table.takeCellIds();
    const QStringList fieldNames = table.fieldNames();
    // The values become their texts, the null value the empty one; then the field names follow them.
    Table::Values values = table.takeValues();
    const std::size_t valueCount = values.size();
    cells.m_texts = CellTexts::fromValues(std::move(values), [&](std::size_t id, CellNature nature) {
        if (cells.m_natures.empty())
            cells.m_natures.resize(valueCount);
        cells.m_natures[id] = quint32(nature.kind) | (nature.detail << 8);
    });
    for (const QString &name : fieldNames)
        cells.m_header.push_back(cells.m_texts.append(name));
    return cells;
}

GridCells GridCells::fromTexts(const QStringList &fieldNames, std::vector<QString> texts)
{
    GridCells cells;
    cells.m_columns = int(fieldNames.size());
    cells.m_rows = int(texts.size() / std::max<std::size_t>(1, std::size_t(fieldNames.size()))) + 1;
    for (const QString &name : fieldNames)
        cells.m_header.push_back(cells.m_texts.append(name));
    cells.m_cells.reserve(texts.size());
    for (QString &text : texts)
        cells.m_cells.push_back(cells.m_texts.append(std::move(text)));
    return cells;
}

void GridCells::setText(int row, int column, const QString &text)
{
    // The text the cell held stays in the store: cells are written one by one only in small numbers.
    (row == 0 ? m_header[std::size_t(column)] : m_cells[offset(row, column)]) = m_texts.append(text);
}

void GridCells::setRows(int rows)
{
    m_cells.resize(std::size_t(rows - 1) * std::size_t(m_columns), 0);
    m_rows = rows;
}

} // namespace sources
