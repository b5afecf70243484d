#pragma once

#include <QStringList>

namespace sources {
class Table;
}

namespace testsupport {

// A table's records as reader tests compare them: a line a record, its values' grid texts joined by "|", a null value
// shown as "~".
QStringList tableRows(const sources::Table &table);

} // namespace testsupport
