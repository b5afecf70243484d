#include "support/cellforms.h"

namespace testsupport {

QString cellInForm(const QString &cell, sources::CellForm form)
{
    if (form == sources::CellForm::Text)
        return cell;
    const sources::NumberReading reading = sources::ReadNumberCell(cell, sources::numberClassOf(form));
    return reading.number ? sources::cellInForm(*reading.number, cell, form) : cell;
}

bool fitsForm(QStringView cell, sources::CellForm form)
{
    return form == sources::CellForm::Text || sources::ReadNumberCell(cell, sources::numberClassOf(form)).number;
}

} // namespace testsupport
