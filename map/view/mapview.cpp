// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

#include "map/view/mapview.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QSignalBlocker>

#include <cmath>

namespace Veltrana {

MapView::MapView(QWidget *parent)
    : QWidget(parent)
    , m_markers([this](const QRegion &region) { repaintArea(region); })
{
    setAttribute(Qt::WA_OpaquePaintEvent, m_pictureVisible);
    m_renderer.load();
    // Tiles drawn ahead for a new size replace the stand-in on screen.
    connect(&m_renderer, &MapRenderer::frameReady, this, [this] { repaintArea(QRegion(rect())); });
    // The game window opens maximized and fits the map to itself, so the
    // part of the picture for a screen-sized map is decoded meanwhile, at
    // the screen's resolution.
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QSizeF available = QSizeF(screen->availableSize()) * screen->devicePixelRatio();
        m_renderer.decodeAhead(available, available);
    }
}

void MapView::setMapRect(const MapRect &rect)
{
    if (rect == m_rect)
        return;
    m_rect = rect;
    if (m_pictureVisible)
        repaintArea(QRegion(QWidget::rect()));
}

void MapView::holdRepaints() { ++m_holds; }

void MapView::releaseRepaints()
{
    if (m_holds == 0 || --m_holds > 0)
        return;
    if (!m_held.isEmpty())
        update(m_held);
    m_held = QRegion();
}

void MapView::repaintArea(const QRegion &region)
{
    if (m_holds > 0)
        m_held += region;
    else
        update(region);
}

void MapView::setPictureVisible(bool visible)
{
    if (visible == m_pictureVisible)
        return;
    m_pictureVisible = visible;
    // While the map shows, the view paints every pixel itself (white around
    // the map), so nothing beneath it is painted first; without it, the page
    // behind shows through.
    setAttribute(Qt::WA_OpaquePaintEvent, visible);
    repaintArea(QRegion(rect()));
}

void MapView::setGroundOnly(bool groundOnly)
{
    if (groundOnly == m_groundOnly)
        return;
    m_groundOnly = groundOnly;
    repaintArea(QRegion(rect()));
}

void MapView::finishDrawingAhead()
{
    if (m_pictureVisible)
        m_renderer.finishDrawingAhead();
}

void MapView::setAllMarkerLooks(const std::function<MarkerLook(int)> &lookFor)
{
    holdRepaints();
    {
        const QSignalBlocker quiet(m_markers);
        for (int i = 1; i <= StateCount; ++i)
            setMarkerLook(i, lookFor(i));
    }
    releaseRepaints();
}

void MapView::setAllMarkersVisible(bool visible)
{
    holdRepaints();
    {
        const QSignalBlocker quiet(m_markers);
        for (int i = 1; i <= StateCount; ++i)
            setMarkerVisible(i, visible);
    }
    releaseRepaints();
}

void MapView::loadPositions()
{
    for (int i = 1; i <= StateCount; ++i)
        setMarkerPositionText(i, positionText(i));
}

void MapView::placeAllMarkers()
{
    holdRepaints();
    for (int i = 1; i <= StateCount; ++i)
        placeMarker(i);
    releaseRepaints();
}

QRectF MapView::pictureTarget() const
{
    return QRectF(double(m_rect.left) / TwipsPerPixel, double(m_rect.top) / TwipsPerPixel,
        double(m_rect.width) / TwipsPerPixel, double(m_rect.height) / TwipsPerPixel);
}

void MapView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    if (m_pictureVisible && m_groundOnly) {
        for (const QRect &r : event->region())
            painter.fillRect(r, Colours::white());
        return;
    }
    if (m_pictureVisible) {
        // The ground around the map, up to the pixels the map covers whole.
        const QRectF target = pictureTarget();
        const QRect inside(QPoint(int(std::ceil(target.left())), int(std::ceil(target.top()))),
            QPoint(int(std::floor(target.right())) - 1, int(std::floor(target.bottom())) - 1));
        for (const QRect &r : event->region() - QRegion(inside))
            painter.fillRect(r, Colours::white());
        m_renderer.draw(painter, target, rect(), event->region());
    }
    m_markers.paint(painter, event->rect());
}

void MapView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A map not placed yet (a window still starting shows only the ground
    // until it fits the map), or fitted to the view, is fitted again to the
    // new size before its next paint: drawing its tiles ahead starts now,
    // on another thread, while the window is still being shown.
    const QSizeF old = QSizeF(event->oldSize()) * double(TwipsPerPixel);
    const bool fitted = m_groundOnly
        || (m_rect.left == 0 && m_rect.top == 0
            && ((m_rect.width == 0 && m_rect.height == 0)
                || (double(m_rect.width) == old.width() && double(m_rect.height) == old.height())));
    if (m_pictureVisible && fitted)
        m_renderer.drawAhead(QRectF(QPointF(0, 0), QSizeF(size())), rect(), devicePixelRatioF());
}

int MapView::nextFocus(bool forward) const
{
    return m_focusRules.next(focusedMarker(), focusableMarkers(), forward);
}

int MapView::focusToward(MarkerFocus::Direction direction) const
{
    return m_focusRules.neighbour(focusedMarker(), direction, focusableMarkers());
}

FocusableMarkers MapView::focusableMarkers() const
{
    FocusableMarkers shown;
    FocusableMarkers questions;
    if (!m_pictureVisible)
        return shown;
    for (int i = 1; i <= StateCount; ++i) {
        if (!marker(i).visible)
            continue;
        shown.set(std::size_t(i));
        if (isOnQuestionLayer(i))
            questions.set(std::size_t(i));
    }
    return questions.any() ? questions : shown;
}

void MapView::answerMarker(int i)
{
    if (i >= 1 && i <= StateCount && marker(i).visible)
        Q_EMIT markerDoubleClicked(i);
}

void MapView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Only the primary button answers; other buttons' double-clicks mean nothing.
    if (event->button() != Qt::LeftButton)
        return;
    const int i = markerAt(event->position());
    if (i > 0)
        Q_EMIT markerDoubleClicked(i);
}

} // namespace Veltrana
