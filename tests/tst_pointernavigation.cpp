// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

#include "map/model/navigation.h"
#include "map/view/mappointerinput.h"
#include "map/view/mapview.h"

#include <QApplication>
#include <QGestureEvent>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <cmath>
#include <memory>

using namespace Veltrana;

Q_DECLARE_METATYPE(Veltrana::MapRect)

namespace {
// Five notches of 1.2 add up to about 2.49 times the size, enough to pass the "more than doubled"
// check in the round trip.
constexpr int RoundTripNotches = 5;
// The map fitted to a window of 1600 x 1000 pixels.
const MapRect Fitted {0, 0, 24000, 15000};

// The map point (as fractions of the map) under a point given in pixels.
QPointF mapPointAt(const MapRect &r, const QPointF &pixels)
{
    // Example: the fitted map with the pointer at (200, 150) gives 3000 and 2250 twips, that is
    // the fractions (0.125, 0.15).
    const double x = pixels.x() * double(TwipsPerPixel);
    const double y = pixels.y() * double(TwipsPerPixel);
    return QPointF((x - double(r.left)) / double(r.width), (y - double(r.top)) / double(r.height));
}

// Where that map point lies now, in twips.
QPointF twipsOf(const MapRect &r, const QPointF &mapPoint)
{
    // This is the inverse of mapPointAt. Feeding it the fractions grabbed before a zoom shows
    // where that map point landed afterwards.
    return QPointF(double(r.left) + mapPoint.x() * double(r.width),
        double(r.top) + mapPoint.y() * double(r.height));
}

bool withinATwip(const MapRect &a, const MapRect &b)
{
    // Each of the four fields may differ by up to one twip, which absorbs float rounding built up
    // by repeated steps.
    return std::abs(a.left - b.left) <= 1 && std::abs(a.top - b.top) <= 1
        && std::abs(a.width - b.width) <= 1 && std::abs(a.height - b.height) <= 1;
}

QByteArray describe(const MapRect &r)
{
    // Formats a rectangle for QVERIFY2 failure messages, so a mismatch shows the actual values.
    return QByteArray::number(r.left) + ", " + QByteArray::number(r.top) + ", "
        + QByteArray::number(r.width) + " x " + QByteArray::number(r.height);
}
} // namespace

// A map view with pointer input on it, applying each request the way the
// window does, and counting requests of each kind.
class PointerNavigationTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls init before every test function, so each test gets a fresh view and spies
    // whose counts start at zero.
    void init();
    // Drops the spies, then the window. The window deletes the view as its child, and the view in
    // turn deletes the pointer input.
    void cleanup();

    void theWheelZoomsAroundThePointer_data();
    void theWheelZoomsAroundThePointer();
    void zoomingInThenOutReturnsToTheSameRectangle_data();
    void zoomingInThenOutReturnsToTheSameRectangle();
    void zoomingOutStopsWhereTheMinusKeyStops_data();
    void zoomingOutStopsWhereTheMinusKeyStops();
    void fineTouchpadStepsAddUpToANotch_data();
    void fineTouchpadStepsAddUpToANotch();
    void sidewaysScrollingMovesTheMap_data();
    void sidewaysScrollingMovesTheMap();
    void draggingMovesTheMapWithThePointer_data();
    void draggingMovesTheMapWithThePointer();
    void clicksAndDoubleClicksPassThroughWithoutMovingTheMap_data();
    void clicksAndDoubleClicksPassThroughWithoutMovingTheMap();
    void aDragWhoseReleaseWentElsewhereEndsAtTheNextPress();
    void pinchesZoomAroundTheirCentreUnderTheSameLimits_data();
    void pinchesZoomAroundTheirCentreUnderTheSameLimits();

private:
    // Builds a QWheelEvent at pos and sends it synchronously, so the resulting request has already
    // been applied when the call returns.
    void wheel(const QPointF &pos, QPoint angle, QPoint pixels = {},
        Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void mouse(
        QEvent::Type type, const QPointF &pos, Qt::MouseButton button, Qt::MouseButtons buttons);
    // Returns the centre, in view pixels, of the box around marker 7, which init placed at "40
    // 40".
    QPointF markerCentre();

    std::unique_ptr<QWidget> m_window;
    // This pointer is owned by m_window through the widget parent chain, not by the test.
    MapView *m_view = nullptr;
    // Counts rectRequested, the requests from wheel zooms and pinches. Drags must never add to it.
    std::unique_ptr<QSignalSpy> m_requests;
    std::unique_ptr<QSignalSpy> m_steps;
    std::unique_ptr<QSignalSpy> m_finished;
    std::unique_ptr<QSignalSpy> m_doubleClicks;
};

void PointerNavigationTest::init()
{
    // The view sits inside a window, as in the game.
    m_window = std::make_unique<QWidget>();
    m_window->resize(640, 480);
    m_view = new MapView(m_window.get());
    m_view->resize(640, 480);
    // The view is 640 × 480 pixels, but the map starts at the 1600 × 1000-pixel fit. The tests
    // only rely on the shared scale of 15 twips per pixel (24000 / 1600).
    m_view->setMapRect(Fitted);
    auto *input = new MapPointerInput(m_view);
    MapView *view = m_view;
    // Both request signals go straight to setMapRect, so mapRect() reflects each request as soon
    // as it is emitted.
    connect(input, &MapPointerInput::rectRequested, view, &MapView::setMapRect);
    connect(input, &MapPointerInput::dragStepRequested, view, &MapView::setMapRect);
    m_requests = std::make_unique<QSignalSpy>(input, &MapPointerInput::rectRequested);
    m_steps = std::make_unique<QSignalSpy>(input, &MapPointerInput::dragStepRequested);
    m_finished = std::make_unique<QSignalSpy>(input, &MapPointerInput::dragFinished);
    m_doubleClicks = std::make_unique<QSignalSpy>(view, &MapView::markerDoubleClicked);
    // Marker 7 needs both a position and visibility before placeMarker. The click tests press on
    // it.
    m_view->setMarkerPositionText(7, QStringLiteral("40 40"));
    m_view->setMarkerVisible(7, true);
    m_view->placeMarker(7);
    m_window->show();
    // Waits until the window is shown, so that mapToGlobal and event delivery use real geometry.
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void PointerNavigationTest::cleanup()
{
    m_requests.reset();
    m_steps.reset();
    m_finished.reset();
    m_doubleClicks.reset();
    m_window.reset();
}

void PointerNavigationTest::wheel(
    const QPointF &pos, QPoint angle, QPoint pixels, Qt::KeyboardModifiers modifiers)
{
    // QWheelEvent takes the pixel delta before the angle delta. An empty pixel delta means only
    // the angle is reported, as from a mouse wheel.
    QWheelEvent event(pos, m_view->mapToGlobal(pos), pixels, angle, Qt::NoButton, modifiers,
        Qt::NoScrollPhase, false);
    QApplication::sendEvent(m_view, &event);
}

void PointerNavigationTest::mouse(
    QEvent::Type type, const QPointF &pos, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, pos, m_view->mapToGlobal(pos), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(m_view, &event);
}

QPointF PointerNavigationTest::markerCentre() { return m_view->markerBox(7).center(); }

void PointerNavigationTest::theWheelZoomsAroundThePointer_data()
{
    QTest::addColumn<MapRect>("map");
    QTest::addColumn<QPointF>("pointer");
    QTest::addColumn<int>("angle");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");

    const MapRect fitted = Fitted;
    // This is 64 times the fitted size, with a half-twip top, to check that precision holds far
    // out.
    const MapRect wide {-812345, -402211.5f, 1536000, 960000}; // 64 times the fitted width
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    QTest::newRow("one notch in") << fitted << QPointF(200, 150) << 120 << none;
    QTest::newRow("one notch out") << fitted << QPointF(200, 150) << -120 << none;
    QTest::newRow("three notches in at once") << fitted << QPointF(17, 401) << 360 << none;
    QTest::newRow("pointer off the map")
        << MapRect {3000, 4500, 6000, 3000} << QPointF(10, 470) << 120 << none;
    QTest::newRow("Ctrl+wheel zooms the same")
        << fitted << QPointF(200, 150) << 120 << Qt::KeyboardModifiers(Qt::ControlModifier);
    // An angle of 8 is one fifteenth of a 120-unit notch, so it must zoom by 1.2^(1/15), about
    // 1.012.
    QTest::newRow("a fine touchpad step") << fitted << QPointF(333, 222) << 8 << none;
    QTest::newRow("far zoomed in, notch in") << wide << QPointF(639, 479) << 120 << none;
    QTest::newRow("far zoomed in, notch out") << wide << QPointF(1, 2) << -120 << none;
}

void PointerNavigationTest::theWheelZoomsAroundThePointer()
{
    QFETCH(MapRect, map);
    QFETCH(QPointF, pointer);
    QFETCH(int, angle);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    m_view->setMapRect(map);
    // The map point under the pointer is taken before the wheel, so it can be checked to still lie
    // under the same pixel afterwards.
    const QPointF grabbed = mapPointAt(map, pointer);

    wheel(pointer, QPoint(0, angle), {}, modifiers);

    QCOMPARE(m_requests->count(), 1);
    const MapRect zoomed = m_view->mapRect();
    const QPointF stays = twipsOf(zoomed, grabbed);
    // Zooming about the pointer keeps that map point at the pointer's own twip position, pointer ×
    // 15, within a twip.
    QVERIFY2(std::abs(stays.x() - pointer.x() * 15) <= 1, describe(zoomed));
    QVERIFY2(std::abs(stays.y() - pointer.y() * 15) <= 1, describe(zoomed));
    // One notch scales both sides by 1.2. For example, 24000 becomes 28800 for +120 and 20000 for
    // −120, and 360 gives 1.2³ = 1.728.
    const double factor = std::pow(1.2, angle / 120.0);
    QVERIFY(std::abs(zoomed.width - map.width * factor) <= 1);
    QVERIFY(std::abs(zoomed.height - map.height * factor) <= 1);
}

void PointerNavigationTest::zoomingInThenOutReturnsToTheSameRectangle_data()
{
    QTest::addColumn<MapRect>("map");
    QTest::addColumn<QPointF>("pointer");

    QTest::newRow("fitted map, centre") << Fitted << QPointF(320, 240);
    QTest::newRow("moved map, corner") << MapRect {-1234.5f, 777, 12000, 9500} << QPointF(3, 470);
    QTest::newRow("large map") << MapRect {-300000, -123456, 460800, 276480} << QPointF(600, 20);
}

void PointerNavigationTest::zoomingInThenOutReturnsToTheSameRectangle()
{
    QFETCH(MapRect, map);
    QFETCH(QPointF, pointer);
    m_view->setMapRect(map);

    for (int i = 0; i < RoundTripNotches; ++i)
        wheel(pointer, QPoint(0, 120));
    QVERIFY(m_view->mapRect().width > map.width * 2);
    for (int i = 0; i < RoundTripNotches; ++i)
        wheel(pointer, QPoint(0, -120));

    // Each of the ten wheel events must produce exactly one request. None may be dropped or
    // merged.
    QCOMPARE(m_requests->count(), 2 * RoundTripNotches);
    // Five ×1.2 steps followed by five ÷1.2 steps must come back within a twip, so rounding must
    // not drift across the round trip.
    QVERIFY2(withinATwip(m_view->mapRect(), map), describe(m_view->mapRect()));
}

void PointerNavigationTest::zoomingOutStopsWhereTheMinusKeyStops_data()
{
    QTest::addColumn<MapRect>("map");

    QTest::newRow("both sides above the floor") << MapRect {100, 100, 9001, 9001};
    QTest::newRow("width at the floor") << MapRect {100, 100, 9000, 20000};
    QTest::newRow("height at the floor") << MapRect {100, 100, 20000, 9000};
    QTest::newRow("height below the floor") << MapRect {100, 100, 30000, 8000};
    QTest::newRow("both below the floor") << MapRect {100, 100, 500, 400};
}

void PointerNavigationTest::zoomingOutStopsWhereTheMinusKeyStops()
{
    QFETCH(MapRect, map);
    m_view->setMapRect(map);
    // The expected outcome is taken from Navigation::zoomOut itself, so the wheel must refuse
    // exactly where the '-' key refuses.
    const bool minusRefuses = Navigation::zoomOut(map) == map;

    wheel(QPointF(100, 100), QPoint(0, -120));

    // A refused zoom-out leaves the rectangle untouched and emits no request.
    QCOMPARE(m_view->mapRect() == map, minusRefuses);
    QCOMPARE(m_requests->count(), minusRefuses ? 0 : 1);
    // Zooming in is never refused down there.
    wheel(QPointF(100, 100), QPoint(0, 120));
    // After a refusal, zooming in must still grow the rectangle. After an accepted notch out,
    // zooming back in gives roughly the original width again, which is above 0.9 times it.
    QVERIFY(m_view->mapRect().width > map.width * (minusRefuses ? 1.0f : 0.9f));
}

void PointerNavigationTest::fineTouchpadStepsAddUpToANotch_data()
{
    QTest::addColumn<int>("step");
    QTest::addColumn<QPoint>("pixels");

    QTest::newRow("eight steps of 15 in") << 15 << QPoint();
    QTest::newRow("eight steps of 15 out") << -15 << QPoint();
    QTest::newRow("pixels reported beside the angle") << 15 << QPoint(0, 6);
}

void PointerNavigationTest::fineTouchpadStepsAddUpToANotch()
{
    QFETCH(int, step);
    QFETCH(QPoint, pixels);
    const MapRect map {-4000, 2000, 30000, 20000};
    const QPointF pointer(250, 125);
    m_view->setMapRect(map);
    // The reference is one whole notch, ±120, at the same pointer. The map is then reset so the
    // fine steps start from the same rectangle.
    wheel(pointer, QPoint(0, 8 * step));
    const MapRect notch = m_view->mapRect();
    m_view->setMapRect(map);

    // Eight steps of 15 make 120, so they must compose to the same rectangle. In the third row,
    // the pixel delta sent alongside must not change the zoom.
    for (int i = 0; i < 8; ++i)
        wheel(pointer, QPoint(0, step), pixels);

    QVERIFY2(withinATwip(m_view->mapRect(), notch),
        describe(m_view->mapRect()) + " against " + describe(notch));
}

void PointerNavigationTest::sidewaysScrollingMovesTheMap_data()
{
    QTest::addColumn<QPoint>("angle");
    QTest::addColumn<QPoint>("pixels");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<float>("moved");

    const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    // One notch slides the map sideways by 1000 twips. Shift turns vertical wheel movement into
    // horizontal.
    QTest::newRow("Shift+wheel up") << QPoint(0, 120) << QPoint() << shift << 1000.0f;
    QTest::newRow("Shift+wheel down") << QPoint(0, -120) << QPoint() << shift << -1000.0f;
    QTest::newRow("already turned sideways") << QPoint(120, 0) << QPoint() << shift << 1000.0f;
    QTest::newRow("horizontal wheel") << QPoint(-120, 0) << QPoint() << none << -1000.0f;
    // Half a notch of angle gives half the slide, 500 twips.
    QTest::newRow("touchpad half notch") << QPoint(60, 0) << QPoint() << none << 500.0f;
    // When a pixel delta is present it wins over the angle: −7 pixels × 15 = −105 twips, whereas
    // −48 angle units would have given −400.
    QTest::newRow("touchpad pixels") << QPoint(-48, 0) << QPoint(-7, 0) << none << -105.0f;
    QTest::newRow("Shift+touchpad pixels") << QPoint(0, 24) << QPoint(0, 3) << shift << 45.0f;
}

void PointerNavigationTest::sidewaysScrollingMovesTheMap()
{
    QFETCH(QPoint, angle);
    QFETCH(QPoint, pixels);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(float, moved);
    const MapRect map = m_view->mapRect();

    wheel(QPointF(300, 200), angle, pixels, modifiers);

    // Only left may change. Top and both sides must stay exactly as they were.
    MapRect expected = map;
    expected.left += moved;
    QVERIFY2(m_view->mapRect() == expected, describe(m_view->mapRect()));
}

void PointerNavigationTest::draggingMovesTheMapWithThePointer_data()
{
    QTest::addColumn<bool>("onMarker");
    QTest::addColumn<QList<QPointF>>("moves");

    QTest::newRow("one long move") << false << QList<QPointF> {{130, 90}};
    // The first moves stay within the start-drag distance. The final move past it must still carry
    // the whole way from the press.
    QTest::newRow("creeping past the start distance")
        << false << QList<QPointF> {{101, 100}, {102, 101}, {104, 103}, {110, 108}, {111, 108}};
    QTest::newRow("there and back, fractional pixels")
        << false << QList<QPointF> {{150.5, 40.25}, {20, 300}, {99.5, 100}};
    QTest::newRow("starting on a marker") << true << QList<QPointF> {{-40, 25}, {-80, 60}};
}

void PointerNavigationTest::draggingMovesTheMapWithThePointer()
{
    QFETCH(bool, onMarker);
    QFETCH(QList<QPointF>, moves);
    const QPointF press = onMarker ? markerCentre() : QPointF(100, 100);
    // Marker rows give moves relative to the marker, so a press on a marker still starts a drag
    // rather than acting as a click.
    if (onMarker) {
        for (QPointF &p : moves)
            p += press;
    }
    const MapRect map = m_view->mapRect();

    mouse(QEvent::MouseButtonPress, press, Qt::LeftButton, Qt::LeftButton);
    for (const QPointF &p : moves)
        mouse(QEvent::MouseMove, p, Qt::NoButton, Qt::LeftButton);
    // A closed hand shows while the button is held, before the release.
    QCOMPARE(m_view->cursor().shape(), Qt::ClosedHandCursor);
    mouse(QEvent::MouseButtonRelease, moves.last(), Qt::LeftButton, Qt::NoButton);

    // The rectangle follows the pointer in twips: one long move of (30, −10) pixels shifts left by
    // 450 and top by −150.
    const QPointF travel = (moves.last() - press) * 15;
    MapRect expected = map;
    expected.left += float(travel.x());
    expected.top += float(travel.y());
    QVERIFY2(withinATwip(m_view->mapRect(), expected), describe(m_view->mapRect()));
    // Drags travel only through dragStepRequested and end with one dragFinished. They never
    // produce a zoom request or a double-click.
    QVERIFY(m_steps->count() >= 1);
    QCOMPARE(m_finished->count(), 1);
    QCOMPARE(m_requests->count(), 0);
    QCOMPARE(m_doubleClicks->count(), 0);
    QCOMPARE(m_view->cursor().shape(), Qt::ArrowCursor);
    // The cursor is unset rather than set to an arrow, so the WA_SetCursor attribute is cleared.
    QVERIFY(!m_view->testAttribute(Qt::WA_SetCursor));
}

void PointerNavigationTest::clicksAndDoubleClicksPassThroughWithoutMovingTheMap_data()
{
    QTest::addColumn<bool>("doubleClick");
    QTest::addColumn<QPointF>("jitter");
    QTest::addColumn<int>("judged");

    // One pixel under the start-drag distance, so the slip still counts as a click.
    const qreal nearly = QApplication::startDragDistance() - 1;
    QTest::newRow("click") << false << QPointF() << 0;
    QTest::newRow("click with a small slip") << false << QPointF(nearly, 0) << 0;
    QTest::newRow("double-click on a marker") << true << QPointF() << 1;
    QTest::newRow("double-click with a small slip") << true << QPointF(0, -nearly) << 1;
}

void PointerNavigationTest::clicksAndDoubleClicksPassThroughWithoutMovingTheMap()
{
    QFETCH(bool, doubleClick);
    QFETCH(QPointF, jitter);
    QFETCH(int, judged);
    const QPointF at = markerCentre();
    const MapRect map = m_view->mapRect();

    mouse(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    mouse(QEvent::MouseMove, at + jitter, Qt::NoButton, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, at + jitter, Qt::LeftButton, Qt::NoButton);
    // The double-click event arrives after the second press, and the second gesture slips by the
    // same jitter.
    if (doubleClick) {
        // The toolkit delivers the second press, then the double-click.
        mouse(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        mouse(QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton);
        mouse(QEvent::MouseMove, at + jitter, Qt::NoButton, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, at + jitter, Qt::LeftButton, Qt::NoButton);
    }

    QCOMPARE(m_doubleClicks->count(), judged);
    if (judged)
        QCOMPARE(m_doubleClicks->first().first().toInt(), 7);
    QVERIFY(m_view->mapRect() == map);
    QCOMPARE(m_steps->count(), 0);
    QCOMPARE(m_finished->count(), 0);
    QCOMPARE(m_requests->count(), 0);
}

void PointerNavigationTest::aDragWhoseReleaseWentElsewhereEndsAtTheNextPress()
{
    // A 50-pixel move is past the start-drag distance, so one drag step moves the map.
    mouse(QEvent::MouseButtonPress, QPointF(10, 10), Qt::LeftButton, Qt::LeftButton);
    mouse(QEvent::MouseMove, QPointF(60, 10), Qt::NoButton, Qt::LeftButton);
    const MapRect dragged = m_view->mapRect();
    // The release went to a popup; the next press starts afresh.
    mouse(QEvent::MouseButtonPress, QPointF(300, 300), Qt::LeftButton, Qt::LeftButton);
    QCOMPARE(m_finished->count(), 1);
    QCOMPARE(m_view->cursor().shape(), Qt::ArrowCursor);
    // A one-pixel move stays under the start-drag distance, so the new press makes no step.
    mouse(QEvent::MouseMove, QPointF(301, 300), Qt::NoButton, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, QPointF(301, 300), Qt::LeftButton, Qt::NoButton);

    QCOMPARE(m_steps->count(), 1);
    QCOMPARE(m_finished->count(), 1);
    // The single step moved left by 50 pixels × 15 = 750 twips.
    QCOMPARE(dragged.left, Fitted.left + 50 * 15);
    QVERIFY(m_view->mapRect() == dragged);
}

void PointerNavigationTest::pinchesZoomAroundTheirCentreUnderTheSameLimits_data()
{
    QTest::addColumn<bool>("touchscreen");
    QTest::addColumn<MapRect>("map");
    QTest::addColumn<double>("scale");
    QTest::addColumn<bool>("refused");

    const MapRect fitted = Fitted;
    // With a height of 9000, this is already where '-' refuses, so pinching in must be refused
    // here as well.
    const MapRect floor {0, 0, 9600, 9000};
    QTest::newRow("touchpad pinch out") << false << fitted << 1.5 << false;
    QTest::newRow("touchpad pinch in") << false << fitted << 0.8 << false;
    QTest::newRow("touchpad pinch in at the floor") << false << floor << 0.8 << true;
    QTest::newRow("touchscreen pinch out") << true << fitted << 2.0 << false;
    QTest::newRow("touchscreen pinch in at the floor") << true << floor << 0.5 << true;
}

void PointerNavigationTest::pinchesZoomAroundTheirCentreUnderTheSameLimits()
{
    QFETCH(bool, touchscreen);
    QFETCH(MapRect, map);
    QFETCH(double, scale);
    QFETCH(bool, refused);
    m_view->setMapRect(map);
    const QPointF centre(230, 170);
    const QPointF grabbed = mapPointAt(map, centre);

    if (touchscreen) {
        // The pinch carries a scale-factor change, with its centre given in global coordinates as
        // gestures report it.
        auto *pinch = new QPinchGesture(this);
        pinch->setChangeFlags(QPinchGesture::ScaleFactorChanged);
        pinch->setScaleFactor(scale);
        pinch->setCenterPoint(m_view->mapToGlobal(centre));
        pinch->setLastCenterPoint(m_view->mapToGlobal(centre));
        QGestureEvent event({pinch});
        QApplication::sendEvent(m_view, &event);
        // The view must accept the pinch, so the gesture is not passed on to the window.
        QVERIFY(event.isAccepted(pinch));
    } else {
        // A native zoom gesture reports its value as the change from 1, so a scale of 1.5 is sent
        // as 0.5.
        QNativeGestureEvent event(Qt::ZoomNativeGesture, QPointingDevice::primaryPointingDevice(),
            2, centre, centre, m_view->mapToGlobal(centre), scale - 1, QPointF());
        QApplication::sendEvent(m_view, &event);
    }

    const MapRect zoomed = m_view->mapRect();
    if (refused) {
        QVERIFY(zoomed == map);
        QCOMPARE(m_requests->count(), 0);
        return;
    }
    QCOMPARE(m_requests->count(), 1);
    // A pinch scales by its own factor rather than in notches. For example, 24000 × 1.5 = 36000.
    QVERIFY(std::abs(zoomed.width - map.width * scale) <= 1);
    const QPointF stays = twipsOf(zoomed, grabbed);
    // As with the wheel, the map point under the pinch centre stays under it within a twip.
    QVERIFY2(std::abs(stays.x() - centre.x() * 15) <= 1, describe(zoomed));
    QVERIFY2(std::abs(stays.y() - centre.y() * 15) <= 1, describe(zoomed));
}

// Creates a QApplication, since these tests build and show widgets.
QTEST_MAIN(PointerNavigationTest)
#include "tst_pointernavigation.moc"
