// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

// Navigation benchmark: the time of one "+" and one "6" typed into the game
// window, from the key event to the repainted window reaching the display.
// That covers the rectangle change, the re-placement of the fifty markers
// with its event servicing and every repaint it causes. Measured with the
// map at 1, 4, 16 and 64 times its fitted width, taking turns between the
// sizes so that the machine's noise falls on all of them alike. Also says
// what each size is drawn from: the picture, or its outlines where the
// picture would be enlarged on the screen's device pixels. Where outlines of
// the earlier size stand in while those of the new size are drawn on another
// thread, the time until the sharp frame has reached the display is given
// too.
//
// The keyboard's own steps are timed the same way at every size: a Tab from
// no focus to the first marker in reading order (the map moves to show it
// whenever it lies outside the window, as it does once zoomed in), an arrow
// from a focused marker to its neighbour, and Enter answering the focused
// marker on the study map.

#include "benchmarks/benchgame.h"
#include "benchmarks/benchtools.h"

#include "app/gamewindow.h"
#include "map/render/maprenderer.h"
#include "map/view/mapview.h"

#include <QApplication>
#include <QKeyEvent>

#include <cstdio>

using namespace Veltrana;
using namespace Veltrana::Bench;

namespace {

struct Step {
    double ms = 0;
    double sharpMs = 0; // until the map is drawn at its own size
    int paints = 0;
    double paintMs = 0; // the map view's own paints
    double paintedShare = 0; // of the map view's area
};

Step pressKey(GameWindow &window, FrameWatcher &frames, int key, const QString &text)
{
    frames.reset();
    const std::int64_t start = nowNs();
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(&window, &press);
    settle();
    Step step;
    step.ms = msBetween(start, nowNs());
    settleSharp(*window.mapView());
    step.sharpMs = msBetween(start, nowNs());
    step.paints = frames.frames();
    step.paintMs = frames.paintMs();
    const QRegion whole(window.mapView()->rect());
    const QRegion painted = frames.paintedRegion() & whole;
    double area = 0;
    for (const QRect &r : painted)
        area += double(r.width()) * r.height();
    step.paintedShare =
        area / (double(whole.boundingRect().width()) * whole.boundingRect().height());
    return step;
}

Step typeKey(GameWindow &window, FrameWatcher &frames, QChar c)
{
    return pressKey(window, frames, 0, QString(c));
}

// Kansas, in the middle of the map: its right-hand neighbour is Missouri's
// or Iowa's marker.
constexpr int Kansas = 16;

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const int rounds = roundsOption(25);

    GameWindow window;
    startGame(window);
    FrameWatcher frames(window.mapView());

    const std::vector<int> &factors = zoomFactors();
    const std::vector<MapRect> rects = centredZoomLevels(window);

    struct Figures {
        std::vector<double> plus, six, plusSharp, sixSharp, tab, arrow, enter;
        std::vector<double> tabMoves; // whether the Tab moved the map
        std::vector<double> paints, paintMs, share;
        MapRenderer::Source source = MapRenderer::Source::None;
    };
    std::vector<Figures> figures(factors.size());
    constexpr int WarmUps = 2;
    for (int round = 0; round < WarmUps + rounds; ++round) {
        for (size_t k = 0; k < factors.size(); ++k) {
            restoreMap(window, rects[k]);
            figures[k].source = window.mapView()->renderer().lastSource();
            const Step plus = typeKey(window, frames, QLatin1Char('+'));
            restoreMap(window, rects[k]);
            const Step six = typeKey(window, frames, QLatin1Char('6'));
            restoreMap(window, rects[k]);
            MapView *map = window.mapView();
            map->setFocusedMarker(0);
            const Step tab = pressKey(window, frames, Qt::Key_Tab, QStringLiteral("\t"));
            const bool tabMoved = !(map->mapRect() == rects[k]);
            restoreMap(window, rects[k]);
            map->setFocusedMarker(Kansas);
            const Step arrow = pressKey(window, frames, Qt::Key_Right, QString());
            map->setFocusedMarker(Kansas);
            const Step enter = pressKey(window, frames, Qt::Key_Return, QStringLiteral("\r"));
            map->setFocusedMarker(0);
            if (round < WarmUps)
                continue;
            figures[k].tab.push_back(tab.ms);
            figures[k].tabMoves.push_back(tabMoved ? 1 : 0);
            figures[k].arrow.push_back(arrow.ms);
            figures[k].enter.push_back(enter.ms);
            figures[k].plus.push_back(plus.ms);
            figures[k].six.push_back(six.ms);
            figures[k].plusSharp.push_back(plus.sharpMs);
            figures[k].sixSharp.push_back(six.sharpMs);
            figures[k].paints.push_back(plus.paints);
            figures[k].paintMs.push_back(plus.paintMs);
            figures[k].share.push_back(plus.paintedShare);
        }
    }

    const qreal ratio = window.devicePixelRatio();
    std::printf(
        "Navigation step, window %dx%d (map view %dx%d), device pixel ratio %.2f, %d rounds "
        "(after %d warm-ups)\n",
        window.width(), window.height(), window.mapView()->width(), window.mapView()->height(),
        ratio, rounds, WarmUps);
    std::printf("  %-6s %12s %14s %-9s %10s %10s %10s %10s %10s %10s %8s %9s %11s\n", "zoom",
        "map width", "device pixels", "drawn from", "'+' med", "'+' p90", "sharp med", "'6' med",
        "'6' p90", "sharp med", "paints", "painted", "paint time");
    for (size_t k = 0; k < factors.size(); ++k) {
        const Figures &f = figures[k];
        const double width = double(rects[k].width) / double(TwipsPerPixel);
        std::printf("  %4dx  %9.0f px %11.0f px %-9s %7.2f ms %7.2f ms %7.2f ms %7.2f ms %7.2f ms "
                    "%7.2f ms %8.0f %8.0f%% %8.2f ms\n",
            factors[k], width, width * ratio, sourceName(f.source), median(f.plus),
            percentile(f.plus, 0.9), median(f.plusSharp), median(f.six), percentile(f.six, 0.9),
            median(f.sixSharp), median(f.paints), 100.0 * median(f.share), median(f.paintMs));
    }
    std::printf("  Keyboard focus steps\n");
    std::printf("  %-6s %10s %10s %12s %10s %10s %10s %10s\n", "zoom", "Tab med", "Tab p90",
        "Tab moves", "arrow med", "arrow p90", "Enter med", "Enter p90");
    for (size_t k = 0; k < factors.size(); ++k) {
        const Figures &f = figures[k];
        std::printf("  %4dx  %7.2f ms %7.2f ms %11s %7.2f ms %7.2f ms %7.2f ms %7.2f ms\n",
            factors[k], median(f.tab), percentile(f.tab, 0.9),
            median(f.tabMoves) > 0 ? "the map" : "no", median(f.arrow), percentile(f.arrow, 0.9),
            median(f.enter), percentile(f.enter, 0.9));
    }
    std::printf("  64x / 1x: '+' %.2f, '6' %.2f\n",
        median(figures.back().plus) / median(figures.front().plus),
        median(figures.back().six) / median(figures.front().six));
    const Memory mem = memory();
    std::printf("  peak resident memory %.1f MB\n", mem.peakKb / 1024.0);
    return 0;
}
