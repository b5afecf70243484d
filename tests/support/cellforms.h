#pragma once

#include "run/columnreading.h"

#include <QString>
#include <QStringView>

namespace testsupport {

// A cell read by its form's usual class (sources::numberClassOf) in that form, as a column of that form reads it;
// a cell the class refuses stays as it stands. And whether the class reads the cell: any text fits a text column.
QString cellInForm(const QString &cell, sources::CellForm form);
bool fitsForm(QStringView cell, sources::CellForm form);

} // namespace testsupport
