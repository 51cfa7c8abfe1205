// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

#include "map/view/mapview.h"
#include "map/view/mapaccessible.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>

#include <cmath>

namespace Veltrana {

namespace {
constexpr int PulseSteps = 10;
constexpr int PulseStepMs = 30;
constexpr double PulseGrowth = 2.0; // points per step

QStringList captionLines(const QString &caption) { return caption.split(QLatin1Char('\r')); }

bool isQuestionMark(const Marker &m) { return m.caption == QLatin1String("?"); }

// The focus ring: a dark line with a light halo on both sides, so that it
// stands out on every state's colour, on the white ground and around a red
// question mark. In logical pixels; the painter draws it at the device's
// resolution.
constexpr double RingGap = 3; // between the marker's box and the line's middle
constexpr double RingWidth = 3;
constexpr double HaloWidth = 2; // each side of the line
constexpr double RingReach = RingGap + RingWidth / 2 + HaloWidth + 1; // antialiasing
} // namespace

MapView::MapView(QWidget *parent)
    : QWidget(parent)
{
    MapAccessible::install();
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
    for (Marker &m : m_markers)
        m.box = textBox(m.caption, m.fontSize);
    m_pulse.setInterval(PulseStepMs);
    connect(&m_pulse, &QTimer::timeout, this, &MapView::advancePulse);
}

QFont MapView::markerFont(double points) { return gameFont(points); }

QSize MapView::textBox(const QString &caption, double points)
{
    const QFontMetrics metrics(markerFont(points));
    const QStringList lines = captionLines(caption);
    int width = 0;
    for (const QString &line : lines)
        width = std::max(width, metrics.horizontalAdvance(line));
    return QSize(width, metrics.height() * int(lines.size()));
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

QRectF MapView::boxAt(const Marker &m, const QSize &box) const
{
    return QRectF(m.left / TwipsPerPixel, m.top / TwipsPerPixel, box.width(), box.height());
}

QRectF MapView::markerBox(int i) const
{
    const Marker &m = marker(i);
    return boxAt(m, m.box);
}

float MapView::markerWidth(int i) const { return float(marker(i).box.width()) * TwipsPerPixel; }

float MapView::markerHeight(int i) const { return float(marker(i).box.height()) * TwipsPerPixel; }

void MapView::updateMarker(int i, const QRectF &oldBox)
{
    const Marker &m = marker(i);
    if (!m.visible && !(m_pulseIndex == i && m_pulse.isActive()))
        return;
    // Only the two boxes, not all that lies between them. Antialiased
    // glyphs may spill a pixel beyond the box; the focus ring goes further.
    const int spill = i == m_focused ? int(std::ceil(RingReach)) : 2;
    repaintArea(QRegion(oldBox.toAlignedRect().adjusted(-spill, -spill, spill, spill))
        + QRegion(markerBox(i).toAlignedRect().adjusted(-spill, -spill, spill, spill)));
}

void MapView::refit(int i)
{
    if (m_pulseIndex == i)
        endPulse();
    const QRectF old = markerBox(i);
    Marker &m = markerRef(i);
    m.box = textBox(m.caption, m.fontSize);
    updateMarker(i, old);
}

void MapView::setMarkerCaption(int i, const QString &caption)
{
    if (marker(i).caption == caption)
        return;
    markerRef(i).caption = caption;
    refit(i);
    MapAccessible::markerNameChanged(this, i);
}

void MapView::setMarkerFontSize(int i, double points)
{
    if (marker(i).fontSize == points)
        return;
    markerRef(i).fontSize = points;
    refit(i);
}

void MapView::setMarkerColour(int i, const QColor &colour)
{
    if (marker(i).colour == colour)
        return;
    if (m_pulseIndex == i)
        endPulse();
    markerRef(i).colour = colour;
    updateMarker(i, markerBox(i));
}

void MapView::setMarkerLook(int i, const MarkerLook &look)
{
    setMarkerCaption(i, look.caption);
    setMarkerFontSize(i, look.points);
    setMarkerColour(i, look.colour);
    placeMarker(i);
}

void MapView::setAllMarkerLooks(const std::function<MarkerLook(int)> &lookFor)
{
    holdRepaints();
    for (int i = 1; i <= StateCount; ++i)
        setMarkerLook(i, lookFor(i));
    releaseRepaints();
}

void MapView::setMarkerVisible(int i, bool visible)
{
    if (marker(i).visible == visible)
        return;
    const QRectF box = i == m_focused ? focusRingBox(i) : markerBox(i);
    markerRef(i).visible = visible;
    repaintArea(box.toAlignedRect().adjusted(-2, -2, 2, 2));
    MapAccessible::markerStateChanged(this, i);
}

void MapView::setAllMarkersVisible(bool visible)
{
    holdRepaints();
    for (int i = 1; i <= StateCount; ++i)
        setMarkerVisible(i, visible);
    releaseRepaints();
}

void MapView::setMarkerPositionText(int i, const QString &text)
{
    Marker &m = markerRef(i);
    m.positionText = text;
    m.anchor = parseAnchor(text);
}

void MapView::loadPositions()
{
    for (int i = 1; i <= StateCount; ++i)
        setMarkerPositionText(i, positionText(i));
}

void MapView::placeMarker(int i)
{
    const QRectF old = markerBox(i);
    Marker &m = markerRef(i);
    // Left before top: the top reads the box height, as placing always has.
    m.left = markerLeft(m_rect, m.anchor);
    m.top = markerTop(m_rect, m.anchor, markerHeight(i));
    updateMarker(i, old);
}

void MapView::placeAllMarkers()
{
    holdRepaints();
    for (int i = 1; i <= StateCount; ++i)
        placeMarker(i);
    releaseRepaints();
}

void MapView::pulse(int i)
{
    // The copy drawn for an earlier pulse goes with it.
    endPulse();
    m_pulseIndex = i;
    m_pulseStep = 0;
    m_pulse.start();
    advancePulse();
}

void MapView::endPulse()
{
    if (!m_pulse.isActive())
        return;
    const Marker &m = marker(m_pulseIndex);
    const QSize grown = textBox(m.caption, m.fontSize + PulseGrowth * m_pulseStep);
    m_pulse.stop();
    // The marker's own box is repainted too: it may have been covered by the
    // grown copy only in part.
    updateMarker(m_pulseIndex, boxAt(m, grown).united(markerBox(m_pulseIndex)));
}

void MapView::advancePulse()
{
    const int i = m_pulseIndex;
    const Marker &m = marker(i);
    const QSize before = textBox(m.caption, m.fontSize + PulseGrowth * m_pulseStep);
    ++m_pulseStep;
    if (m_pulseStep > PulseSteps)
        m_pulse.stop();
    const QSize after =
        textBox(m.caption, m.fontSize + PulseGrowth * std::min(m_pulseStep, PulseSteps));
    updateMarker(i, boxAt(m, before).united(boxAt(m, after)));
}

bool MapView::isOnQuestionLayer(int i) const { return isQuestionMark(marker(i)); }

int MapView::markerAt(const QPointF &pos) const
{
    for (const bool questions : {true, false}) {
        for (int i = StateCount; i >= 1; --i) {
            const Marker &m = marker(i);
            if (m.visible && isQuestionMark(m) == questions && markerBox(i).contains(pos))
                return i;
        }
    }
    return 0;
}

QRectF MapView::pictureTarget() const
{
    return QRectF(double(m_rect.left) / TwipsPerPixel, double(m_rect.top) / TwipsPerPixel,
        double(m_rect.width) / TwipsPerPixel, double(m_rect.height) / TwipsPerPixel);
}

void MapView::paintMarker(QPainter &painter, const Marker &m, double points) const
{
    const QFont font = markerFont(points);
    const QFontMetrics metrics(font);
    const QSize box = points == m.fontSize ? m.box : textBox(m.caption, points);
    const QRectF rect = boxAt(m, box);
    painter.setFont(font);
    painter.setPen(m.colour);
    double y = rect.top() + metrics.ascent();
    for (const QString &line : captionLines(m.caption)) {
        const double x = rect.left() + (rect.width() - metrics.horizontalAdvance(line)) / 2.0;
        painter.drawText(QPointF(x, y), line);
        y += metrics.height();
    }
}

void MapView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    const QRectF exposed = event->rect();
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

    painter.setRenderHint(QPainter::TextAntialiasing, true);
    // Names first, question marks above them.
    paintLayer(painter, exposed, false);
    paintLayer(painter, exposed, true);
    paintFocusRing(painter, exposed);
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

void MapView::paintLayer(QPainter &painter, const QRectF &exposed, bool questions) const
{
    for (int i = 1; i <= StateCount; ++i) {
        const Marker &m = marker(i);
        if (!m.visible || isQuestionMark(m) != questions)
            continue;
        const bool pulsing = m_pulse.isActive() && i == m_pulseIndex;
        const double points = pulsing ? m.fontSize + PulseGrowth * m_pulseStep : m.fontSize;
        const QRectF box = pulsing ? boxAt(m, textBox(m.caption, points)) : markerBox(i);
        if (box.adjusted(-2, -2, 2, 2).intersects(exposed))
            paintMarker(painter, m, points);
    }
}

QRectF MapView::focusRingBox(int i) const
{
    return markerBox(i).adjusted(-RingReach, -RingReach, RingReach, RingReach);
}

int MapView::nextFocus(bool forward) const
{
    return m_focusRules.next(m_focused, focusableMarkers(), forward);
}

int MapView::focusToward(MarkerFocus::Direction direction) const
{
    return m_focusRules.neighbour(m_focused, direction, focusableMarkers());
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
        shown.set(size_t(i));
        if (isOnQuestionLayer(i))
            questions.set(size_t(i));
    }
    return questions.any() ? questions : shown;
}

void MapView::setFocusedMarker(int i)
{
    if (i < 0 || i > StateCount)
        i = 0;
    if (i == m_focused)
        return;
    const int old = m_focused;
    m_focused = i;
    if (old != 0) {
        repaintArea(focusRingBox(old).toAlignedRect());
        MapAccessible::markerStateChanged(this, old);
    }
    if (i != 0) {
        repaintArea(focusRingBox(i).toAlignedRect());
        MapAccessible::markerFocused(this, i);
    }
}

void MapView::paintFocusRing(QPainter &painter, const QRectF &exposed) const
{
    if (m_focused == 0 || !marker(m_focused).visible)
        return;
    const QRectF ring = markerBox(m_focused).adjusted(-RingGap, -RingGap, RingGap, RingGap);
    if (!ring.adjusted(-RingReach, -RingReach, RingReach, RingReach).intersects(exposed))
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setBrush(Qt::NoBrush);
    const double radius = RingGap + RingWidth;
    painter.setPen(QPen(QColor(255, 255, 255), RingWidth + 2 * HaloWidth));
    painter.drawRoundedRect(ring, radius, radius);
    painter.setPen(QPen(QColor(16, 24, 64), RingWidth));
    painter.drawRoundedRect(ring, radius, radius);
    painter.restore();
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
