// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

#include "app/gamewindow.h"
#include "app/textsurface.h"
#include "app/windowplacement.h"
#include "data/statedata.h"
#include "map/model/navigation.h"
#include "map/model/placement.h"
#include "map/view/mapmover.h"
#include "map/view/mapview.h"
#include "tests/desktop/desktoptools.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineF>
#include <QMenuBar>
#include <QProcess>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#include <cmath>
#include <memory>

using namespace Veltrana;

// The real game window on a real desktop: an X server with a window manager,
// or a Wayland compositor, at whatever scale QT_SCALE_FACTOR sets. The
// scripts beside this file start the display and run this test on it; with
// VELTRANA_DESKTOP_INPUT=xdotool a short round is played with real input
// through the X server.

namespace {

bool usesXdotool() { return qgetenv("VELTRANA_DESKTOP_INPUT") == "xdotool"; }

using DesktopTools::deviceRect;
using DesktopTools::frameExtents;
using DesktopTools::run;
using DesktopTools::serverFrame;
using DesktopTools::serverGeometry;

QSize serverSize(const QWidget &window) { return serverGeometry(window).size(); }

bool wmctrl(const QWidget &window, const QString &change)
{
    return QProcess::execute(QStringLiteral("wmctrl"),
               {QStringLiteral("-i"), QStringLiteral("-r"),
                   QString::number(window.windowHandle()->winId()), QStringLiteral("-b"), change})
        == 0;
}

// The map fills the client area exactly, from its top-left corner.
bool fitsTheClientArea(const GameWindow &window)
{
    const QSize client = window.surface()->size();
    const MapRect rect = window.mapView()->mapRect();
    return rect.left == 0 && rect.top == 0 && rect.width == client.width() * TwipsPerPixel
        && rect.height == client.height() * TwipsPerPixel;
}

// A point of a widget in the X server's root coordinates (device pixels).
QPoint devicePoint(const QWidget *widget, const QPointF &local)
{
    const QPointF global = widget->mapToGlobal(local);
    const qreal ratio = widget->devicePixelRatioF();
    return QPoint(qRound(global.x() * ratio), qRound(global.y() * ratio));
}

bool xdotool(const QStringList &arguments)
{
    return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
}

bool doubleClickAt(const QPoint &p)
{
    return xdotool({QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y()),
        QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"),
        QStringLiteral("--delay"), QStringLiteral("60"), QStringLiteral("1")});
}

} // namespace

class DesktopTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void startupFitsTheClientAreaThePlayerSees();
    void everyMarkerStandsOnItsAnchorInsideTheWindow();
    void theRestoredWindowKeepsItsWholeFrameOnTheScreen();
    void aRoundPlayedWithRealInputCountsHitsMissesAndSkips();
    void theWheelAndADragReachRhodeIslandWhereADoubleClickAnswers();
    void aBurstOfRealKeysEndsWithEveryMarkerOnTheFinalMap();
    void closingTheWindowEndsTheGame();

private:
    void restoringOnWaylandKeepsTheFrameWithinTheScreen();
    std::unique_ptr<GameWindow> m_window;
    int m_draws = 0;
};

void DesktopTest::initTestCase()
{
    // The questions come in a known order, so that a skip shows another one.
    const double draws[] = {0.1, 0.7, 0.4, 0.9, 0.25, 0.55};
    m_window = std::make_unique<GameWindow>(Clock(monotonicSeconds),
        RandomSource([this, draws] { return draws[size_t(m_draws++) % std::size(draws)]; }));
    QSignalSpy started(m_window.get(), &GameWindow::startupFinished);
    // As the program itself opens its window.
    m_window->openMaximized();
    QVERIFY(started.wait(20000));
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get(), 20000));
    // The window manager or compositor may still be settling the window.
    QTest::qWait(1500);
    const QRect frame = m_window->frameGeometry();
    qInfo("platform %s, device pixel ratio %g, screen %dx%d, frame %dx%d, window %dx%d, client "
          "area %dx%d",
        qPrintable(QGuiApplication::platformName()), m_window->devicePixelRatioF(),
        m_window->screen()->size().width(), m_window->screen()->size().height(), frame.width(),
        frame.height(), m_window->width(), m_window->height(), m_window->surface()->width(),
        m_window->surface()->height());
}

void DesktopTest::startupFitsTheClientAreaThePlayerSees()
{
    const QSize client = m_window->surface()->size();
    const MapRect rect = m_window->mapView()->mapRect();
    QCOMPARE(rect.left, 0.0f);
    QCOMPARE(rect.top, 0.0f);
    QCOMPARE(rect.width, client.width() * TwipsPerPixel);
    QCOMPARE(rect.height, client.height() * TwipsPerPixel);
    // The client area is the window below its menu bar, and the window lies
    // within the screen: nothing of the map runs out of sight.
    QCOMPARE(client.height() + m_window->menuBar()->height(), m_window->height());
    QCOMPARE(client.width(), m_window->width());
    const QRect screen = m_window->screen()->geometry();
    QVERIFY(m_window->width() <= screen.width());
    QVERIFY(m_window->height() <= screen.height());
    QVERIFY(m_window->isMaximized());
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        // What the X server shows is what the game measured, to within the
        // rounding of an odd number of device pixels to logical ones.
        const qreal ratio = m_window->devicePixelRatioF();
        const QSize server = serverSize(*m_window);
        QVERIFY2(std::abs(server.width() - m_window->width() * ratio) < ratio
                && std::abs(server.height() - m_window->height() * ratio) < ratio,
            qPrintable(
                QStringLiteral("the X server has %1x%2").arg(server.width()).arg(server.height())));
        // The frame lies within the screen, as the X server has it.
        QTRY_VERIFY_WITH_TIMEOUT(deviceRect(screen, ratio).contains(serverFrame(*m_window)), 5000);
    }
}

void DesktopTest::everyMarkerStandsOnItsAnchorInsideTheWindow()
{
    const MapView *map = m_window->mapView();
    const MapRect rect = map->mapRect();
    const QRectF inside(QPointF(0, 0), QSizeF(m_window->surface()->size()));
    for (int i = 1; i <= StateCount; ++i) {
        const Marker &m = map->marker(i);
        const Anchor a = parseAnchor(positionText(i));
        QVERIFY2(m.visible, qPrintable(m.caption));
        QCOMPARE(m.left, markerLeft(rect, a));
        QCOMPARE(m.top, markerTop(rect, a, map->markerHeight(i)));
        // The anchor itself lies inside the window; a name near the right
        // edge may run past it, as the name begins at the anchor.
        const QPointF anchor(m.left / TwipsPerPixel, map->markerBox(i).center().y());
        QVERIFY2(inside.contains(anchor), qPrintable(m.caption));
        QVERIFY2(map->markerBox(i).top() >= 0 && map->markerBox(i).bottom() <= inside.bottom(),
            qPrintable(m.caption));
    }
}

void DesktopTest::theRestoredWindowKeepsItsWholeFrameOnTheScreen()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        restoringOnWaylandKeepsTheFrameWithinTheScreen();
        return;
    }
    GameWindow &window = *m_window;
    const qreal ratio = window.devicePixelRatioF();
    const QRect available = deviceRect(window.screen()->availableGeometry(), ratio);
    const MapRect fitted = window.mapView()->mapRect();

    // The title bar's restore button, as the window manager carries it out.
    const QSize maximized = serverSize(window);
    QVERIFY(wmctrl(window, QStringLiteral("remove,maximized_vert,maximized_horz")));
    QTRY_VERIFY_WITH_TIMEOUT(!window.isMaximized(), 10000);
    // The window manager has restored the window, and what the X server
    // shows has reached the game.
    QTRY_VERIFY_WITH_TIMEOUT(serverSize(window) != maximized
            && std::abs(serverSize(window).width() - window.width() * ratio) < ratio
            && std::abs(serverSize(window).height() - window.height() * ratio) < ratio,
        10000);
    const QMargins extents = frameExtents(window);
    QVERIFY(extents.left() >= 0 && extents.top() > 0);
    const QRect frame = serverGeometry(window).marginsAdded(extents);
    qInfo("restored: frame %dx%d at %d,%d (extents %d, %d, %d, %d) on %dx%d", frame.width(),
        frame.height(), frame.x(), frame.y(), extents.left(), extents.right(), extents.top(),
        extents.bottom(), available.width(), available.height());
    QVERIFY2(available.contains(frame), "the frame runs off the screen");
    // Room for the help page below the menu bar where the screen has it;
    // the restore itself moves nothing on the map.
    const QSize room =
        available.size().shrunkBy(extents) / ratio - QSize(0, window.menuBar()->height());
    const QSize help = WindowPlacement::HelpPageSize;
    QVERIFY(window.surface()->width() >= std::min(help.width(), room.width() - 1));
    QVERIFY(window.surface()->height() >= std::min(help.height(), room.height() - 1));
    QVERIFY(window.mapView()->mapRect() == fitted);

    // Maximized again, and the map fitted again with Fit screen.
    QVERIFY(wmctrl(window, QStringLiteral("add,maximized_vert,maximized_horz")));
    QTRY_VERIFY_WITH_TIMEOUT(window.isMaximized(), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(available.contains(serverFrame(window))
            && serverSize(window).width() > available.width() * 9 / 10
            && std::abs(serverSize(window).height() - window.height() * ratio) < ratio,
        10000);
    window.action(QStringLiteral("FitScreen"))->trigger();
    QVERIFY(fitsTheClientArea(window));
    QCOMPARE(window.surface()->height() + window.menuBar()->height(), window.height());
}

// Qt draws the title bar itself on Wayland, and its restore button asks the
// compositor as showNormal() does. The compositor keeps the window's place to
// itself: the size with the frame is what can be checked.
void DesktopTest::restoringOnWaylandKeepsTheFrameWithinTheScreen()
{
    GameWindow &window = *m_window;
    const QSize available = window.screen()->availableGeometry().size();
    const MapRect fitted = window.mapView()->mapRect();
    const QSize maximized = window.size();
    window.showNormal();
    QTRY_VERIFY_WITH_TIMEOUT(!window.isMaximized() && window.size() != maximized, 10000);
    const QSize frame = window.frameGeometry().size();
    qInfo("restored: frame %dx%d on %dx%d", frame.width(), frame.height(), available.width(),
        available.height());
    // To within the rounding of device pixels to logical ones.
    const int slack = window.devicePixelRatioF() > 1 ? 1 : 0;
    QVERIFY(
        frame.width() <= available.width() + slack && frame.height() <= available.height() + slack);
    const QSize help = WindowPlacement::HelpPageSize;
    QVERIFY(window.surface()->width() >= help.width());
    QVERIFY(window.surface()->height() >= std::min(help.height(), available.height() * 9 / 10));
    QVERIFY(window.mapView()->mapRect() == fitted);

    window.showMaximized();
    QTRY_VERIFY_WITH_TIMEOUT(
        window.isMaximized() && window.width() > available.width() * 9 / 10, 10000);
    window.action(QStringLiteral("FitScreen"))->trigger();
    QVERIFY(fitsTheClientArea(window));
}

void DesktopTest::aRoundPlayedWithRealInputCountsHitsMissesAndSkips()
{
    if (!usesXdotool())
        QSKIP("real input is sent only through an X server (xdotool)");
    GameWindow &window = *m_window;
    MapView *map = window.mapView();

    // Start, from the menu bar.
    QAction *start = window.action(QStringLiteral("Start"));
    const QRect item = window.menuBar()->actionGeometry(start);
    const QPoint startPoint = devicePoint(window.menuBar(), item.center());
    QVERIFY(xdotool({QStringLiteral("mousemove"), QString::number(startPoint.x()),
        QString::number(startPoint.y()), QStringLiteral("click"), QStringLiteral("1")}));
    QTRY_COMPARE_WITH_TIMEOUT(window.round().count(), 50, 10000);
    const QString first = window.caption();
    QVERIFY(first != QLatin1String("Veltrana"));

    // A hit on the asked marker.
    int answer = 0;
    for (int i = 1; i <= StateCount && !answer; ++i) {
        if (isCorrectAnswer(first, stateRecord(i)))
            answer = i;
    }
    QVERIFY(answer > 0);
    QVERIFY(doubleClickAt(devicePoint(map, map->markerBox(answer).center())));
    QTRY_COMPARE_WITH_TIMEOUT(window.round().hitCount(), 1, 10000);
    QCOMPARE(window.round().count(), 49);
    QCOMPARE(map->marker(answer).caption, first);
    const QString second = window.caption();
    QVERIFY(second != first);

    // A miss on a marker that does not hold the question.
    int wrong = 0;
    for (int i = 1; i <= StateCount && !wrong; ++i) {
        if (i != answer && !isCorrectAnswer(second, stateRecord(i)))
            wrong = i;
    }
    QVERIFY(doubleClickAt(devicePoint(map, map->markerBox(wrong).center())));
    QTRY_COMPARE_WITH_TIMEOUT(int(window.round().missCount()), 1, 10000);
    QCOMPARE(window.caption(), second);

    // A skip with the space bar shows another question, counting nothing.
    QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("space")}));
    QTRY_VERIFY_WITH_TIMEOUT(window.caption() != second, 10000);
    QCOMPARE(window.round().hitCount(), 1);
    QCOMPARE(int(window.round().missCount()), 1);
    QCOMPARE(window.round().count(), 49);
    QCOMPARE(window.windowTitle(), QString(window.caption()).replace(QLatin1Char('\r'), ' '));
}

void DesktopTest::theWheelAndADragReachRhodeIslandWhereADoubleClickAnswers()
{
    if (!usesXdotool())
        QSKIP("real input is sent only through an X server (xdotool)");
    MapView *map = m_window->mapView();
    constexpr int RhodeIsland = 39;
    const MapRect fitted = map->mapRect();
    const QString question = m_window->caption();
    const int judged = m_window->round().hitCount() + m_window->round().missCount();

    // Six notches of the wheel with the pointer on Rhode Island's anchor.
    const QPointF anchor(
        map->marker(RhodeIsland).left / TwipsPerPixel, map->markerBox(RhodeIsland).center().y());
    const QPoint pointer = devicePoint(map, anchor);
    QVERIFY(xdotool(
        {QStringLiteral("mousemove"), QString::number(pointer.x()), QString::number(pointer.y()),
            QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("6"),
            QStringLiteral("--delay"), QStringLiteral("30"), QStringLiteral("4")}));
    const float zoomed = fitted.width * std::pow(1.2f, 6.0f);
    QTRY_VERIFY_WITH_TIMEOUT(
        std::abs(map->mapRect().width - zoomed) < 2 && !m_window->mover()->isPlacing(), 10000);
    // The spot under the pointer stayed there (the pointer sits on a whole
    // device pixel, the anchor may not).
    const QPointF after(
        map->marker(RhodeIsland).left / TwipsPerPixel, map->markerBox(RhodeIsland).center().y());
    QVERIFY2(QLineF(after, anchor).length() < 2,
        qPrintable(QStringLiteral("the anchor moved from %1,%2 to %3,%4")
                       .arg(anchor.x())
                       .arg(anchor.y())
                       .arg(after.x())
                       .arg(after.y())));

    // A drag with the left button held moves the map with the pointer.
    const MapRect beforeDrag = map->mapRect();
    QVERIFY(xdotool({QStringLiteral("mousedown"), QStringLiteral("1"), QStringLiteral("mousemove"),
        QStringLiteral("--sync"), QString::number(pointer.x() - 100),
        QString::number(pointer.y() + 40), QStringLiteral("mousemove"), QStringLiteral("--sync"),
        QString::number(pointer.x() - 200), QString::number(pointer.y() + 80),
        QStringLiteral("mouseup"), QStringLiteral("1")}));
    const qreal ratio = map->devicePixelRatioF();
    QTRY_VERIFY_WITH_TIMEOUT(
        std::abs(map->mapRect().left - (beforeDrag.left - 200 * TwipsPerPixel / ratio)) < 1
            && std::abs(map->mapRect().top - (beforeDrag.top + 80 * TwipsPerPixel / ratio)) < 1,
        10000);
    QCOMPARE(map->cursor().shape(), Qt::ArrowCursor);
    QCOMPARE(m_window->caption(), question);
    QCOMPARE(m_window->round().hitCount() + m_window->round().missCount(), judged);

    // Rhode Island's marker, where the drag left it, takes a double-click.
    QVERIFY(map->rect().contains(map->markerBox(RhodeIsland).center().toPoint()));
    QVERIFY(doubleClickAt(devicePoint(map, map->markerBox(RhodeIsland).center())));
    QTRY_COMPARE_WITH_TIMEOUT(
        m_window->round().hitCount() + m_window->round().missCount(), judged + 1, 10000);
}

void DesktopTest::aBurstOfRealKeysEndsWithEveryMarkerOnTheFinalMap()
{
    if (!usesXdotool())
        QSKIP("real input is sent only through an X server (xdotool)");
    const MapView *map = m_window->mapView();
    const MapRect before = map->mapRect();
    const QString question = m_window->caption();
    // Twenty thousand keys at once, as from a key held while the window
    // was frozen or a remote session replaying its buffered input.
    constexpr int Pairs = 10000;
    QStringList keys = {QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("0")};
    for (int k = 0; k < Pairs; ++k)
        keys << QStringLiteral("plus") << QStringLiteral("6");
    QElapsedTimer clock;
    clock.start();
    QProcess sender;
    sender.start(QStringLiteral("xdotool"), keys);
    QVERIFY(sender.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(sender.state() == QProcess::NotRunning, 400000);
    QCOMPARE(sender.exitCode(), 0);
    qInfo("xdotool sent %d keys in %lld ms", 2 * Pairs, clock.elapsed());
    // One key after another, in single precision as the game does it.
    MapRect expected = before;
    for (int k = 0; k < Pairs; ++k)
        expected = Navigation::moveRight(Navigation::zoomIn(expected));
    QTRY_VERIFY_WITH_TIMEOUT(map->mapRect() == expected && !m_window->mover()->isPlacing(), 60000);
    for (int i = 1; i <= StateCount; ++i) {
        const Anchor a = parseAnchor(positionText(i));
        QCOMPARE(map->marker(i).left, markerLeft(expected, a));
        QCOMPARE(map->marker(i).top, markerTop(expected, a, map->markerHeight(i)));
    }
    QCOMPARE(m_window->caption(), question);
}

void DesktopTest::closingTheWindowEndsTheGame()
{
    // Closing the last window ends the program's event loop with status 0;
    // program-closes.sh checks that on the program itself.
    if (usesXdotool()) {
        // The window manager's own close command (Alt+F4 in openbox).
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("alt+F4")}));
    } else {
        m_window->windowHandle()->close();
    }
    QTRY_VERIFY_WITH_TIMEOUT(m_window->isClosing(), 10000);
    QVERIFY(!m_window->isVisible());
}

QTEST_MAIN(DesktopTest)
#include "tst_desktop.moc"
