// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

// The yardstick for the start-up benchmark: an empty main window with a menu
// bar like the game's, shown the same way, ending the process once its first
// frame has reached the display. Prints the same moments as firstframe.
// With --repaints N it stays open instead and times N repaints of the whole
// window, each from update() until the display has it: the floor that no
// step of the game, which repaints as much, can go below.

#include "benchmarks/benchtools.h"

#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <unistd.h>

using Veltrana::Bench::nowNs;

int main(int argc, char *argv[])
{
    const std::int64_t mainStart = nowNs();
    QApplication app(argc, argv);
    const std::int64_t appReady = nowNs();

    QMainWindow window;
    auto *central = new QWidget(&window);
    central->setAutoFillBackground(true);
    window.setCentralWidget(central);
    QMenuBar *bar = window.menuBar();
    bar->addAction(QStringLiteral("Start"));
    QMenu *game = bar->addMenu(QStringLiteral("Game : States"));
    for (const char *mode : {"States", "Capitals", "Biggest City"})
        game->addAction(QString::fromLatin1(mode))->setCheckable(true);
    for (const char *command : {"Center map", "Fit screen", "Credits", "Help"})
        bar->addAction(QString::fromLatin1(command));
    window.setWindowTitle(QStringLiteral("Veltrana"));
    const std::int64_t windowBuilt = nowNs();

    const QStringList args = QCoreApplication::arguments();
    if (const int i = int(args.indexOf(QStringLiteral("--repaints")));
        i > 0 && i + 1 < args.size()) {
        const int repaints = std::max(1, args.at(i + 1).toInt());
        if (QScreen *screen = QGuiApplication::primaryScreen())
            window.setGeometry(screen->availableGeometry());
        window.showMaximized();
        Veltrana::Bench::FrameWatcher frames(central);
        while (frames.frames() == 0)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        Veltrana::Bench::settle();
        std::vector<double> times;
        for (int k = 0; k < 3 + repaints; ++k) {
            const std::int64_t start = nowNs();
            window.update();
            central->update();
            Veltrana::Bench::settle();
            if (k >= 3)
                times.push_back(Veltrana::Bench::msBetween(start, nowNs()));
        }
        std::printf("Empty window %dx%d at device pixel ratio %g: a repaint of the whole window "
                    "reaching the display, median %.2f ms (p90 %.2f ms) of %d\n",
            window.width(), window.height(), window.devicePixelRatioF(),
            Veltrana::Bench::median(times), Veltrana::Bench::percentile(times, 0.9), repaints);
        return 0;
    }

    std::int64_t showReturned = 0;
    bool done = false;
    Veltrana::Bench::FrameWatcher frames(central, [&] {
        if (done)
            return;
        done = true;
        const std::int64_t painted = nowNs();
        QTimer::singleShot(0, [&, painted] {
            QGuiApplication::sync();
            const std::int64_t shown = nowNs();
            const Veltrana::Bench::Memory mem = Veltrana::Bench::memory();
            std::printf("main=%lld app=%lld window=%lld show=%lld firstpaint=%lld started=%lld "
                        "frame=%lld framepaintms=0 peakkb=%ld size=%dx%d\n",
                (long long)mainStart, (long long)appReady, (long long)windowBuilt,
                (long long)showReturned, (long long)painted, (long long)painted, (long long)shown,
                mem.peakKb, window.width(), window.height());
            std::fflush(stdout);
            _exit(0);
        });
    });

    if (QScreen *screen = QGuiApplication::primaryScreen())
        window.setGeometry(screen->availableGeometry());
    window.showMaximized();
    showReturned = nowNs();
    return app.exec();
}
