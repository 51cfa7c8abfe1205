// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

// Pointer benchmark: the time of one wheel notch (zooming in around the
// middle of the map view) and of one step of a drag (a 10-pixel move with the
// left button held), from the input event to the repainted window reaching
// the display. Measured with the map at 1, 4, 16 and 64 times its fitted
// width, taking turns between the sizes so that the machine's noise falls on
// all of them alike. A drag keeps up with a 60 Hz display below 16 ms.

#include "benchmarks/benchgame.h"
#include "benchmarks/benchtools.h"

#include "app/gamewindow.h"
#include "map/view/mapview.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWheelEvent>

#include <cstdio>

using namespace Veltrana;
using namespace Veltrana::Bench;

namespace {

void sendMouse(MapView *map, QEvent::Type type, const QPointF &pos, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, pos, map->mapToGlobal(pos), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(map, &event);
}

struct Notch {
    double ms = 0;
    double sharpMs = 0;
};

Notch timeWheelNotch(MapView *map)
{
    const QPointF middle = QRectF(map->rect()).center();
    const std::int64_t start = nowNs();
    QWheelEvent event(middle, map->mapToGlobal(middle), QPoint(), QPoint(0, 120), Qt::NoButton,
        Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(map, &event);
    settle();
    Notch notch;
    notch.ms = msBetween(start, nowNs());
    settleSharp(*map);
    notch.sharpMs = msBetween(start, nowNs());
    return notch;
}

double timeDragStep(MapView *map)
{
    // The drag is under way before the timed step, as in the middle of one.
    const QPointF from = QRectF(map->rect()).center();
    sendMouse(map, QEvent::MouseButtonPress, from, Qt::LeftButton);
    sendMouse(map, QEvent::MouseMove, from + QPointF(30, 0), Qt::LeftButton);
    settle();
    const std::int64_t start = nowNs();
    sendMouse(map, QEvent::MouseMove, from + QPointF(40, 0), Qt::LeftButton);
    settle();
    const double ms = msBetween(start, nowNs());
    sendMouse(map, QEvent::MouseButtonRelease, from + QPointF(40, 0), Qt::NoButton);
    settle();
    return ms;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const int rounds = roundsOption(25);

    GameWindow window;
    startGame(window);
    MapView *map = window.mapView();

    const std::vector<int> &factors = zoomFactors();
    const std::vector<MapRect> rects = centredZoomLevels(window);

    std::vector<std::vector<double>> wheel(factors.size()), wheelSharp(factors.size()),
        drag(factors.size());
    constexpr int WarmUps = 2;
    for (int round = 0; round < WarmUps + rounds; ++round) {
        for (size_t k = 0; k < factors.size(); ++k) {
            restoreMap(window, rects[k]);
            const Notch notch = timeWheelNotch(map);
            restoreMap(window, rects[k]);
            const double step = timeDragStep(map);
            if (round < WarmUps)
                continue;
            wheel[k].push_back(notch.ms);
            wheelSharp[k].push_back(notch.sharpMs);
            drag[k].push_back(step);
        }
    }

    std::printf("Pointer step, window %dx%d (map view %dx%d, device pixel ratio %g), %d rounds "
                "(after %d warm-ups)\n",
        window.width(), window.height(), map->width(), map->height(), map->devicePixelRatioF(),
        rounds, WarmUps);
    std::printf("  %-6s %12s %12s %12s %12s %12s %12s\n", "zoom", "map width", "notch med",
        "notch p90", "sharp med", "drag med", "drag p90");
    for (size_t k = 0; k < factors.size(); ++k) {
        std::printf("  %4dx  %9.0f px %9.2f ms %9.2f ms %9.2f ms %9.2f ms %9.2f ms\n", factors[k],
            double(rects[k].width) / double(TwipsPerPixel), median(wheel[k]),
            percentile(wheel[k], 0.9), median(wheelSharp[k]), median(drag[k]),
            percentile(drag[k], 0.9));
    }
    std::printf("  64x / 1x: notch %.2f, drag step %.2f\n",
        median(wheel.back()) / median(wheel.front()), median(drag.back()) / median(drag.front()));
    return 0;
}
