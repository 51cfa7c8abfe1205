// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

#include "app/gamewindow.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>

namespace {

QtMessageHandler previousHandler = nullptr;
QList<std::pair<QtMsgType, QString>> heldMessages;

constexpr const char *NoDisplay =
    "Veltrana needs a graphical display and none is available: start it from a desktop session "
    "(X11 or Wayland), or on a virtual display with xvfb-run.\n";

// While the application connects to the display, Qt's messages are held
// back: when no display can be reached, one sentence that says so replaces
// Qt's advice to reinstall the program.
void holdMessage(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtFatalMsg) {
        std::fputs(NoDisplay, stderr);
        std::_Exit(1);
    }
    heldMessages.append({type, message});
}

void releaseMessages()
{
    qInstallMessageHandler(previousHandler);
    for (const auto &[type, message] : std::as_const(heldMessages))
        qt_message_output(type, QMessageLogContext(), message);
    heldMessages.clear();
}

} // namespace

int main(int argc, char *argv[])
{
    previousHandler = qInstallMessageHandler(holdMessage);
    QApplication app(argc, argv);
    releaseMessages();
    QApplication::setApplicationName(QStringLiteral("Veltrana"));
    QApplication::setApplicationVersion(QStringLiteral(VELTRANA_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral(VELTRANA_APP_ID));

    Veltrana::GameWindow window;
    window.openMaximized();
    return app.exec();
}
