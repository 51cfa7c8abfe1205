// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

#include "benchmarks/benchgame.h"

#include "benchmarks/benchtools.h"

#include "app/gamewindow.h"
#include "map/view/mapmover.h"
#include "map/view/mapview.h"

#include <QAction>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QStringList>

#include <algorithm>

namespace Veltrana::Bench {

// The window is given the primary screen's available area before it is maximized. Without a
// primary screen it is only maximized.
void showAsTheGameDoes(GameWindow &window)
{
    if (QScreen *screen = QGuiApplication::primaryScreen())
        window.setGeometry(screen->availableGeometry());
    window.showMaximized();
}

// A frame is complete when the picture is visible, the painted region covers the whole map, and
// markers 1 to StateCount are all visible.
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
    // The painted region is reset when start-up finishes, so only paints made after start-up count
    // towards a complete frame.
    const auto connection = QObject::connect(&window, &GameWindow::startupFinished, [&] {
        started = true;
        frames.reset();
    });
    showAsTheGameDoes(window);
    while (!started || !isCompleteFrame(*window.mapView(), frames.paintedRegion()))
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // The lambda holds frames and started by reference, so it is disconnected before both go out
    // of scope.
    QObject::disconnect(connection);
    settle();
}

int roundsOption(int fallback)
{
    const QStringList args = QCoreApplication::arguments();
    // An index above 0 means the program name is never read as the flag. A value of 0, a negative
    // value or a non-number becomes 1, for example "--rounds x".
    if (const int i = int(args.indexOf(QStringLiteral("--rounds"))); i > 0 && i + 1 < args.size())
        return std::max(1, args.at(i + 1).toInt());
    return fallback;
}

const std::vector<int> &zoomFactors()
{
    static const std::vector<int> factors {1, 4, 16, 64};
    return factors;
}

std::vector<MapRect> centredZoomLevels(GameWindow &window)
{
    const MapRect fitted = window.mapView()->mapRect();
    std::vector<MapRect> rects;
    for (int factor : zoomFactors()) {
        // The fitted size is scaled from the origin and then centred by the CenterMap action. A
        // fitted 400 by 300 rect at factor 4 becomes 1600 by 1200.
        window.mover()->moveTo({0, 0, fitted.width * factor, fitted.height * factor});
        window.action(QStringLiteral("CenterMap"))->trigger();
        settle();
        rects.push_back(window.mapView()->mapRect());
    }
    return rects;
}

void settleSharp(const MapView &map)
{
    settle();
    while (map.renderer().isShowingStandIn()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        settle();
    }
}

void restoreMap(GameWindow &window, const MapRect &rect)
{
    window.mover()->moveTo(rect);
    settleSharp(*window.mapView());
}

} // namespace Veltrana::Bench
