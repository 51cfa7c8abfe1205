// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

#include "gamewindow.h"

#include "benchtools.h"

#include "../app/gamewindow.h"
#include "mapview.h"

#include <QGuiApplication>
#include <QScreen>

namespace Veltrana::Bench {

// Helpers that start the game window as its main() does and wait for its first complete frame.
// startGame resets its FrameWatcher when startupFinished is emitted, so only paints after start-up
// count. It then runs the event loop until the map view's whole rectangle has been painted, the
// picture is visible and markers 1 to StateCount are all shown, and finally settles.
void showAsTheGameDoes(GameWindow &window)
{
    if (QScreen *screen = QGuiApplication::primaryScreen())
        window.setGeometry(screen->availableGeometry());
    window.showMaximized();
}

bool isCompleteFrame(const MapView &map, const QRegion &painted)
{
    if (!map.isPictureVisible() || !(QRegion(map.rect()) - painted).isEmpty())
        return false;
    for (int i = 1; i <= StateCount; ++i) {
        if (!map.marker(i).visible)
            return false;
    }
    return true;
}

void startGame(GameWindow &window)
{
    FrameWatcher frames(window.mapView());
    bool started = false;
    const auto connection = QObject::connect(&window, &GameWindow::startupFinished, [&] {
        started = true;
        frames.reset();
    });
    showAsTheGameDoes(window);
    while (!started || !isCompleteFrame(*window.mapView(), frames.paintedRegion()))
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QObject::disconnect(connection);
    settle();
}

} // namespace Veltrana::Bench
