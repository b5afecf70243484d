/*
 * Gives a non-empty status message nine trailing dots; an empty one stays empty.
 */
#include "grid/statusline.h"

namespace sources {

QString statusLineText(const QString &msg)
{
    if (msg.isEmpty())
        return {};
    return msg + QLatin1String(".........");
}

} // namespace sources
