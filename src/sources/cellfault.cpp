#include "sources/cellfault.h"

#include "sources/gridcells.h"
#include "sources/workgrid.h"

#include <QTime>

namespace sources {

namespace {

const QString notANumber = QStringLiteral(", which is not a number");

// YYYYMMDD as the grids show a date, written DD-MM-YYYY.
QString dateWords(const QString &shown)
{
    if (shown.size() != 8)
        return shown;
    return shown.mid(6, 2) + QLatin1Char('-') + shown.mid(4, 2) + QLatin1Char('-') + shown.left(4);
}

QString timeWords(quint32 second)
{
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
    case CellKind::Date:
    case CellKind::Time:
    case CellKind::NotFinite:
    case CellKind::TooLarge:
    case CellKind::Binary:
        break;
    }
    if (!numberColumn)
        return std::nullopt;
    const QString shown = grid.text(row, column);
    switch (nature.kind) {
    case CellKind::Date:
        return QStringLiteral("the date ") + dateWords(shown) + notANumber;
    case CellKind::Time:
        return QStringLiteral("the time ") + timeWords(nature.detail) + notANumber;
    case CellKind::NotFinite:
        switch (nature.detail) {
        case notFiniteNaN:
            return QStringLiteral("NaN") + notANumber;
        case notFiniteInfinity:
            return QStringLiteral("infinity") + notANumber;
        default:
            return QStringLiteral("minus infinity") + notANumber;
        }
    case CellKind::TooLarge:
        return QStringLiteral("the number ") + shown + QStringLiteral(", which is too large for a number column");
    case CellKind::Binary:
        return QStringLiteral("a binary value") + notANumber;
    default:
        return std::nullopt;
    }
}

} // namespace sources
