/*
 * Test helpers that read a cell with its form's number class, to reshape the cell or to check that
 * it fits.
 */
#include "support/cellforms.h"

namespace testsupport {

QString cellInForm(const QString &cell, sources::CellForm form)
{
    if (form == sources::CellForm::Text)
        return cell;
    const numbers::NumberReading reading = numbers::ReadNumberCell(cell, sources::numberClassOf(form));
    // A cell the class refuses comes back unchanged, not empty.
    return reading.number ? sources::cellInForm(*reading.number, cell, form) : cell;
}

bool fitsForm(QStringView cell, sources::CellForm form)
{
    return form == sources::CellForm::Text || numbers::ReadNumberCell(cell, sources::numberClassOf(form)).number;
}

} // namespace testsupport
