// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

#include "app/gamewindow.h"
#include "app/textsurface.h"
#include "app/windowplacement.h"
#include "map/view/mapview.h"
#include "tests/desktop/desktoptools.h"

#include <QGuiApplication>
#include <QMenuBar>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#include <memory>

using namespace Veltrana;

// The game started on an X server whose only output has no mode, as
// session.sh x11-nomode sets it up: Qt then has a placeholder screen with no
// geometry. The window must show at once, and be maximized with its map
// fitted when the output gets a mode.

namespace {

using DesktopTools::run;

QString windowInfo(const QWidget &window)
{
    return run(QStringLiteral("xwininfo"),
        {QStringLiteral("-id"), QString::number(window.windowHandle()->winId())});
}

bool fitsTheClientArea(const GameWindow &window)
{
    const QSize client = window.surface()->size();
    const MapRect rect = window.mapView()->mapRect();
    return rect.left == 0 && rect.top == 0 && rect.width == client.width() * TwipsPerPixel
        && rect.height == client.height() * TwipsPerPixel;
}

} // namespace

class ScreenArrivalTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void theWindowShowsAtOnceWithoutAnActiveMonitor();
    void aMonitorComingOnGetsTheWindowMaximizedWithTheMapFitted();

private:
    std::unique_ptr<GameWindow> m_window;
};

void ScreenArrivalTest::initTestCase()
{
    QVERIFY2(!WindowPlacement::isUsable(QGuiApplication::primaryScreen()),
        "the X server has an active monitor");
}

void ScreenArrivalTest::theWindowShowsAtOnceWithoutAnActiveMonitor()
{
    m_window = std::make_unique<GameWindow>();
    QSignalSpy started(m_window.get(), &GameWindow::startupFinished);
    m_window->openMaximized();
    QVERIFY(started.wait(5000));
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get(), 5000));
    QTRY_VERIFY_WITH_TIMEOUT(
        windowInfo(*m_window).contains(QLatin1String("Map State: IsViewable")), 5000);
    qInfo("without a monitor: window %dx%d, client area %dx%d", m_window->width(),
        m_window->height(), m_window->surface()->width(), m_window->surface()->height());
    // Large enough for the help page, and the map fitted to it.
    QVERIFY(m_window->surface()->width() >= WindowPlacement::HelpPageSize.width());
    QVERIFY(m_window->surface()->height() >= WindowPlacement::HelpPageSize.height() - 10);
    QTRY_VERIFY_WITH_TIMEOUT(fitsTheClientArea(*m_window), 5000);
}

void ScreenArrivalTest::aMonitorComingOnGetsTheWindowMaximizedWithTheMapFitted()
{
    QVERIFY(m_window);
    // The player acts on the small window meanwhile; the screen's arrival
    // starts the settling again all the same.
    QTest::keyClick(m_window.get(), Qt::Key_5);
    // The output and its first mode, as xrandr lists them.
    const QString listing = run(QStringLiteral("xrandr"), {});
    const QRegularExpressionMatch output =
        QRegularExpression(QStringLiteral("^(\\S+) connected[^\\n]*\\n\\s+(\\d+x\\d+)"),
            QRegularExpression::MultilineOption)
            .match(listing);
    QVERIFY2(output.hasMatch(), qPrintable(listing));
    QCOMPARE(QProcess::execute(QStringLiteral("xrandr"),
                 {QStringLiteral("--output"), output.captured(1), QStringLiteral("--mode"),
                     output.captured(2)}),
        0);

    GameWindow &window = *m_window;
    QTRY_VERIFY_WITH_TIMEOUT(WindowPlacement::isUsable(window.screen()), 10000);
    const QRect available = window.screen()->availableGeometry();
    QTRY_VERIFY_WITH_TIMEOUT(window.isMaximized() && window.width() == available.width()
            && window.height() > available.height() * 9 / 10,
        10000);
    // The window manager's last adjustments are followed: no act of the
    // player came since the screen arrived.
    QTest::qWait(1000);
    qInfo("on %s: available %dx%d, window %dx%d, client area %dx%d",
        qPrintable(window.screen()->name()), available.width(), available.height(), window.width(),
        window.height(), window.surface()->width(), window.surface()->height());
    QVERIFY(fitsTheClientArea(window));
    QCOMPARE(window.surface()->height() + window.menuBar()->height(), window.height());
    // The frame's extents reach the X server from the window manager on
    // their own time, after the size.
    const QRect screen = DesktopTools::deviceRect(available, window.devicePixelRatioF());
    QRect frame;
    QTRY_VERIFY2_WITH_TIMEOUT(screen.contains(frame = DesktopTools::serverFrame(window)),
        qPrintable(QStringLiteral("frame %1x%2 at %3,%4 on %5x%6")
                       .arg(frame.width())
                       .arg(frame.height())
                       .arg(frame.x())
                       .arg(frame.y())
                       .arg(screen.width())
                       .arg(screen.height())),
        5000);
}

QTEST_MAIN(ScreenArrivalTest)
#include "tst_screenarrival.moc"
