// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

// Starts the game window the way the game's main() does and ends the process
// as soon as the first frame showing the map with all fifty markers has
// reached the display. Prints the moments it passed, for the start-up
// benchmark that launches it. Built a second time without the map's outlines
// (their resource taken out before anything starts), as the picture-only
// game the start-up is compared with.

#include "benchmarks/benchgame.h"
#include "benchmarks/benchtools.h"

#include "app/gamewindow.h"
#include "map/render/maprenderer.h"
#include "map/view/mapview.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <unistd.h>

using namespace Veltrana;
using Bench::nowNs;

int main(int argc, char *argv[])
{
    const std::int64_t mainStart = nowNs();
#ifdef VELTRANA_PICTURE_ONLY
    Q_CLEANUP_RESOURCE(mapvectors);
#endif
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Veltrana"));
    const std::int64_t appReady = nowNs();

    GameWindow window;
    const std::int64_t windowBuilt = nowNs();

    std::int64_t showReturned = 0;
    std::int64_t firstPaint = 0;
    std::int64_t started = 0;
    double framePaintMs = 0;
    bool done = false;
    Bench::FrameWatcher *watcher = nullptr;
    Bench::FrameWatcher frames(window.mapView(), [&] {
        if (!firstPaint)
            firstPaint = watcher->lastFrameEndNs();
        if (done || !started
            || !Bench::isCompleteFrame(*window.mapView(), watcher->paintedRegion()))
            return;
        done = true;
        framePaintMs = watcher->paintMs();
        // The backing store is flushed right after the paint; once control is
        // back in the event loop the frame has been handed to the display.
        QTimer::singleShot(0, [&] {
            QGuiApplication::sync();
            const std::int64_t shown = nowNs();
            const Bench::Memory mem = Bench::memory();
            const MapRect map = window.mapView()->mapRect();
            std::printf(
                "main=%lld app=%lld window=%lld show=%lld firstpaint=%lld started=%lld "
                "frame=%lld framepaintms=%.3f peakkb=%ld size=%dx%d map=%.0fx%.0f ratio=%.2f "
                "source=%s\n",
                (long long)mainStart, (long long)appReady, (long long)windowBuilt,
                (long long)showReturned, (long long)firstPaint, (long long)started,
                (long long)shown, framePaintMs, mem.peakKb, window.width(), window.height(),
                double(map.width) / double(TwipsPerPixel),
                double(map.height) / double(TwipsPerPixel), window.devicePixelRatio(),
                Bench::sourceName(window.mapView()->renderer().lastSource()));
            std::fflush(stdout);
            _exit(0);
        });
    });
    watcher = &frames;
    QObject::connect(&window, &GameWindow::startupFinished, [&] {
        started = nowNs();
        frames.reset();
    });

    Bench::showAsTheGameDoes(window);
    showReturned = nowNs();
    return app.exec();
}
