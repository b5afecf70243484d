#pragma once

#include <QObject>
#include <QTimer>

namespace app {

// Lives for an unattended run: once the run is told to stop (platform::stopRequested), closes every dialog that
// waits for an answer, as if cancelled, those shown after the stop included. A box that waits for a person who is
// not there would otherwise keep the run from ever reaching the point where it stops.
class StopSignalGuard final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StopSignalGuard)

public:
    explicit StopSignalGuard(QObject *parent = nullptr);

private:
    void closeDialogsWhenStopped();

    // A signal only sets a flag, and nothing wakes the event loop of a waiting dialog for it: the guard looks.
    QTimer m_look;
};

} // namespace app
