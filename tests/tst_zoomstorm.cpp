// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

// A storm of zooms, moves and closes on a 4K screen at scale 2. The real game
// window opens maximized on a 3840 x 2160 screen of Qt's offscreen platform
// with QT_SCALE_FACTOR=2 and takes a seeded stream of "+", "-", the digits,
// wheel notches and drag steps, with the event loop running between them: the
// map's tiles are drawn ahead on the pool thread, old tiles stand in and
// are kept as a coarse copy, and drawings ahead for a size already left are
// given up. Each window is closed and destroyed while its tiles are drawn
// ahead, and a new one opened. Built with a sanitizer, any report it makes
// fails the test as well.
//
// Option (before the usual QTest ones, or as an environment variable):
//   --seed=N    VELTRANA_STORM_SEED    the storm to send

#include "app/gamewindow.h"
#include "app/textsurface.h"
#include "map/view/mapmover.h"
#include "map/view/mapview.h"
#include "tests/support/testsupport.h"

#include <QApplication>
#include <QFile>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <memory>
#include <random>

using namespace Veltrana;

namespace {

quint64 g_seed = 20260401;

// Plain modulo keeps a storm the same on every standard library.
class Dice {
public:
    explicit Dice(quint64 seed)
        : m_engine(seed)
    {
    }
    int below(int n) { return int(m_engine() % quint64(n)); }
    int between(int low, int high) { return low + below(high - low + 1); }
    bool chance(int percent) { return below(100) < percent; }

private:
    std::mt19937_64 m_engine;
};

std::unique_ptr<GameWindow> openWindow()
{
    auto window = std::make_unique<GameWindow>(
        Clock([] { return 36000.0; }), RandomSource([] { return 0.5; }));
    window->openMaximized();
    return window;
}

// Waits until start-up has shown the map with its markers.
bool hasStarted(GameWindow &window)
{
    QSignalSpy started(&window, &GameWindow::startupFinished);
    return window.hasStarted() || started.wait(60000);
}

bool isDrawingAhead(const MapView &map)
{
    // A frame stood in and the drawing ahead it left queued has started.
    const MapRenderer &renderer = map.renderer();
    return renderer.isShowingStandIn() && !renderer.outlineRenderer().isDrawingAheadQueued();
}

// Closes and destroys the window at once, whatever it is drawing.
void closeAndDestroy(std::unique_ptr<GameWindow> &window)
{
    window->close();
    QVERIFY(window->isClosing());
    window.reset();
}

} // namespace

class ZoomStormTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void stormsEndSharpWithEveryMarkerPlacedAndCloseWhileDrawingAhead();
    void windowsClosedDuringStartupWhileTheirOutlinesAreDrawnAhead();

private:
    // One command of the storm, with the event loop running after it.
    void sendCommand(Dice &dice, MapView *map, double fittedWidth);
};

void ZoomStormTest::initTestCase()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    QVERIFY(screen);
    QCOMPARE(screen->devicePixelRatio(), 2.0);
    QCOMPARE(screen->size() * 2, QSize(3840, 2160));
    qInfo("seed %llu", g_seed);
}

void ZoomStormTest::sendCommand(Dice &dice, MapView *map, double fittedWidth)
{
    // The zoom wanders where the outlines are kept in tiles, and a little
    // beyond on both sides: below the fitted size the picture is drawn, and
    // from about 3.4 times it (four times the outlines' own size, in device
    // pixels) the outlines are drawn straight.
    const double zoom = double(map->mapRect().width) / fittedWidth;
    const bool in = zoom < 0.8 || (zoom < 4.0 && dice.chance(60));
    const QPointF at(dice.between(0, map->width() - 1), dice.between(0, map->height() - 1));
    const int kind = dice.below(10);
    if (kind < 2) {
        TestSupport::typeKey(map, in ? QStringLiteral("+") : QStringLiteral("-"));
    } else if (kind < 3) {
        // A zoom step taken back before its tiles are drawn.
        TestSupport::typeKey(map, QStringLiteral("+"));
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        TestSupport::typeKey(map, QStringLiteral("-"));
    } else if (kind < 5) {
        TestSupport::typeKey(map, QString(QLatin1Char("2468"[dice.below(4)])));
    } else if (kind < 8) {
        TestSupport::turnWheel(map, at, QPoint(0, in ? 120 : -120));
    } else {
        const QPointF to = at + QPointF(dice.between(-300, 300), dice.between(-200, 200));
        const int moves = dice.between(1, 4);
        TestSupport::sendMouse(map, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        for (int k = 1; k <= moves; ++k) {
            TestSupport::sendMouse(map, QEvent::MouseMove, at + (to - at) * (double(k) / moves),
                Qt::NoButton, Qt::LeftButton);
            QCoreApplication::processEvents();
        }
        TestSupport::sendMouse(map, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    }
    // Sometimes the next command comes at once, sometimes after the stand-in
    // frame, and sometimes once the drawing ahead has had time to get on.
    const int passes = dice.below(4);
    for (int k = 0; k < passes; ++k)
        QCoreApplication::processEvents();
    if (dice.chance(15))
        QTest::qWait(dice.between(1, 40));
}

void ZoomStormTest::stormsEndSharpWithEveryMarkerPlacedAndCloseWhileDrawingAhead()
{
    constexpr int Windows = 3;
    constexpr int Commands = 16;
    Dice dice(g_seed);
    for (int w = 0; w < Windows; ++w) {
        auto window = openWindow();
        QVERIFY(hasStarted(*window));
        MapView *map = window->mapView();
        QCOMPARE(map->devicePixelRatioF(), 2.0);
        const double fittedWidth = map->mapRect().width;
        // Each storm starts further in: at the fitted size, at about 1.7
        // times it, and at about 3.6 times it, where the outlines are drawn
        // straight, so that the storm goes back and forth across that size.
        constexpr int Notches[Windows] = {0, 3, 7};
        for (int notch = 0; notch < Notches[w]; ++notch) {
            TestSupport::turnWheel(map, QPointF(map->rect().center()), QPoint(0, 120));
            QCoreApplication::processEvents();
        }
        for (int c = 0; c < Commands; ++c) {
            sendCommand(dice, map, fittedWidth);
            QVERIFY2(!window->isClosing(), qPrintable(QStringLiteral("command %1").arg(c)));
        }
        // The storm's last frame is drawn from tiles of its own size.
        QTRY_VERIFY_WITH_TIMEOUT(!map->renderer().isShowingStandIn(), 60000);
        QVERIFY(!map->renderer().outlineRenderer().isDrawingAheadQueued());
        QVERIFY(TestSupport::everyMarkerOnItsAnchor(*map));

        // Zoom steps, from the fitted map, until one's tiles are drawn
        // ahead; then the window goes in the middle of it.
        window->action(QStringLiteral("FitScreen"))->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(!map->renderer().isShowingStandIn(), 60000);
        bool drawingAhead = false;
        for (int step = 0; step < 20 && !drawingAhead; ++step) {
            TestSupport::typeKey(map, QStringLiteral("+"));
            for (int k = 0; k < 3 && !drawingAhead; ++k) {
                QCoreApplication::processEvents();
                drawingAhead = isDrawingAhead(*map);
            }
        }
        QVERIFY(drawingAhead);
        closeAndDestroy(window);
    }
}

void ZoomStormTest::windowsClosedDuringStartupWhileTheirOutlinesAreDrawnAhead()
{
    // Opening maximized starts drawing the fitted map's outlines ahead, on
    // the pool thread, before start-up places the markers one by one with
    // events running in between. Each window is closed after a number of
    // passes of the event loop: at once, inside start-up's re-placement of
    // the markers, or just after it; and destroyed as soon as it is closed.
    Dice dice(g_seed + 1);
    constexpr int Windows = 4;
    for (int w = 0; w < Windows; ++w) {
        auto window = openWindow();
        GameWindow *closing = window.get();
        TestSupport::runAfter(
            closing, w == 0 ? 0 : dice.below(60), [closing] { closing->close(); });
        QTRY_VERIFY_WITH_TIMEOUT(window->isClosing(), 60000);
        window.reset();
    }
    // A window after them all starts as the first did.
    auto window = openWindow();
    QVERIFY(hasStarted(*window));
    QVERIFY(window->mapView()->mapRect() == MapMover::fitted(window->surface()->size()));
    QVERIFY(TestSupport::everyMarkerOnItsAnchor(*window->mapView()));
    closeAndDestroy(window);
}

int main(int argc, char *argv[])
{
    bool ok = true;
    if (qEnvironmentVariableIsSet("VELTRANA_STORM_SEED"))
        g_seed = qEnvironmentVariable("VELTRANA_STORM_SEED").toULongLong(&ok);
    // Our own option is taken out before Qt and QTest read the rest.
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg.startsWith("--seed="))
            g_seed = arg.mid(7).toULongLong(&ok);
        else
            argv[kept++] = argv[i];
        if (!ok) {
            std::fprintf(stderr, "unreadable option: %s\n", argv[i]);
            return 2;
        }
    }
    argc = kept;
    argv[argc] = nullptr;

    // A 4K screen at scale 2, whatever the environment says: the offscreen
    // platform reads its screens from a file.
    const QTemporaryDir dir;
    QFile config(dir.filePath(QStringLiteral("screen.json")));
    if (!dir.isValid() || !config.open(QIODevice::WriteOnly)
        || config.write(R"({"screens": [{"name": "4K", "x": 0, "y": 0, "width": 3840,
                           "height": 2160, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
            < 0) {
        std::fprintf(stderr, "cannot write the screen's configuration\n");
        return 2;
    }
    config.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(config.fileName()));
    qputenv("QT_SCALE_FACTOR", "2");

    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    ZoomStormTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_zoomstorm.moc"
