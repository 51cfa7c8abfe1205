// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

#include "map/view/mapmover.h"

#include "data/statedata.h"
#include "map/model/navigation.h"
#include "map/view/mapview.h"

#include <QCoreApplication>

#include <cmath>

namespace Veltrana {

namespace {
// A client area's size in twips, as the map commands measure it.
double twips(int pixels) { return pixels * double(TwipsPerPixel); }
} // namespace

MapMover::MapMover(MapView *view)
    : QObject(view)
    , m_view(view)
{
}

MapRect MapMover::fitted(const QSize &client)
{
    return Navigation::fitted(twips(client.width()), twips(client.height()));
}

bool MapMover::fitTo(const QSize &client) { return moveTo(fitted(client)); }

bool MapMover::centreIn(const QSize &client)
{
    return moveTo(
        Navigation::centred(m_view->mapRect(), twips(client.width()), twips(client.height())));
}

bool MapMover::moveTo(const MapRect &rect)
{
    if (m_stopped || !m_view)
        return false;
    if (m_placing) {
        // A re-placement is running further down the stack: it takes the
        // new rectangle and says moved() when it ends. However many
        // commands arrive, loops never nest.
        m_view->setMapRect(rect);
        m_placeAgain = true;
        return true;
    }
    // The map and its markers are repainted once, when all are in place.
    // Events run meanwhile may close the window and take the view and this
    // mover with it.
    const QPointer<MapView> view = m_view;
    view->holdRepaints();
    view->setMapRect(rect);
    const bool placed = placeAllMarkers();
    if (view)
        view->releaseRepaints();
    if (!placed)
        return false;
    Q_EMIT moved();
    return true;
}

bool MapMover::placeAllMarkers()
{
    QPointer<MapMover> guard(this);
    m_placing = true;
    m_placeAgain = false;
    int i = 1;
    while (i <= StateCount) {
        // Keeps the window responsive; a command started meanwhile runs to
        // its end before this loop goes on with the next marker.
        QCoreApplication::processEvents();
        if (!guard || !m_view)
            return false;
        if (m_stopped)
            break;
        if (m_placeAgain) {
            // The map moved meanwhile: every marker goes onto the new
            // rectangle, the ones already placed included.
            m_placeAgain = false;
            i = 1;
            continue;
        }
        m_view->placeMarker(i);
        ++i;
    }
    m_placing = false;
    return !m_stopped;
}

bool MapMover::bringIntoView(int i)
{
    const QRectF box = m_view->focusRingBox(i);
    const QRectF view = m_view->rect();
    // The least move along one axis that brings [low, high] inside
    // [start, end], in whole twips; a box larger than the view shows its
    // start.
    const auto shift = [](double low, double high, double start, double end) {
        double pixels = 0;
        if (low < start || high - low > end - start)
            pixels = start - low;
        else if (high > end)
            pixels = end - high;
        const double twips = std::ceil(std::abs(pixels) * double(TwipsPerPixel));
        return float(pixels < 0 ? -twips : twips);
    };
    const float dx = shift(box.left(), box.right(), view.left(), view.right());
    const float dy = shift(box.top(), box.bottom(), view.top(), view.bottom());
    if (dx == 0 && dy == 0)
        return true;
    MapRect rect = m_view->mapRect();
    rect.left += dx;
    rect.top += dy;
    return moveTo(rect);
}

void MapMover::dragTo(const MapRect &rect)
{
    if (m_stopped || !m_view)
        return;
    m_view->setMapRect(rect);
    if (m_placing) {
        // The running re-placement takes the new rectangle.
        m_placeAgain = true;
        return;
    }
    m_view->placeAllMarkers();
}

void MapMover::finishDrag()
{
    // A running re-placement says moved() when it ends.
    if (!m_stopped && !m_placing)
        Q_EMIT moved();
}

} // namespace Veltrana
