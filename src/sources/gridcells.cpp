#include "sources/gridcells.h"

#include "sources/numbertext.h"

#include <QDate>

#include <algorithm>
#include <cmath>
#include <limits>

namespace sources {

namespace {

constexpr qint64 msecsPerDay = 86'400'000;

// The least magnitude a number's text may not have, taken from the text reading itself (which refuses "1E+15"
// and more), so that a typed number is held to the same bound as the same number typed as text.
double firstRefusedMagnitude()
{
    static const double magnitude = [] {
        for (int exponent = 1; exponent <= std::numeric_limits<double>::max_exponent10; ++exponent) {
            if (!CellNumber(QStringLiteral("1E+%1").arg(exponent)))
                return std::pow(10.0, exponent);
        }
        return std::numeric_limits<double>::infinity();
    }();
    return magnitude;
}

} // namespace

CellNature natureOf(const Value &value)
{
    switch (value.type()) {
    case Value::Type::Number: {
        const double number = value.toNumber();
        if (std::isnan(number))
            return {CellKind::NotFinite, notFiniteNaN};
        if (std::isinf(number))
            return {CellKind::NotFinite, number > 0 ? notFiniteInfinity : notFiniteMinusInfinity};
        if (std::fabs(number) >= firstRefusedMagnitude())
            return {CellKind::TooLarge, 0};
        return {};
    }
    case Value::Type::Date: {
        // A time alone falls on day zero, 1899-12-30, where the database engine and a workbook keep it.
        static const qint64 dayZero = Value::date(QDate(1899, 12, 30)).dateMSecs();
        const qint64 sinceDayZero = value.dateMSecs() - dayZero;
        if (sinceDayZero >= 0 && sinceDayZero < msecsPerDay)
            return {CellKind::Time, quint32(sinceDayZero / 1000)};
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
