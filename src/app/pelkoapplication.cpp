/*
 * Delivers each Qt event inside a catch-all, so an exception from any handler is reported through
 * the error trap instead of leaving the event loop.
 */
#include "app/pelkoapplication.h"

#include "app/appconstants.h"
#include "errors/errortrap.h"

namespace app {

PelkoApplication::PelkoApplication(int &argc, char **argv) : QApplication(argc, argv) {}

bool PelkoApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        errors::captureCurrentException();
        errors::ErrorIn(QLatin1String(lastCatchLocation), errors::EH_STANDARD);
        errors::clearCurrentError();
        // The event that threw is reported to Qt as not handled.
        return false;
    }
}

} // namespace app
