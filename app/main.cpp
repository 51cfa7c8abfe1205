// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

#include "app/gamewindow.h"
#include "app/startupfailure.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>

namespace {

QtMessageHandler previousHandler = nullptr;
QList<std::pair<QtMsgType, QString>> heldMessages;
QStringList startArguments;

// While the application connects to the display, Qt's messages are held
// back: when the window system cannot start, one sentence that says why
// replaces Qt's advice to reinstall the program.
void holdMessage(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtFatalMsg) {
        using namespace Veltrana::StartupFailure;
        const QString sentence = Veltrana::StartupFailure::message(
            requestedPlatforms(startArguments, qEnvironmentVariable("QT_QPA_PLATFORM")),
            installedPlatforms(), platformsFolder());
        std::fputs(sentence.toLocal8Bit().constData(), stderr);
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
    for (int i = 0; i < argc; ++i)
        startArguments.append(QString::fromLocal8Bit(argv[i]));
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
