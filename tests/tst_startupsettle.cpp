// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

#include "app/gamewindow.h"
#include "app/startupsettle.h"
#include "app/textsurface.h"
#include "map/view/mapview.h"

#include <QLineEdit>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

using namespace Veltrana;
using namespace std::chrono_literals;

namespace {

// A window with a client area and a second widget that can take input.
struct Window {
    // Lays out the line edit above the client, which gets the stretch and so takes the extra
    // height, then shows the window and waits until it is exposed.
    Window()
    {
        auto *layout = new QVBoxLayout(&top);
        layout->addWidget(&field);
        layout->addWidget(&client, 1);
        top.resize(600, 400);
        top.show();
        QVERIFY(QTest::qWaitForWindowExposed(&top));
    }
    QWidget top;
    QLineEdit field;
    QWidget client;
};

} // namespace

class StartupSettleTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void resizesWhileSettlingAskForOneFitPerTurn();
    void thePlayersFirstActEndsTheSettling_data();
    void thePlayersFirstActEndsTheSettling();
    void takingTheWindowOutOfMaximizedEndsTheSettling();
    void theSecondsCountOnlyOnAUsableScreen();
    void aResizeDuringTheFirstFitIsFollowed();
    void theProgramsOpeningMaximizesTheWindowWithTheMapFitted();
};

void StartupSettleTest::resizesWhileSettlingAskForOneFitPerTurn()
{
    Window w;
    // The settling follows the client widget, with ten seconds for its count.
    StartupSettle settle(&w.client, 10s);
    QSignalSpy refits(&settle, &StartupSettle::refitRequested);
    // Before start-up's own fit nothing is followed.
    w.top.resize(620, 410);
    QTest::qWait(20);
    QCOMPARE(refits.count(), 0);

    settle.begin();
    QVERIFY(settle.isSettling());
    // Three resizes in a row ask for no fit at once; the single request comes from the event loop
    // afterwards, and the short wait shows that no second one follows.
    w.top.resize(700, 500);
    w.top.resize(710, 510);
    w.top.resize(720, 520);
    QCOMPARE(refits.count(), 0);
    QVERIFY(refits.wait(1000));
    QTest::qWait(20);
    QCOMPARE(refits.count(), 1);
}

void StartupSettleTest::thePlayersFirstActEndsTheSettling_data()
{
    QTest::addColumn<int>("act");
    QTest::addColumn<bool>("ownWindow");
    QTest::addColumn<bool>("ends");
    // The enumerators run from 0 to 4, matching the case labels of the switch below.
    enum { Key, Click, DoubleClick, Wheel, Release };
    QTest::newRow("a key") << int(Key) << true << true;
    QTest::newRow("a click") << int(Click) << true << true;
    QTest::newRow("a double-click") << int(DoubleClick) << true << true;
    QTest::newRow("a wheel notch") << int(Wheel) << true << true;
    // A release with no press before it does not count, and neither does input to a different
    // window.
    QTest::newRow("a button released alone") << int(Release) << true << false;
    QTest::newRow("a key in another window") << int(Key) << false << false;
    QTest::newRow("a click in another window") << int(Click) << false << false;
}

void StartupSettleTest::thePlayersFirstActEndsTheSettling()
{
    QFETCH(int, act);
    QFETCH(bool, ownWindow);
    QFETCH(bool, ends);
    Window w;
    QWidget other;
    other.resize(100, 100);
    other.show();
    StartupSettle settle(&w.client, 10s);
    QSignalSpy refits(&settle, &StartupSettle::refitRequested);
    settle.begin();
    settle.startCounting();

    // Own-window input goes to the line edit rather than the client, so input elsewhere in the
    // window is what is tested.
    QWidget *target = ownWindow ? static_cast<QWidget *>(&w.field) : &other;
    switch (act) {
    case 0:
        QTest::keyClick(target, Qt::Key_A);
        break;
    case 1:
        QTest::mouseClick(target, Qt::LeftButton);
        break;
    case 2:
        QTest::mouseDClick(target, Qt::LeftButton);
        break;
    case 3: {
        // An angle delta of 120 on the vertical axis is one notch of a standard wheel.
        QWheelEvent wheel(QPointF(5, 5), target->mapToGlobal(QPointF(5, 5)), {}, {0, 120},
            Qt::NoButton, {}, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(target, &wheel);
        break;
    }
    default:
        QTest::mouseRelease(target, Qt::LeftButton);
        break;
    }
    QCOMPARE(settle.isSettling(), !ends);
    // A resize after the act asks for a fit only while the settling goes on.
    w.top.resize(800, 560);
    QTest::qWait(50);
    QCOMPARE(refits.count(), ends ? 0 : 1);
}

void StartupSettleTest::takingTheWindowOutOfMaximizedEndsTheSettling()
{
    Window w;
    StartupSettle settle(&w.client, 10s);
    QSignalSpy refits(&settle, &StartupSettle::refitRequested);
    settle.begin();
    settle.startCounting();
    // Maximizing, as start-up asks for, is followed.
    w.top.showMaximized();
    QTRY_VERIFY(w.top.isMaximized());
    QVERIFY(refits.wait(1000));
    QVERIFY(settle.isSettling());
    // Leaving maximized ends the settling, and a later resize then asks for no fit.
    w.top.showNormal();
    QTRY_VERIFY(!w.top.isMaximized());
    QVERIFY(!settle.isSettling());
    const int before = refits.count();
    w.top.resize(500, 300);
    QTest::qWait(50);
    QCOMPARE(refits.count(), before);
}

void StartupSettleTest::theSecondsCountOnlyOnAUsableScreen()
{
    Window w;
    // A tenth of a second, so the count runs out well within the two-second waits below.
    StartupSettle settle(&w.client, 100ms);
    QSignalSpy refits(&settle, &StartupSettle::refitRequested);

    settle.begin();
    settle.startCounting();
    QTRY_VERIFY_WITH_TIMEOUT(!settle.isSettling(), 2000);
    w.top.resize(650, 450);
    QTest::qWait(50);
    QCOMPARE(refits.count(), 0);

    // No usable screen yet: the window keeps settling however long it waits.
    settle.begin();
    // Without startCounting, the 300 ms wait, three times the settle time, does not end the
    // settling.
    QTest::qWait(300);
    QVERIFY(settle.isSettling());
    // A screen arrives: the map is fitted to what the window is then, and
    // the seconds start.
    settle.screenBecameUsable();
    QVERIFY(refits.wait(1000));
    QTRY_VERIFY_WITH_TIMEOUT(!settle.isSettling(), 2000);
    // The player may act before the screen arrives; its arrival settles the
    // window once more all the same.
    settle.begin();
    // The key ends the settling at once, yet screenBecameUsable begins it again.
    QTest::keyClick(&w.field, Qt::Key_A);
    QVERIFY(!settle.isSettling());
    settle.screenBecameUsable();
    QVERIFY(settle.isSettling());
}

void StartupSettleTest::aResizeDuringTheFirstFitIsFollowed()
{
    GameWindow window;
    window.resize(900, 600);
    QSignalSpy started(&window, &GameWindow::startupFinished);
    window.show();
    // The window manager's maximize arrives while the first fit places the
    // markers, servicing events between them.
    QMetaObject::invokeMethod(
        &window, [&window] { window.resize(1200, 800); }, Qt::QueuedConnection);
    QVERIFY(started.wait(10000));
    // The map counts as fitted when its rectangle equals the client size in pixels times
    // TwipsPerPixel, in width and height alike.
    const auto fitted = [&window] {
        const QSize client = window.surface()->size();
        const MapRect rect = window.mapView()->mapRect();
        return rect.width == client.width() * TwipsPerPixel
            && rect.height == client.height() * TwipsPerPixel;
    };
    // QTRY_VERIFY retries while events run, giving the fit that follows the later resize time to
    // land.
    QTRY_VERIFY(window.width() == 1200 && fitted());
}

void StartupSettleTest::theProgramsOpeningMaximizesTheWindowWithTheMapFitted()
{
    GameWindow window;
    QSignalSpy started(&window, &GameWindow::startupFinished);
    // openMaximized must end with the frame filling the screen's available area and the map fitted
    // to the client size at that moment.
    window.openMaximized();
    QVERIFY(started.wait(10000));
    QVERIFY(window.isMaximized());
    QTRY_COMPARE(window.frameGeometry(), window.screen()->availableGeometry());
    const QSize client = window.surface()->size();
    QTRY_VERIFY(window.mapView()->mapRect().width == client.width() * TwipsPerPixel
        && window.mapView()->mapRect().height == client.height() * TwipsPerPixel);
}

QTEST_MAIN(StartupSettleTest)
#include "tst_startupsettle.moc"
