// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

// Saves what a player sees, to judge the map's quality by eye: the map
// fitted to the screen, after 20 presses of "+", 12 times the fitted size
// with the Kansas marker's anchor in the middle, 1, 8 and 64 times the fitted
// size centred on New England (the Massachusetts marker's anchor), and
// fitted to an 800 x 600 window. The pictures have the screen's device
// pixels; their names end in the device pixel ratio. Says for each what the
// map was drawn from.
// Usage: veltrana_screenshots <folder>

#include "benchmarks/benchgame.h"
#include "benchmarks/benchtools.h"

#include "app/gamewindow.h"
#include "map/render/maprenderer.h"
#include "map/view/mapmover.h"
#include "map/view/mapview.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QKeyEvent>

#include <cstdio>

using namespace Veltrana;

namespace {

bool save(GameWindow &window, const QDir &folder, const QString &name)
{
    // What the player is left with: the sharp frame, not a stand-in.
    Bench::settleSharp(*window.mapView());
    const QString path =
        folder.filePath(QStringLiteral("%1-dpr%2.png").arg(name).arg(window.devicePixelRatio()));
    const QPixmap shot = window.grab();
    const bool saved = shot.save(path);
    std::printf("%s %s (window %dx%d, %dx%d device pixels, map %.0f px wide, drawn from the %s)\n",
        saved ? "saved" : "could not save", qPrintable(path), window.width(), window.height(),
        shot.width(), shot.height(),
        double(window.mapView()->mapRect().width) / double(TwipsPerPixel),
        Bench::sourceName(window.mapView()->renderer().lastSource()));
    return saved;
}

Anchor anchorOf(const GameWindow &window, const QString &state)
{
    for (int i = 1; i <= StateCount; ++i) {
        const Marker &m = window.mapView()->marker(i);
        if (m.caption.trimmed() == state)
            return m.anchor;
    }
    return {};
}

// The map at factor times the fitted size, with the anchor in the middle.
void zoomOn(GameWindow &window, const MapRect &fitted, const Anchor &anchor, float factor)
{
    const float width = fitted.width * factor;
    const float height = fitted.height * factor;
    window.mover()->moveTo({float(fitted.width / 2 - width * anchor.x / 100),
        float(fitted.height / 2 - height * anchor.y / 100), width, height});
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const QDir folder(args.value(1, QStringLiteral(".")));
    if (!folder.exists() && !QDir().mkpath(folder.path()))
        return 1;

    GameWindow window;
    Bench::startGame(window);
    bool ok = save(window, folder, QStringLiteral("fitted"));

    for (int i = 0; i < 20; ++i) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("+"));
        QApplication::sendEvent(&window, &press);
    }
    ok = save(window, folder, QStringLiteral("plus20")) && ok;

    window.action(QStringLiteral("FitScreen"))->trigger();
    const MapRect fitted = window.mapView()->mapRect();
    zoomOn(window, fitted, anchorOf(window, QStringLiteral("Kansas")), 12);
    ok = save(window, folder, QStringLiteral("zoom12")) && ok;

    const Anchor newEngland = anchorOf(window, QStringLiteral("Massachusetts"));
    for (const int factor : {1, 8, 64}) {
        zoomOn(window, fitted, newEngland, float(factor));
        ok = save(window, folder, QStringLiteral("newengland-%1x").arg(factor)) && ok;
    }

    window.showNormal();
    window.setGeometry(0, 0, 800, 600);
    Bench::settle();
    window.action(QStringLiteral("FitScreen"))->trigger();
    ok = save(window, folder, QStringLiteral("fitted-800x600")) && ok;
    return ok ? 0 : 1;
}
