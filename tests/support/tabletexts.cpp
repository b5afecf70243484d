/*
 * Renders a reader's table as one text line per record, so reader tests can compare records as
 * plain strings.
 */
#include "support/tabletexts.h"

#include "grid/gridtext.h"
#include "readers/table.h"

namespace testsupport {

QStringList tableRows(const sources::Table &table)
{
    QStringList result;
    for (qsizetype row = 0; row < table.rowCount(); ++row) {
        QStringList cells;
        for (qsizetype field = 0; field < table.fieldCount(); ++field) {
            const sources::Value &value = table.at(row, field);
            // A null gets "~" so it stays distinct from a value whose grid text is empty.
            cells.append(value.isNull() ? QStringLiteral("~") : sources::gridText(value));
        }
        result.append(cells.join(QLatin1Char('|')));
    }
    return result;
}

} // namespace testsupport
