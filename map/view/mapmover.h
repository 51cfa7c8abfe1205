// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

#pragma once

#include "map/model/maprect.h"

#include <QObject>
#include <QPointer>
#include <QSize>

namespace Veltrana {

class MapView;

// Moves the map to a new rectangle and brings the fifty markers after it:
// the end of every map command, whether a key, a menu command, the wheel, a
// gesture or a drag gave the rectangle. Markers are re-placed one by one in
// index order with pending events running before each, so the window stays
// responsive; a command arriving meanwhile moves the map at once and sends
// the running loop back to the first marker, so that loops never nest. When
// a command's markers are all on the map it says so once, with moved().
class MapMover : public QObject {
    Q_OBJECT

public:
    // Works on view, which becomes its parent.
    explicit MapMover(MapView *view);

    // Moves the map to rect and re-places every marker. Returns false when
    // the mover was stopped meanwhile (the window is closing): the caller
    // must then stop at once. Called while a re-placement runs further down
    // the stack, it hands the rectangle to that loop and returns at once.
    bool moveTo(const MapRect &rect);
    // Fits the map to a client area of the given size in pixels, from its
    // top-left corner.
    bool fitTo(const QSize &client);
    // Centres the map, as it is, in a client area of the given size.
    bool centreIn(const QSize &client);
    // Moves the map by the least amount, in whole twips, that shows the
    // whole of marker i with its focus ring; nothing when it shows already.
    bool bringIntoView(int i);
    // The rectangle fitTo() would give.
    static MapRect fitted(const QSize &client);

    // One step of a drag: the markers follow at once, without events running
    // in between, so that they keep up with the pointer.
    void dragTo(const MapRect &rect);
    // The drag is over: moved() follows, unless a running re-placement will
    // say it when it ends.
    void finishDrag();

    bool isPlacing() const { return m_placing; }
    // A stopped mover leaves every running loop at once and moves nothing
    // more until it is started again (the window was shown once more).
    void stop() { m_stopped = true; }
    void restart() { m_stopped = false; }
    bool isStopped() const { return m_stopped; }

Q_SIGNALS:
    // A command's re-placement has ended with every marker on the map.
    void moved();

private:
    bool placeAllMarkers();

    QPointer<MapView> m_view;
    bool m_placing = false;
    bool m_placeAgain = false;
    bool m_stopped = false;
};

} // namespace Veltrana
