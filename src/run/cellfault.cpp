/*
 * Explains, in the words a posting run's row shows, why a work-grid cell cannot go out as its
 * text, and gives the text a date column reads. cellFault asks the grid for the cell's nature.
 * Error values and NaN or infinities fault in any column. Dates, times, over-long numbers and
 * bytes fault only in a number column. columnText turns a date or time cell in a date column into
 * a YYYYMMDD day.
 */
#include "run/cellfault.h"

#include "grid/gridcells.h"
#include "grid/workgrid.h"

#include <QTime>

namespace sources {

namespace {

const QString notANumber = QStringLiteral(", which is not a number");

constexpr qsizetype dateLength = 8; // YYYYMMDD

// YYYYMMDD as the grids show a date, before a time of day if it has one, written DD-MM-YYYY.
QString dateWords(const QString &shown)
{
    // A shown text shorter than eight characters has no full date and stays as it is. For
    // "20240401" the day is mid(6,2) "01", the month is mid(4,2) "04" and the year is left(4)
    // "2024", giving "01-04-2024". Any time of day after the eighth character is dropped.
    if (shown.size() < dateLength)
        return shown;
    return shown.mid(6, 2) + QLatin1Char('-') + shown.mid(4, 2) + QLatin1Char('-') + shown.left(4);
}

QString timeWords(quint32 second)
{
    // The seconds since midnight become a clock time. 45296 is 12:34:56, while 45240 is 12:34 and
    // is shown without seconds, because its seconds are zero.
    const QTime time = QTime::fromMSecsSinceStartOfDay(int(second) * 1000);
    return time.toString(time.second() == 0 ? QStringLiteral("HH:mm") : QStringLiteral("HH:mm:ss"));
}

} // namespace

std::optional<QString> cellFault(const WorkGrid &grid, int row, int column, bool numberColumn)
{
    const CellNature nature = grid.nature(row, column);
    switch (nature.kind) {
    case CellKind::Plain:
        return std::nullopt;
    case CellKind::Error:
        return QStringLiteral("the error ") + grid.text(row, column);
    case CellKind::BelowError:
        return QStringLiteral("nothing, where the row it continues holds the error ") +
               errorText(quint8(nature.detail));
    case CellKind::NotFinite:
        switch (nature.detail) {
        case notFiniteNaN:
            return QStringLiteral("NaN") + notANumber;
        case notFiniteInfinity:
            return QStringLiteral("infinity") + notANumber;
        default:
            return QStringLiteral("minus infinity") + notANumber;
        }
    case CellKind::Date:
    case CellKind::Time:
    case CellKind::TooLarge:
    case CellKind::Binary:
        // These four kinds fault only in a number column; in a text column their shown text is
        // what the column wants.
        break;
    }
    if (!numberColumn)
        return std::nullopt;
    // The grid text is read only once the cell is known to fault in a number column.
    const QString shown = grid.text(row, column);
    switch (nature.kind) {
    case CellKind::Date:
        return QStringLiteral("the date ") + dateWords(shown) + notANumber;
    case CellKind::Time:
        return QStringLiteral("the time ") + timeWords(nature.detail) + notANumber;
    case CellKind::TooLarge:
        return QStringLiteral("the number ") + shown + QStringLiteral(", which is too large for a number column");
    case CellKind::Binary:
        return QStringLiteral("a binary value") + notANumber;
    default:
        return std::nullopt;
    }
}

bool isDateColumn(QAnyStringView key)
{
    // The test ignores letter case: "ExpiryDate" becomes EXPIRYDATE and is a date column, while
    // "HasMfgDate" is not.
    const QString upper = key.toString().toUpper();
    return (upper.endsWith(QLatin1String("DATE")) || upper.endsWith(QLatin1String("DATES"))) &&
           !upper.startsWith(QLatin1String("HAS"));
}

QString columnText(const WorkGrid &grid, int row, int column, QAnyStringView key)
{
    const CellKind kind = grid.nature(row, column).kind;
    // Any other kind of cell, or any cell in a column that takes no date, goes as the grids show
    // it.
    if ((kind != CellKind::Date && kind != CellKind::Time) || !isDateColumn(key))
        return grid.text(row, column);
    // A time alone shows no day, but it falls on day zero, 1899-12-30.
    return kind == CellKind::Time ? QStringLiteral("18991230") : grid.text(row, column).left(dateLength);
}

} // namespace sources
