#include "gamewindow.h"

#include "benchtools.h"

#include "form1.h"
#include "mapview.h"

#include <QGuiApplication>
#include <QScreen>

namespace Veltrana::Bench {

void showAsTheGameDoes(Form1 &window)
{
    if (QScreen *screen = QGuiApplication::primaryScreen())
        window.setGeometry(screen->availableGeometry());
    window.showMaximized();
}

bool isCompleteFrame(const MapView &map, const QRegion &painted)
{
    if (!map.isPictureVisible() || !(QRegion(map.rect()) - painted).isEmpty())
        return false;
    for (int i = 1; i <= MapView::MarkerCount; ++i) {
        if (!map.marker(i).visible)
            return false;
    }
    return true;
}

void startGame(Form1 &window)
{
    FrameWatcher frames(window.mapView());
    bool started = false;
    const auto connection = QObject::connect(&window, &Form1::startupFinished, [&] {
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
