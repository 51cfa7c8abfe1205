// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

// Memory benchmark: peak resident memory of the game once start-up has shown
// the map, then while "+" is pressed 500 times at the keyboard's auto-repeat
// rate (one press each 40 ms, as when the key is held down), each press
// handled and painted before the next. The times of those presses show the
// rare slow ones, when the map's growth calls for a larger copy of the
// picture that was not decoded ahead. Then 500 steps of a drag, 10 pixels
// each, one each 16 ms (a 60 Hz pointer), each painted before the next.

#include "benchmarks/benchgame.h"
#include "benchmarks/benchtools.h"

#include "app/gamewindow.h"
#include "map/render/maprenderer.h"
#include "map/view/mapview.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>
#include <cstdio>

using namespace Veltrana;
using namespace Veltrana::Bench;

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    GameWindow window;
    startGame(window);

    const auto report = [&window](const char *when) {
        const Memory mem = memory();
        std::printf(
            "  %-22s peak %6.1f MB   now %6.1f MB   map width %7.0f px, drawn from the %s\n", when,
            mem.peakKb / 1024.0, mem.currentKb / 1024.0,
            double(window.mapView()->mapRect().width) / double(TwipsPerPixel),
            sourceName(window.mapView()->renderer().lastSource()));
    };
    std::printf("Resident memory, window %dx%d, device pixel ratio %.2f\n", window.width(),
        window.height(), window.devicePixelRatio());
    report("after start-up");
    constexpr int Presses = 500;
    constexpr double RepeatMs = 40;
    std::vector<double> steps;
    for (int i = 1; i <= Presses; ++i) {
        const std::int64_t start = nowNs();
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("+"));
        QApplication::sendEvent(&window, &press);
        settle();
        steps.push_back(msBetween(start, nowNs()));
        while (msBetween(start, nowNs()) < RepeatMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        if (i % 100 == 0)
            report(qPrintable(QStringLiteral("after %1 \"+\"").arg(i)));
    }
    // The slow presses in order, the first few by number.
    constexpr int Listed = 12;
    QStringList slow;
    int slowCount = 0;
    for (size_t i = 0; i < steps.size(); ++i) {
        if (steps[i] <= 16.0)
            continue;
        if (++slowCount <= Listed)
            slow.append(QStringLiteral("#%1 %2 ms").arg(i + 1).arg(steps[i], 0, 'f', 1));
    }
    if (slowCount > Listed)
        slow.append(QStringLiteral("and %1 more").arg(slowCount - Listed));
    std::printf("  the %d presses: median %.2f ms, p90 %.2f ms, slowest %.2f ms\n", Presses,
        median(steps), percentile(steps, 0.9), *std::max_element(steps.begin(), steps.end()));
    std::printf("  over 16 ms: %d%s%s\n", slowCount, slow.isEmpty() ? "" : ": ",
        qPrintable(slow.join(QStringLiteral(", "))));

    // A long drag to and fro across the enlarged map.
    MapView *map = window.mapView();
    settleSharp(*map);
    const auto mouse = [map](QEvent::Type type, const QPointF &pos, Qt::MouseButtons buttons) {
        QMouseEvent event(
            type, pos, map->mapToGlobal(pos), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(map, &event);
    };
    constexpr int DragSteps = 500;
    constexpr double DragStepMs = 16;
    const QPointF middle = QRectF(map->rect()).center();
    QPointF at = middle;
    mouse(QEvent::MouseButtonPress, at, Qt::LeftButton);
    std::vector<double> dragSteps;
    for (int i = 1; i <= DragSteps; ++i) {
        // Left and right by turns, 50 steps each way.
        at += QPointF((i - 1) / 50 % 2 == 0 ? 10 : -10, 0);
        const std::int64_t start = nowNs();
        mouse(QEvent::MouseMove, at, Qt::LeftButton);
        settle();
        dragSteps.push_back(msBetween(start, nowNs()));
        while (msBetween(start, nowNs()) < DragStepMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        if (i % 100 == 0)
            report(qPrintable(QStringLiteral("after %1 drag steps").arg(i)));
    }
    mouse(QEvent::MouseButtonRelease, at, Qt::NoButton);
    settleSharp(*map);
    std::printf("  the %d drag steps: median %.2f ms, p90 %.2f ms, slowest %.2f ms\n", DragSteps,
        median(dragSteps), percentile(dragSteps, 0.9),
        *std::max_element(dragSteps.begin(), dragSteps.end()));
    return 0;
}
