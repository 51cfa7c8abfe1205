#include "form1.h"

#include <QApplication>
#include <QScreen>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Veltrana"));
    QApplication::setApplicationVersion(QStringLiteral(VELTRANA_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral(VELTRANA_APP_ID));

    Veltrana::Form1 window;
    // Without a window manager a maximize request has no effect, so the
    // window is given the screen's size as well.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        window.setGeometry(screen->availableGeometry());
    window.showMaximized();
    return app.exec();
}
