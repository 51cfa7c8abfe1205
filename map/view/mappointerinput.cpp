// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

#include "map/view/mappointerinput.h"

#include "map/model/navigation.h"
#include "map/view/mapview.h"

#include <QApplication>
#include <QGestureEvent>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QWheelEvent>

namespace Veltrana {

namespace {
QPointF inTwips(const QPointF &pixels) { return pixels * double(TwipsPerPixel); }

MapRect zoomAround(const MapRect &r, double factor, const QPointF &pixels)
{
    const QPointF at = inTwips(pixels);
    return PointerNavigation::zoomAround(r, factor, at.x(), at.y());
}

MapRect moveBy(const MapRect &r, const QPointF &pixels)
{
    return PointerNavigation::moveByPixels(r, pixels.x(), pixels.y());
}
} // namespace

MapPointerInput::MapPointerInput(MapView *view)
    : QObject(view)
    , m_view(view)
{
    view->installEventFilter(this);
    // Touchscreens: two fingers pinch and pan; one finger drags through the
    // mouse events the toolkit makes of an unhandled touch.
    view->setAttribute(Qt::WA_AcceptTouchEvents);
    view->grabGesture(Qt::PinchGesture);
    view->grabGesture(Qt::PanGesture);
}

bool MapPointerInput::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_view)
        return false;
    switch (event->type()) {
    case QEvent::Wheel:
        return wheel(static_cast<QWheelEvent *>(event));
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        return mousePress(static_cast<QMouseEvent *>(event));
    case QEvent::MouseMove:
        return mouseMove(static_cast<QMouseEvent *>(event));
    case QEvent::MouseButtonRelease:
        return mouseRelease(static_cast<QMouseEvent *>(event));
    case QEvent::NativeGesture:
        return nativeGesture(static_cast<QNativeGestureEvent *>(event));
    case QEvent::Gesture:
        return gesture(static_cast<QGestureEvent *>(event));
    case QEvent::Hide:
    case QEvent::WindowDeactivate:
        finishDrag();
        return false;
    default:
        return false;
    }
}

bool MapPointerInput::wheel(QWheelEvent *event)
{
    const QPoint angle = event->angleDelta();
    const QPoint pixels = event->pixelDelta();
    // Shift turns the vertical wheel sideways; some platforms have already
    // turned it, and then the turn arrives as a horizontal one.
    const bool sideways = event->modifiers().testFlag(Qt::ShiftModifier);
    const int zoomAngle = sideways ? 0 : angle.y();
    int moveAngle = angle.x();
    int movePixels = pixels.x();
    if (sideways && moveAngle == 0) {
        moveAngle = angle.y();
        movePixels = pixels.y();
    }

    MapRect rect = m_view->mapRect();
    // The angle alone decides zooming. Moving follows the fingers' pixels
    // where a touchpad reports them and the angle otherwise, never both.
    if (zoomAngle != 0)
        rect = zoomAround(rect, PointerNavigation::wheelZoomFactor(zoomAngle), event->position());
    if (movePixels != 0)
        rect = PointerNavigation::moveByPixels(rect, movePixels, 0);
    else if (moveAngle != 0)
        rect = PointerNavigation::moveSideways(rect, moveAngle);
    event->accept();
    request(rect);
    return true;
}

bool MapPointerInput::mousePress(QMouseEvent *event)
{
    // Presses and double-clicks always go on to the view; they only arm a
    // drag, which starts once the pointer has travelled far enough.
    if (event->button() != Qt::LeftButton)
        return false;
    if (m_drag == Drag::Moving) {
        // The release of the last drag went elsewhere, to a popup perhaps.
        finishDrag();
    }
    if (m_drag == Drag::Idle && !m_pinching) {
        m_drag = Drag::Pressed;
        m_pressPos = event->position();
        m_lastPos = m_pressPos;
    }
    return false;
}

bool MapPointerInput::mouseMove(QMouseEvent *event)
{
    if (m_drag == Drag::Idle)
        return false;
    if (!event->buttons().testFlag(Qt::LeftButton)) {
        finishDrag();
        return false;
    }
    const QPointF pos = event->position();
    if (m_drag == Drag::Pressed) {
        if ((pos - m_pressPos).manhattanLength() < QApplication::startDragDistance())
            return false;
        startDrag();
    }
    const QPointF travel = pos - m_lastPos;
    m_lastPos = pos;
    // The map goes by exactly the pointer's travel since the last step, so
    // the point grabbed stays under the pointer.
    Q_EMIT dragStepRequested(moveBy(m_view->mapRect(), travel));
    return true;
}

bool MapPointerInput::mouseRelease(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        finishDrag();
    return false;
}

void MapPointerInput::startDrag()
{
    m_drag = Drag::Moving;
    m_hadCursor = m_view->testAttribute(Qt::WA_SetCursor);
    m_savedCursor = m_view->cursor();
    m_view->setCursor(Qt::ClosedHandCursor);
}

void MapPointerInput::finishDrag()
{
    const bool moving = m_drag == Drag::Moving;
    m_drag = Drag::Idle;
    if (!moving)
        return;
    if (m_view) {
        if (m_hadCursor)
            m_view->setCursor(m_savedCursor);
        else
            m_view->unsetCursor();
    }
    Q_EMIT dragFinished();
}

bool MapPointerInput::nativeGesture(QNativeGestureEvent *event)
{
    switch (event->gestureType()) {
    case Qt::BeginNativeGesture:
        m_pinching = true;
        finishDrag();
        return true;
    case Qt::EndNativeGesture:
        m_pinching = false;
        return true;
    case Qt::ZoomNativeGesture:
        // The value is the change of scale since the previous event.
        request(zoomAround(m_view->mapRect(), 1.0 + event->value(), event->position()));
        return true;
    case Qt::PanNativeGesture:
        request(moveBy(m_view->mapRect(), event->delta()));
        return true;
    default:
        return false;
    }
}

bool MapPointerInput::gesture(QGestureEvent *event)
{
    QPointer<MapPointerInput> guard(this);
    if (auto *pinch = static_cast<QPinchGesture *>(event->gesture(Qt::PinchGesture))) {
        event->accept(pinch);
        const Qt::GestureState state = pinch->state();
        if (state == Qt::GestureStarted) {
            m_pinching = true;
            finishDrag();
        }
        const bool over = state == Qt::GestureFinished || state == Qt::GestureCanceled;
        if (over)
            m_pinching = false;
        // The point under the previous centre follows the fingers to the new
        // centre, and the map scales around it there.
        const QPointF centre = m_view->mapFromGlobal(pinch->centerPoint());
        MapRect rect = m_view->mapRect();
        const auto changes = pinch->changeFlags();
        if (changes.testFlag(QPinchGesture::CenterPointChanged) && state != Qt::GestureStarted)
            rect = moveBy(rect, centre - m_view->mapFromGlobal(pinch->lastCenterPoint()));
        if (changes.testFlag(QPinchGesture::ScaleFactorChanged))
            rect = zoomAround(rect, pinch->scaleFactor(), centre);
        request(rect);
        if (!guard)
            return true;
    }
    if (auto *pan = static_cast<QPanGesture *>(event->gesture(Qt::PanGesture))) {
        event->accept(pan);
        // Two fingers that pinch also pan; the pinch already moves the map.
        if (!m_pinching)
            request(moveBy(m_view->mapRect(), pan->delta()));
    }
    return true;
}

void MapPointerInput::request(const MapRect &rect)
{
    if (m_view && !(rect == m_view->mapRect()))
        Q_EMIT rectRequested(rect);
}

} // namespace Veltrana
