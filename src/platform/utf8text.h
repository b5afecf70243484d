#pragma once

#include <QByteArrayView>
#include <QString>

namespace platform {

// UTF-8 bytes read as the text they hold. A U+FEFF at their start is a character of the text, as it is anywhere else:
// QString::fromUtf8 takes it for a byte-order mark and drops it, and only a file's first bytes are one.
QString utf8Text(QByteArrayView bytes);

} // namespace platform
