// Saves what a player sees, to judge the picture's quality by eye: the map
// fitted to the screen, after 20 presses of "+", 12 times the fitted size
// with the Kansas marker's anchor in the middle, and fitted to an 800 x 600
// window.
// Usage: veltrana_screenshots <folder>

#include "benchtools.h"
#include "gamewindow.h"

#include "../app/gamewindow.h"
#include "mapview.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>

#include <cstdio>

using namespace Veltrana;

namespace {

bool save(GameWindow &window, const QString &path)
{
    Bench::settle();
    const bool saved = window.grab().save(path);
    std::printf("%s %s (%dx%d)\n", saved ? "saved" : "could not save", qPrintable(path),
        window.width(), window.height());
    return saved;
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
    bool ok = save(window, folder.filePath(QStringLiteral("fitted.png")));

    for (int i = 0; i < 20; ++i) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("+"));
        QApplication::sendEvent(&window, &press);
    }
    ok = save(window, folder.filePath(QStringLiteral("plus20.png"))) && ok;

    window.fitScreen();
    const MapRect fitted = window.mapView()->mapRect();
    int kansas = 1;
    while (kansas < StateCount
        && window.mapView()->marker(kansas).caption.trimmed() != QStringLiteral("Kansas"))
        ++kansas;
    const Anchor anchor = parseAnchor(window.mapView()->marker(kansas).positionText);
    const float width = fitted.width * 12;
    const float height = fitted.height * 12;
    window.mapView()->setMapRect({float(fitted.width / 2 - width * anchor.x / 100),
        float(fitted.height / 2 - height * anchor.y / 100), width, height});
    window.placeAllMarkers();
    ok = save(window, folder.filePath(QStringLiteral("zoom12.png"))) && ok;

    window.showNormal();
    window.setGeometry(0, 0, 800, 600);
    Bench::settle();
    window.fitScreen();
    ok = save(window, folder.filePath(QStringLiteral("fitted-800x600.png"))) && ok;
    return ok ? 0 : 1;
}
