/*
 * Finds header fields and blank rows in the two grids and checks header names. Each routine runs
 * its body in errors::trapResult with its own location code and a starting answer (-1, false or
 * true), which the body overwrites only on a match or a non-blank cell. Source-grid columns are
 * 0-based; work-grid columns are 1-based.
 */
#include "grid/lookups.h"

#include "errors/errortrap.h"
#include "grid/gridtext.h"
#include "grid/sourceconstants.h"
#include "grid/sourcegrid.h"
#include "grid/workgrid.h"

namespace sources {

namespace {

// The ANSI code page agrees with ASCII below 128, and every allowed character lies there: a character with a
// code of 128 or more in the code page, or none at all, is refused either way.
bool allowedInHeader(QChar c)
{
    // Backspace (8) passes along with the listed punctuation. Any UTF-16 unit of 128 or more fails
    // every test, an accented letter or either half of a surrogate pair alike. For example,
    // "Net-Amount(1)" passes and "Net Amount" fails on its space.
    const char16_t code = c.unicode();
    return code == 8 || code == u'(' || code == u')' || code == u'-' || code == u'.' ||
           (code >= u'0' && code <= u'9') || (code >= u'A' && code <= u'Z') || (code >= u'a' && code <= u'z');
}

} // namespace

qint32 ColPos(const SourceGrid &grid, const QString &sColName)
{
    return errors::trapResult(QLatin1String(locationColPos), qint32(-1), [&](qint32 &result) {
        // Both sides go through fieldKey, the header side cached by the grid, so " amount\t" in a
        // header matches "Amount". The first match returns, so of two equal headers the lower
        // column wins.
        const QString wanted = fieldKey(sColName);
        const std::vector<QString> &keys = grid.fieldKeys();
        for (std::size_t j = 0; j < keys.size(); ++j) {
            if (keys[j] == wanted) {
                result = qint32(j);
                return;
            }
        }
    });
}

bool ColExists(const SourceGrid &grid, const QString &sColName)
{
    return errors::trapResult(QLatin1String(locationColExists), false, [&](bool &result) {
        const QString wanted = fieldKey(sColName);
        for (const QString &key : grid.fieldKeys()) {
            if (key == wanted) {
                result = true;
                return;
            }
        }
    });
}

bool IsEmptyRow(const WorkGrid &grid, qint32 lRowNo)
{
    return errors::trapResult(QLatin1String(locationIsEmptyRow), true, [&](bool &result) {
        const int columns = grid.columns();
        for (int column = 1; column <= columns; ++column) {
            // isBlank counts only spaces, so a cell holding a tab makes the row non-empty.
            if (!isBlank(grid.text(lRowNo, column))) {
                result = false;
                return;
            }
        }
    });
}

bool IsEmptyRowEx(const SourceGrid &grid, qint32 lRowNo)
{
    return errors::trapResult(QLatin1String(locationIsEmptyRowEx), true, [&](bool &result) {
        const int cols = grid.Cols();
        for (int col = 0; col < cols; ++col) {
            // A row outside the grid makes textAt raise, and the trap answers with the starting
            // true.
            if (!isBlank(grid.textAt(lRowNo, col))) {
                result = false;
                return;
            }
        }
    });
}

bool FieldExists(const QStringList &fieldNames, const QString &name)
{
    return errors::trapResult(QLatin1String(locationFieldExists), false, [&](bool &result) {
        // Unlike ColPos, nothing is trimmed: " Amount" does not match "AMOUNT".
        const QString wanted = name.toUpper();
        for (const QString &field : fieldNames) {
            if (field.toUpper() == wanted) {
                result = true;
                return;
            }
        }
    });
}

bool ValidHeader(const QString &sHeaderName)
{
    return errors::trapResult(QLatin1String(locationValidHeader), true, [&](bool &result) {
        // There is no early exit: a refused character sets false and the loop runs on. An empty
        // name stays true.
        for (const QChar c : sHeaderName) {
            if (!allowedInHeader(c))
                result = false;
        }
    });
}

bool HeaderExists(const WorkGrid &grid, const QString &sHeaderName)
{
    return errors::trapResult(QLatin1String(locationHeaderExists), false, [&](bool &result) {
        const QString wanted = sHeaderName.toUpper();
        const int columns = grid.columns();
        for (int column = 1; column <= columns; ++column) {
            if (grid.keyOfColumn(column).toUpper() == wanted)
                result = true;
        }
    });
}

} // namespace sources
