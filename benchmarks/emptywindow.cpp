// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

// The yardstick for the start-up benchmark: an empty main window with a menu
// bar like the game's, shown the same way, ending the process once its first
// frame has reached the display. Prints the same moments as firstframe.

#include "benchmarks/benchtools.h"

#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTimer>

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
