// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

// The outlines drawn with a QPainter (outlinepainter.h): any thread, each with
// a painter of its own.

#include "map/render/outlinepainter.h"

#include "map/render/exposedrects.h"
#include "map/render/units.h"

#include <QPainter>
#include <QPainterPath>
#include <QRegion>

#include <algorithm>
#include <cmath>

namespace Veltrana::OutlinePainter {

namespace {

// How fast borders grow past the picture's own size: a third of the
// logarithm of the enlargement, so about twice as wide at 20 times.
constexpr double BorderGrowth = 1.0 / 3.0;

// Unlike QRectF::intersects, a rectangle of no width (a straight vertical
// border) still counts.
bool overlaps(const QRectF &a, const QRectF &b)
{
    return a.left() <= b.right() && b.left() <= a.right() && a.top() <= b.bottom()
        && b.top() <= a.bottom();
}

bool inside(const QRectF &outer, const QRectF &inner)
{
    return outer.left() <= inner.left() && inner.right() <= outer.right()
        && outer.top() <= inner.top() && inner.bottom() <= outer.bottom();
}

// Picture pixels to the painter's coordinates.
struct Mapping {
    QPointF origin;
    double kx = 1;
    double ky = 1;

    QPointF map(const QPointF &p) const
    {
        return QPointF(origin.x() + p.x() * kx, origin.y() + p.y() * ky);
    }
    QRectF toPicture(const QRectF &r) const
    {
        return QRectF((r.left() - origin.x()) / kx, (r.top() - origin.y()) / ky, r.width() / kx,
            r.height() / ky);
    }
};

// Sutherland-Hodgman against each side of a rectangle in turn. The part of a
// ring outside is replaced by runs along the rectangle's edges, which the
// caller keeps out of sight.
void clipRing(const std::vector<QPointF> &ring, const QRectF &r, std::vector<QPointF> &out)
{
    std::vector<QPointF> in = ring;
    const auto side = [&](auto isInside, auto cross) {
        out.clear();
        for (size_t i = 0; i < in.size(); ++i) {
            const QPointF &a = in[i];
            const QPointF &b = in[(i + 1) % in.size()];
            const bool ia = isInside(a);
            const bool ib = isInside(b);
            if (ia)
                out.push_back(a);
            if (ia != ib)
                out.push_back(cross(a, b));
        }
        in.swap(out);
    };
    const auto atX = [](double x) {
        return [x](const QPointF &a, const QPointF &b) {
            return QPointF(x, a.y() + (b.y() - a.y()) * (x - a.x()) / (b.x() - a.x()));
        };
    };
    const auto atY = [](double y) {
        return [y](const QPointF &a, const QPointF &b) {
            return QPointF(a.x() + (b.x() - a.x()) * (y - a.y()) / (b.y() - a.y()), y);
        };
    };
    side([&](const QPointF &p) { return p.x() >= r.left(); }, atX(r.left()));
    side([&](const QPointF &p) { return p.x() <= r.right(); }, atX(r.right()));
    side([&](const QPointF &p) { return p.y() >= r.top(); }, atY(r.top()));
    side([&](const QPointF &p) { return p.y() <= r.bottom(); }, atY(r.bottom()));
    out.swap(in);
}

// Liang-Barsky: the share [t0, t1] of the segment a-b inside r, or false.
bool clipSegment(const QPointF &a, const QPointF &b, const QRectF &r, double &t0, double &t1)
{
    t0 = 0;
    t1 = 1;
    const double dx = b.x() - a.x();
    const double dy = b.y() - a.y();
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x() - r.left(), r.right() - a.x(), a.y() - r.top(), r.bottom() - a.y()};
    for (int k = 0; k < 4; ++k) {
        if (p[k] == 0) {
            if (q[k] < 0)
                return false;
            continue;
        }
        const double t = q[k] / p[k];
        if (p[k] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
    }
    return t0 <= t1;
}

void addFill(QPainterPath &out, const MapOutlines::Path &path, const QRectF &clip, const Mapping &m,
    std::vector<QPointF> &scratch)
{
    if (!overlaps(path.bounds, clip))
        return;
    QPolygonF polygon;
    if (inside(clip, path.bounds)) {
        polygon.reserve(qsizetype(path.points.size()));
        for (const QPointF &p : path.points)
            polygon.append(m.map(p));
    } else {
        clipRing(path.points, clip, scratch);
        if (scratch.size() < 3)
            return;
        polygon.reserve(qsizetype(scratch.size()));
        for (const QPointF &p : scratch)
            polygon.append(m.map(p));
    }
    out.addPolygon(polygon);
    out.closeSubpath();
}

bool contains(const QRectF &r, const QPointF &p)
{
    return r.left() <= p.x() && p.x() <= r.right() && r.top() <= p.y() && p.y() <= r.bottom();
}

// Adds the segments first to end (indices taken round a closed line) as far
// as they lie inside clip: runs that leave it are cut there.
void addRuns(QPainterPath &out, const std::vector<QPointF> &p, size_t first, size_t end,
    const QRectF &clip, const Mapping &m, bool &running)
{
    for (size_t j = first; j < end; ++j) {
        const QPointF &a = p[j % p.size()];
        const QPointF &b = p[(j + 1) % p.size()];
        double t0 = 0, t1 = 1;
        if (!clipSegment(a, b, clip, t0, t1)) {
            running = false;
            continue;
        }
        if (!running || t0 > 0)
            out.moveTo(m.map(a + (b - a) * t0));
        out.lineTo(m.map(a + (b - a) * t1));
        running = t1 >= 1;
    }
}

// The parts of a line inside clip. A closed line wholly inside stays
// closed, and one that is cut is followed from a point outside, so that
// every corner inside gets a join, not two ends.
void addStroke(
    QPainterPath &out, const MapOutlines::Path &path, const QRectF &clip, const Mapping &m)
{
    if (!overlaps(path.bounds, clip))
        return;
    const std::vector<QPointF> &p = path.points;
    bool running = false;
    if (path.closed) {
        const auto outside =
            std::find_if(p.begin(), p.end(), [&](const QPointF &q) { return !contains(clip, q); });
        if (outside == p.end()) {
            out.moveTo(m.map(p.front()));
            for (size_t i = 1; i < p.size(); ++i)
                out.lineTo(m.map(p[i]));
            out.closeSubpath();
        } else {
            const size_t first = size_t(outside - p.begin());
            addRuns(out, p, first, first + p.size(), clip, m, running);
        }
        return;
    }
    // Long open lines skip their chunks that lie off the clip.
    const size_t segments = p.size() - 1;
    for (size_t k = 0; k < path.chunks.size(); ++k) {
        if (!overlaps(path.chunks[k], clip)) {
            running = false;
            continue;
        }
        const size_t first = k * MapOutlines::ChunkLength;
        addRuns(
            out, p, first, std::min(segments, first + MapOutlines::ChunkLength), clip, m, running);
    }
}

// Draws the part of the map inside exposed: white ground, then every layer
// with only what reaches it.
void drawCell(
    QPainter &painter, const MapOutlines &outlines, const QRectF &target, const QRectF &exposed)
{
    const QRectF visible = exposed.intersected(target);
    if (visible.isEmpty())
        return;
    const qreal ratio = Units::deviceRatio(painter);
    const QSize source = outlines.sourceSize();
    Mapping m;
    m.origin = target.topLeft();
    m.kx = target.width() / source.width();
    m.ky = target.height() / source.height();
    // Device pixels per picture pixel, for the widths of the lines.
    const double enlargement = std::sqrt(m.kx * m.ky) * ratio;

    painter.save();
    painter.setClipRect(visible, Qt::IntersectClip);
    painter.fillRect(visible, Qt::white);
    // Work only on what lies within reach of the visible part; everything
    // cut off lies beyond the clip's margin, out of sight.
    const double margin = 2.0 / ratio;
    std::vector<QPointF> scratch;
    for (const MapOutlines::Layer &layer : outlines.layers()) {
        QPainterPath path;
        if (layer.kind == MapOutlines::Layer::Fill) {
            path.setFillRule(Qt::OddEvenFill);
            const QRectF clip = m.toPicture(visible.adjusted(-margin, -margin, margin, margin));
            for (const MapOutlines::Path &p : layer.paths)
                addFill(path, p, clip, m, scratch);
            if (!path.isEmpty()) {
                // Every edge of a fill lies under a border or a ring; once
                // those are a few pixels wide, smoothing the edge would show
                // nowhere and cost a fifth of the time.
                painter.setRenderHint(QPainter::Antialiasing, enlargement < 1);
                painter.fillPath(path, layer.colour);
                painter.setRenderHint(QPainter::Antialiasing, true);
            }
            continue;
        }
        const double width =
            (layer.border ? borderWidth(layer.width, enlargement) : layer.width * enlargement)
            / ratio;
        const double reach = width / 2 + margin;
        const QRectF clip = m.toPicture(visible.adjusted(-reach, -reach, reach, reach));
        for (const MapOutlines::Path &p : layer.paths)
            addStroke(path, p, clip, m);
        if (!path.isEmpty())
            painter.strokePath(path, pen(layer, width, ratio));
    }
    painter.restore();
}

// The rasterizer slows down sharply on areas crossed by many outlines, so a
// large area is drawn in clip cells, each with only what reaches it. The
// more the map is enlarged, the fewer outlines cross an area and the larger
// the cells. They lie on a grid of multiples of four pixels, which are whole
// device pixels at ratios of 1, 1.25, 1.5, 2 and 3, so that cells meet
// without a seam.
void drawInCells(
    QPainter &painter, const MapOutlines &outlines, const QRectF &target, const QRect &exposed)
{
    const qreal ratio = Units::deviceRatio(painter);
    const QSize source = outlines.sourceSize();
    const double enlargement = std::sqrt(
        target.width() / source.width() * target.height() / source.height() * ratio * ratio);
    constexpr int Grid = 4;
    const int cell = Grid
        * int(std::clamp(
            std::round(ClipCellSize * std::max(1.0, enlargement) / ratio / Grid), 1.0, 1e6));
    const auto gridBelow = [cell](int v) {
        return v >= 0 ? v / cell * cell : -((-v + cell - 1) / cell * cell);
    };
    for (int y = gridBelow(exposed.top()); y <= exposed.bottom(); y += cell) {
        for (int x = gridBelow(exposed.left()); x <= exposed.right(); x += cell)
            drawCell(
                painter, outlines, target, QRectF(QRect(x, y, cell, cell).intersected(exposed)));
    }
}

} // namespace

QPen pen(const MapOutlines::Layer &layer, double width, qreal ratio)
{
    // In a line a few pixels wide, round joins look no different from cut
    // ones and take the rasterizer twice as long. Round ends cost little
    // (only where borders meet) and close the corners there; on lines
    // thinner than a pixel they would only blot the meeting points.
    const double pixels = width * ratio;
    const bool roundCaps = layer.roundCaps && pixels >= 1;
    return QPen(layer.colour, width, Qt::SolidLine, roundCaps ? Qt::RoundCap : Qt::FlatCap,
        pixels >= RoundFrom ? Qt::RoundJoin : Qt::BevelJoin);
}

double borderWidth(double width, double enlargement)
{
    if (enlargement <= 1)
        return width * enlargement;
    return width * (1 + BorderGrowth * std::log(enlargement));
}

void draw(
    QPainter &painter, const MapOutlines &outlines, const QRectF &target, const QRegion &exposed)
{
    if (outlines.isNull() || target.width() <= 0 || target.height() <= 0)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    forExposedRects(exposed, [&](const QRect &r) { drawInCells(painter, outlines, target, r); });
    painter.restore();
}

} // namespace Veltrana::OutlinePainter
