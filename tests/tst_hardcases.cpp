// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

// The hard cases of a window that lets events run while it re-places its
// markers: closing it from a command running inside a re-placement, and
// navigation without limits (ten thousand zooms, ten thousand moves).

#include "app/gamewindow.h"
#include "app/textsurface.h"
#include "data/statedata.h"
#include "map/view/mapview.h"
#include "tests/support/testsupport.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <functional>
#include <memory>

using namespace Veltrana;
using TestSupport::runAfter;
using TestSupport::typeKey;

namespace {

qint64 statusMiB(const char *field)
{
    const qint64 kib = TestSupport::statusKiB(field);
    return kib < 0 ? kib : kib / 1024;
}

// The share of the window's client area that is not the white ground.
double coloured(GameWindow &window)
{
    const QImage image = window.surface()->grab().toImage();
    qint64 count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            count += image.pixelColor(x, y) != QColor(Qt::white);
    }
    return double(count) / (double(image.width()) * image.height());
}

// A shown window whose start-up has finished.
void startUp(GameWindow &window)
{
    QSignalSpy started(&window, &GameWindow::startupFinished);
    window.resize(800, 600);
    window.show();
    QVERIFY(started.wait(10000));
}

} // namespace

class HardCasesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void closingInsideAReplacementEndsTheProgram_data();
    void closingInsideAReplacementEndsTheProgram();
    void tenThousandZoomsInAndOutKeepMemoryFlat();
    void markersFollowTheMapFarOutOfSightAndBack_data();
    void markersFollowTheMapFarOutOfSightAndBack();
};

void HardCasesTest::closingInsideAReplacementEndsTheProgram_data()
{
    QTest::addColumn<QString>("inside");
    QTest::addColumn<int>("hops");
    QTest::addColumn<bool>("deleteOnClose");
    QTest::addColumn<bool>("closeControl");

    // The close arrives before the marker hops + 1 of the innermost loop.
    QTest::newRow("start-up's first fit") << "start-up" << 0 << false << false;
    QTest::newRow("start-up's first fit, late") << "start-up" << 37 << false << true;
    QTest::newRow("start-up, window deleted on closing") << "start-up" << 12 << true << true;
    QTest::newRow("a + key") << "key" << 20 << false << true;
    QTest::newRow("a + key, window deleted on closing") << "key" << 0 << true << false;
    QTest::newRow("a 6 key inside Fit screen") << "nested" << 9 << false << false;
    QTest::newRow("a 6 key inside Fit screen, window deleted on closing")
        << "nested" << 30 << true << true;
}

void HardCasesTest::closingInsideAReplacementEndsTheProgram()
{
    QFETCH(QString, inside);
    QFETCH(int, hops);
    QFETCH(bool, deleteOnClose);
    QFETCH(bool, closeControl);

    QPointer<GameWindow> window = new GameWindow;
    std::unique_ptr<GameWindow> owner(deleteOnClose ? nullptr : window.data());
    window->setAttribute(Qt::WA_DeleteOnClose, deleteOnClose);
    window->resize(640, 480);
    bool startupFinished = false;
    connect(window, &GameWindow::startupFinished, this, [&] { startupFinished = true; });

    // As the close control does it, or as a command of the program would.
    MapRect rectAtClose;
    const auto close = [window, closeControl, &rectAtClose] {
        QVERIFY(window);
        rectAtClose = window->mapView()->mapRect();
        if (closeControl)
            window->windowHandle()->close();
        else
            window->close();
    };
    MapRect before;
    float lastMarkerLeft = 0;
    if (inside == QLatin1String("start-up")) {
        window->show();
        runAfter(window, hops, close);
    } else {
        startUp(*window);
        before = window->mapView()->mapRect();
        lastMarkerLeft = window->mapView()->marker(50).left;
        QTimer::singleShot(0, window, [window, hops, close, inside] {
            runAfter(window, hops, close);
            if (inside == QLatin1String("key")) {
                typeKey(window->mapView(), QStringLiteral("+"));
            } else {
                // The 6 is typed while Fit screen places its first marker.
                runAfter(window, 0, [window] { typeKey(window->surface(), QStringLiteral("6")); });
                window->action(QStringLiteral("FitScreen"))->trigger();
            }
        });
    }

    // The program's own event loop ends once its only window has closed.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    connect(&watchdog, &QTimer::timeout, qApp, [] { QCoreApplication::exit(1); });
    watchdog.start(20000);
    QCOMPARE(QApplication::exec(), 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // The close came while the map was being re-placed on its new rectangle.
    const MapRect design {5520, 2160, 69165, 43485};
    if (inside == QLatin1String("start-up"))
        QVERIFY(!(rectAtClose == design));
    else
        QVERIFY(!(rectAtClose == before));

    if (deleteOnClose) {
        QVERIFY(!window);
        return;
    }
    QVERIFY(window->isClosing());
    QVERIFY(!window->isVisible());
    if (inside == QLatin1String("start-up")) {
        QVERIFY(!startupFinished);
        return;
    }
    // The loop stopped where the close came: the last marker was never
    // moved onto the changed map.
    QVERIFY(!(window->mapView()->mapRect() == before));
    QCOMPARE(window->mapView()->marker(50).left, lastMarkerLeft);
}

void HardCasesTest::tenThousandZoomsInAndOutKeepMemoryFlat()
{
    GameWindow window;
    startUp(window);
    MapView *map = window.mapView();
    map->setMapRect({0, 0, 12000, 7500});
    const qint64 rssBefore = statusMiB("VmRSS:");
    QElapsedTimer clock;
    clock.start();

    // Every key goes the player's way; each re-places all fifty markers.
    for (int i = 0; i < 10000; ++i)
        typeKey(map, QStringLiteral("+"));
    QCOMPARE(map->mapRect().width, 12000.0f + 5000000.0f);
    QCOMPARE(map->mapRect().height, 7500.0f + 5000000.0f);
    QVERIFY(TestSupport::everyMarkerOnItsAnchor(*map));
    // The visible corner of a map some 330,000 pixels wide.
    QVERIFY(!window.grab().isNull());
    const qint64 peakZoomedIn = statusMiB("VmHWM:");

    // Zooming out stops once a side is down to 9000: 9997 of the "-" shrink.
    for (int i = 0; i < 10000; ++i)
        typeKey(map, QStringLiteral("-"));
    QCOMPARE(map->mapRect().width, 13500.0f);
    QCOMPARE(map->mapRect().height, 9000.0f);
    QCOMPARE(map->mapRect().left, 0.0f);
    QCOMPARE(map->mapRect().top, 0.0f);
    QVERIFY(TestSupport::everyMarkerOnItsAnchor(*map));
    QCOMPARE(window.caption(), GameWindow::productName());
    QVERIFY(!window.grab().isNull());

    const qint64 rssAfter = statusMiB("VmRSS:");
    const qint64 peak = statusMiB("VmHWM:");
    qInfo("20000 zoom keys in %.1f s; resident %lld MiB before, %lld MiB after, peak %lld MiB "
          "(%lld MiB at the largest zoom)",
        clock.elapsed() / 1000.0, rssBefore, rssAfter, peak, peakZoomedIn);
#ifndef __SANITIZE_ADDRESS__ // whose shadow memory and quarantine swell every figure
    // A copy of the picture at the zoomed size would take terabytes; a
    // generous bound catches anything of that kind.
    QVERIFY2(peak < 300, qPrintable(QStringLiteral("peak %1 MiB").arg(peak)));
    QVERIFY2(rssAfter - rssBefore < 50,
        qPrintable(QStringLiteral("%1 MiB more").arg(rssAfter - rssBefore)));
#endif
}

void HardCasesTest::markersFollowTheMapFarOutOfSightAndBack_data()
{
    QTest::addColumn<QString>("away");
    QTest::addColumn<QString>("back");
    QTest::addColumn<float>("dLeft");
    QTest::addColumn<float>("dTop");

    QTest::newRow("right and back") << "6"
                                    << "4" << 1000.0f << 0.0f;
    QTest::newRow("up and back") << "8"
                                 << "2" << 0.0f << -1000.0f;
}

void HardCasesTest::markersFollowTheMapFarOutOfSightAndBack()
{
    QFETCH(QString, away);
    QFETCH(QString, back);
    QFETCH(float, dLeft);
    QFETCH(float, dTop);

    GameWindow window;
    startUp(window);
    window.action(QStringLiteral("Start"))->trigger();
    const QString question = window.caption();
    MapView *map = window.mapView();
    const MapRect home = map->mapRect();
    const qint64 rssBefore = statusMiB("VmRSS:");

    for (int i = 0; i < 10000; ++i)
        typeKey(map, away);
    const MapRect far = map->mapRect();
    QCOMPARE(far.left, home.left + 10000 * dLeft);
    QCOMPARE(far.top, home.top + 10000 * dTop);
    QVERIFY(TestSupport::everyMarkerOnItsAnchor(*map));
    // Nothing of the map or its markers is left in the window.
    QCOMPARE(coloured(window), 0.0);

    for (int i = 0; i < 10000; ++i)
        typeKey(map, back);
    QVERIFY(map->mapRect() == home);
    QVERIFY(TestSupport::everyMarkerOnItsAnchor(*map));
    QCOMPARE(window.caption(), question);
    QVERIFY(coloured(window) > 0.2);

    const qint64 rssAfter = statusMiB("VmRSS:");
    qInfo("20000 moves; resident %lld MiB before, %lld MiB after, peak %lld MiB", rssBefore,
        rssAfter, statusMiB("VmHWM:"));
#ifndef __SANITIZE_ADDRESS__ // whose shadow memory and quarantine swell every figure
    QVERIFY2(rssAfter - rssBefore < 50,
        qPrintable(QStringLiteral("%1 MiB more").arg(rssAfter - rssBefore)));
#endif
}

QTEST_MAIN(HardCasesTest)
#include "tst_hardcases.moc"
