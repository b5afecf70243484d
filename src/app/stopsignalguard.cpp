/*
 * Polls the stop flag every tenth of a second from a timer started in the constructor. Once a stop
 * is asked, it rejects each visible top-level dialog, and it keeps polling, so dialogs opened
 * later close too.
 */
#include "app/stopsignalguard.h"

#include "platform/system.h"

#include <QApplication>
#include <QDialog>

namespace app {

namespace {

constexpr int lookEveryMs = 100;

} // namespace

StopSignalGuard::StopSignalGuard(QObject *parent) : QObject(parent)
{
    connect(&m_look, &QTimer::timeout, this, &StopSignalGuard::closeDialogsWhenStopped);
    m_look.start(lookEveryMs);
}

void StopSignalGuard::closeDialogsWhenStopped()
{
    if (!platform::stopRequested())
        return;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (auto *dialog = qobject_cast<QDialog *>(window); dialog && dialog->isVisible())
            dialog->reject();
    }
}

} // namespace app
