// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

#include "map/view/markerlayer.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>

namespace Veltrana {

namespace {
// Keeps one Marker per state, sized to its caption, and asks the view for repaints through the
// function it was given whenever a caption, size, colour, visibility, place, pulse step or focus
// changes. Each setter first captures the box as it was, changes the marker, then repaints the old
// and new boxes. The pulse is a timer that advances a step counter, and painting reads that
// counter to draw the pulsing marker at a larger point size. painting draws the markers in three
// passes: names, then question marks, then the focus ring. With these constants the pulse draws
// steps 1 to 10, up to 20 points larger, over about 300 ms.
constexpr int PulseSteps = 10;
constexpr int PulseStepMs = 30;
constexpr double PulseGrowth = 2.0; // points per step

// A carriage return separates the lines of a caption; a caption without one is a single line.
QStringList captionLines(const QString &caption) { return caption.split(QLatin1Char('\r')); }

// Only a caption that is exactly "?" counts as a question mark; it decides both the paint layer
// and the hit-test order.
bool isQuestionMark(const Marker &m) { return m.caption == QLatin1String("?"); }

// The focus ring: a dark line with a light halo on both sides, so that it
// stands out on every state's colour, on the white ground and around a red
// question mark. In logical pixels; the painter draws it at the device's
// resolution.
constexpr double RingGap = 3; // between the marker's box and the line's middle
constexpr double RingWidth = 3;
constexpr double HaloWidth = 2; // each side of the line
// 3 + 1.5 + 2 + 1 = 7.5 pixels from the marker's box to the ring's outer antialiased edge.
constexpr double RingReach = RingGap + RingWidth / 2 + HaloWidth + 1; // antialiasing
} // namespace

MarkerLayer::MarkerLayer(Repaint repaint, QObject *parent)
    : QObject(parent)
    , m_repaint(std::move(repaint))
{
    // Boxes are measured from the default caption and size, so a marker has a box before any look
    // is set.
    for (Marker &m : m_markers)
        m.box = textBox(m.caption, m.fontSize);
    m_pulse.setInterval(PulseStepMs);
    connect(&m_pulse, &QTimer::timeout, this, &MarkerLayer::advancePulse);
}

QFont MarkerLayer::font(double points) { return gameFont(points); }

QSize MarkerLayer::textBox(const QString &caption, double points)
{
    const QFontMetrics metrics(font(points));
    const QStringList lines = captionLines(caption);
    int width = 0;
    for (const QString &line : lines)
        width = std::max(width, metrics.horizontalAdvance(line));
    return QSize(width, metrics.height() * int(lines.size()));
}

QRectF MarkerLayer::boxAt(const Marker &m, const QSize &box) const
{
    return QRectF(m.left / TwipsPerPixel, m.top / TwipsPerPixel, box.width(), box.height());
}

QRectF MarkerLayer::box(int i) const
{
    const Marker &m = marker(i);
    return boxAt(m, m.box);
}

float MarkerLayer::width(int i) const { return float(marker(i).box.width()) * TwipsPerPixel; }

float MarkerLayer::height(int i) const { return float(marker(i).box.height()) * TwipsPerPixel; }

void MarkerLayer::repaintBoxes(int i, const QRectF &oldBox)
{
    const Marker &m = marker(i);
    if (!m.visible && !(m_pulseIndex == i && m_pulse.isActive()))
        return;
    // Only the two boxes, not all that lies between them. Antialiased
    // glyphs may spill a pixel beyond the box; the focus ring goes further.
    const int spill = i == m_focused ? int(std::ceil(RingReach)) : 2;
    // Both boxes are padded by 2 pixels, or by 8 (RingReach 7.5 rounded up) when the marker has
    // the focus.
    m_repaint(QRegion(oldBox.toAlignedRect().adjusted(-spill, -spill, spill, spill))
        + QRegion(box(i).toAlignedRect().adjusted(-spill, -spill, spill, spill)));
}

// m.box still holds the old size here, so box(i) captured before recomputing it is the box as last
// drawn.
void MarkerLayer::refit(int i)
{
    if (m_pulseIndex == i)
        endPulse();
    const QRectF old = box(i);
    Marker &m = markerRef(i);
    m.box = textBox(m.caption, m.fontSize);
    repaintBoxes(i, old);
}

void MarkerLayer::setCaption(int i, const QString &caption)
{
    if (marker(i).caption == caption)
        return;
    markerRef(i).caption = caption;
    refit(i);
    Q_EMIT captionChanged(i);
}

void MarkerLayer::setFontSize(int i, double points)
{
    if (marker(i).fontSize == points)
        return;
    markerRef(i).fontSize = points;
    refit(i);
}

void MarkerLayer::setColour(int i, const QColor &colour)
{
    if (marker(i).colour == colour)
        return;
    if (m_pulseIndex == i)
        endPulse();
    markerRef(i).colour = colour;
    // A colour change leaves the box where it is, so the same box serves as both the old and the
    // new box.
    repaintBoxes(i, box(i));
}

void MarkerLayer::setLook(int i, const MarkerLook &look, const MapRect &map)
{
    setCaption(i, look.caption);
    setFontSize(i, look.points);
    setColour(i, look.colour);
    // Placing comes last because markerTop reads the box height, which the caption and size may
    // just have changed.
    place(i, map);
}

void MarkerLayer::setVisible(int i, bool visible)
{
    if (marker(i).visible == visible)
        return;
    const QRectF old = i == m_focused ? focusRingBox(i) : box(i);
    markerRef(i).visible = visible;
    // Showing or hiding does not move the box, so only the old box is repainted; a focused
    // marker's box includes its ring.
    m_repaint(old.toAlignedRect().adjusted(-2, -2, 2, 2));
    Q_EMIT visibilityChanged(i);
}

void MarkerLayer::setPositionText(int i, const QString &text)
{
    Marker &m = markerRef(i);
    m.positionText = text;
    // Nothing is repainted or moved here: the new anchor takes effect at the next place.
    m.anchor = parseAnchor(text);
}

void MarkerLayer::place(int i, const MapRect &map)
{
    const QRectF old = box(i);
    Marker &m = markerRef(i);
    // Left before top: the top reads the box height, as placing always has.
    m.left = markerLeft(map, m.anchor);
    m.top = markerTop(map, m.anchor, height(i));
    repaintBoxes(i, old);
}

void MarkerLayer::pulse(int i)
{
    // The copy drawn for an earlier pulse goes with it.
    endPulse();
    m_pulseIndex = i;
    m_pulseStep = 0;
    m_pulse.start();
    // The first step is drawn at once instead of after the first 30 ms interval.
    advancePulse();
}

void MarkerLayer::endPulse()
{
    if (!m_pulse.isActive())
        return;
    const Marker &m = marker(m_pulseIndex);
    // While the timer runs, m_pulseStep is at most PulseSteps, so this is the size last drawn.
    const QSize grown = textBox(m.caption, m.fontSize + PulseGrowth * m_pulseStep);
    m_pulse.stop();
    // The marker's own box is repainted too: it may have been covered by the
    // grown copy only in part.
    repaintBoxes(m_pulseIndex, boxAt(m, grown).united(box(m_pulseIndex)));
}

void MarkerLayer::advancePulse()
{
    const int i = m_pulseIndex;
    const Marker &m = marker(i);
    const QSize before = textBox(m.caption, m.fontSize + PulseGrowth * m_pulseStep);
    ++m_pulseStep;
    // The step after the last, 11, stops the timer; min keeps "after" at the step-10 size, and
    // because the timer is no longer active, paintLayer draws the marker at its own size within
    // that repainted box.
    if (m_pulseStep > PulseSteps)
        m_pulse.stop();
    const QSize after =
        textBox(m.caption, m.fontSize + PulseGrowth * std::min(m_pulseStep, PulseSteps));
    repaintBoxes(i, boxAt(m, before).united(boxAt(m, after)));
}

bool MarkerLayer::isOnQuestionLayer(int i) const { return isQuestionMark(marker(i)); }

int MarkerLayer::markerAt(const QPointF &pos) const
{
    // Question marks are tested first, then names; within each layer the highest index is tested
    // first because paintLayer draws higher indices later, on top.
    for (const bool questions : {true, false}) {
        for (int i = StateCount; i >= 1; --i) {
            const Marker &m = marker(i);
            if (m.visible && isQuestionMark(m) == questions && box(i).contains(pos))
                return i;
        }
    }
    return 0;
}

QRectF MarkerLayer::focusRingBox(int i) const
{
    return box(i).adjusted(-RingReach, -RingReach, RingReach, RingReach);
}

void MarkerLayer::setFocused(int i)
{
    // Any index outside 1..StateCount clears the focus instead of failing.
    if (i < 0 || i > StateCount)
        i = 0;
    if (i == m_focused)
        return;
    const int old = m_focused;
    m_focused = i;
    if (old != 0)
        m_repaint(focusRingBox(old).toAlignedRect());
    if (i != 0)
        m_repaint(focusRingBox(i).toAlignedRect());
    Q_EMIT focusMoved(old, i);
}

void MarkerLayer::paint(QPainter &painter, const QRectF &exposed) const
{
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    paintLayer(painter, exposed, false);
    paintLayer(painter, exposed, true);
    paintFocusRing(painter, exposed);
}

void MarkerLayer::paintMarker(QPainter &painter, const Marker &m, double points) const
{
    const QFont markerFont = font(points);
    const QFontMetrics metrics(markerFont);
    // The stored box is reused at the marker's own size; only a pulse step measures the grown
    // caption.
    const QSize size = points == m.fontSize ? m.box : textBox(m.caption, points);
    // The box keeps its top-left corner, so a pulsing marker grows to the right and downward.
    const QRectF rect = boxAt(m, size);
    painter.setFont(markerFont);
    painter.setPen(m.colour);
    // The first baseline sits one ascent below the top; each following line moves down by the line
    // height and is centred across the box.
    double y = rect.top() + metrics.ascent();
    for (const QString &line : captionLines(m.caption)) {
        const double x = rect.left() + (rect.width() - metrics.horizontalAdvance(line)) / 2.0;
        painter.drawText(QPointF(x, y), line);
        y += metrics.height();
    }
}

void MarkerLayer::paintLayer(QPainter &painter, const QRectF &exposed, bool questions) const
{
    for (int i = 1; i <= StateCount; ++i) {
        const Marker &m = marker(i);
        if (!m.visible || isQuestionMark(m) != questions)
            continue;
        const bool pulsing = m_pulse.isActive() && i == m_pulseIndex;
        const double points = pulsing ? m.fontSize + PulseGrowth * m_pulseStep : m.fontSize;
        // A pulsing marker is tested with its grown box, so exposure anywhere in the growth
        // repaints it; the 2-pixel pad matches the spill that repaintBoxes adds.
        const QRectF area = pulsing ? boxAt(m, textBox(m.caption, points)) : box(i);
        if (area.adjusted(-2, -2, 2, 2).intersects(exposed))
            paintMarker(painter, m, points);
    }
}

void MarkerLayer::paintFocusRing(QPainter &painter, const QRectF &exposed) const
{
    // A hidden marker keeps the focus but draws no ring.
    if (m_focused == 0 || !marker(m_focused).visible)
        return;
    const QRectF ring = box(m_focused).adjusted(-RingGap, -RingGap, RingGap, RingGap);
    if (!ring.adjusted(-RingReach, -RingReach, RingReach, RingReach).intersects(exposed))
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setBrush(Qt::NoBrush);
    const double radius = RingGap + RingWidth;
    // The white pen is 3 + 2 × 2 = 7 pixels wide, and the 3-pixel dark pen drawn over it on the
    // same path leaves a 2-pixel halo on each side.
    painter.setPen(QPen(QColor(255, 255, 255), RingWidth + 2 * HaloWidth));
    painter.drawRoundedRect(ring, radius, radius);
    painter.setPen(QPen(QColor(16, 24, 64), RingWidth));
    painter.drawRoundedRect(ring, radius, radius);
    // Restoring keeps the antialiasing, pen and brush from reaching later painting with the same
    // painter.
    painter.restore();
}

} // namespace Veltrana
