// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

#pragma once

#include "map/model/placement.h"

#include <QCursor>
#include <QObject>
#include <QPointF>
#include <QPointer>

class QGestureEvent;
class QMouseEvent;
class QNativeGestureEvent;
class QWheelEvent;

namespace Veltrana {

class MapView;

// Turns the wheel, touchpad scrolling, dragging and pinch or pan gestures on
// a map view into requests for a new map rectangle. It watches the view as an
// event filter and never changes the view itself: the window applies each
// request. Presses, releases and double-clicks always reach the view, so
// clicking and double-clicking markers work as before.
class MapPointerInput : public QObject {
    Q_OBJECT

public:
    // Installs itself on view, which becomes its parent.
    explicit MapPointerInput(MapView *view);

    bool isDragging() const { return m_drag == Drag::Moving; }

Q_SIGNALS:
    // A wheel, touchpad or gesture step: the map should take this rectangle.
    void rectRequested(const Veltrana::MapRect &rect);
    // One step of a drag in progress, while the left button is held.
    void dragStepRequested(const Veltrana::MapRect &rect);
    // The drag has ended: the button was released, or the drag gave way.
    void dragFinished();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class Drag { Idle, Pressed, Moving };

    bool wheel(QWheelEvent *event);
    bool mousePress(QMouseEvent *event);
    bool mouseMove(QMouseEvent *event);
    bool mouseRelease(QMouseEvent *event);
    bool nativeGesture(QNativeGestureEvent *event);
    bool gesture(QGestureEvent *event);
    void request(const MapRect &rect);
    void startDrag();
    void finishDrag();

    QPointer<MapView> m_view;
    Drag m_drag = Drag::Idle;
    QPointF m_pressPos;
    QPointF m_lastPos;
    bool m_hadCursor = false;
    QCursor m_savedCursor;
    bool m_pinching = false;
};

} // namespace Veltrana
