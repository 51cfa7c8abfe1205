// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

#include "map/render/mapvectors.h"

#include "data/statedata.h"
#include "map/render/mapdrawing.h"

#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QtEndian>

#include <algorithm>
#include <cmath>

namespace Veltrana {

namespace {

constexpr char Magic[4] = {'V', 'M', 'A', 'P'};
constexpr int Version = 1;
enum Flags { RoundCaps = 1, Border = 2, Closed = 4 };
// How fast borders grow past the picture's own size: a third of the
// logarithm of the enlargement, so about twice as wide at 20 times.
constexpr double BorderGrowth = 1.0 / 3.0;

// Reads the little-endian fields one after another; once it runs past the
// end it only returns zeros and stays failed.
class Reader {
public:
    explicit Reader(const QByteArray &data)
        : m_at(reinterpret_cast<const uchar *>(data.constData()))
        , m_end(m_at + data.size())
    {
    }

    bool failed() const { return m_failed; }
    bool atEnd() const { return m_at == m_end; }

    bool take(qsizetype bytes)
    {
        if (m_failed || m_end - m_at < bytes)
            m_failed = true;
        return !m_failed;
    }
    quint8 u8() { return take(1) ? *m_at++ : 0; }
    quint16 u16()
    {
        if (!take(2))
            return 0;
        const quint16 v = qFromLittleEndian<quint16>(m_at);
        m_at += 2;
        return v;
    }
    bool magic()
    {
        if (!take(sizeof Magic) || !std::equal(Magic, Magic + sizeof Magic, m_at))
            return false;
        m_at += sizeof Magic;
        return true;
    }

private:
    const uchar *m_at;
    const uchar *m_end;
    bool m_failed = false;
};

QRectF boundsOf(const QPointF *first, const QPointF *last)
{
    double x0 = first->x(), x1 = x0, y0 = first->y(), y1 = y0;
    for (const QPointF *p = first; p != last; ++p) {
        x0 = std::min(x0, p->x());
        x1 = std::max(x1, p->x());
        y0 = std::min(y0, p->y());
        y1 = std::max(y1, p->y());
    }
    return QRectF(QPointF(x0, y0), QPointF(x1, y1));
}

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

void measure(MapVectors::Path &path)
{
    const bool closed = path.closed;
    const std::vector<QPointF> &p = path.points;
    path.bounds = boundsOf(p.data(), p.data() + p.size());
    // Piece k holds segments k * PieceLength up to the next piece; a closed
    // path's last segment returns to its first point.
    const size_t segments = closed ? p.size() : p.size() - 1;
    for (size_t first = 0; first < segments; first += MapVectors::PieceLength) {
        const size_t last = std::min(segments, first + MapVectors::PieceLength);
        QRectF bounds = boundsOf(p.data() + first, p.data() + std::min(last + 1, p.size()));
        if (last == p.size())
            bounds = bounds.united(QRectF(p.front(), p.front()));
        path.pieces.push_back(bounds);
    }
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

void addFill(QPainterPath &out, const MapVectors::Path &path, const QRectF &clip, const Mapping &m,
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
    QPainterPath &out, const MapVectors::Path &path, const QRectF &clip, const Mapping &m)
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
    // Long open lines skip their pieces that lie off the clip.
    const size_t segments = p.size() - 1;
    for (size_t k = 0; k < path.pieces.size(); ++k) {
        if (!overlaps(path.pieces[k], clip)) {
            running = false;
            continue;
        }
        const size_t first = k * MapVectors::PieceLength;
        addRuns(
            out, p, first, std::min(segments, first + MapVectors::PieceLength), clip, m, running);
    }
}

} // namespace

bool MapVectors::load(const QString &path)
{
    QByteArray data;
    if (!MapDrawing::readData(path, data, m_error)) {
        m_layers.clear();
        m_sourceSize = QSize();
        return false;
    }
    return parse(data);
}

bool MapVectors::parse(const QByteArray &data)
{
    m_layers.clear();
    m_sourceSize = QSize();
    m_error.clear();
    const auto fail = [this](const char *why) {
        m_layers.clear();
        m_sourceSize = QSize();
        m_error = QString::fromLatin1(why);
        return false;
    };

    Reader in(data);
    if (!in.magic())
        return fail("not map vector data");
    if (in.u16() != Version)
        return fail("unknown version");
    const int width = in.u16();
    const int height = in.u16();
    const int units = in.u16();
    const int layerCount = in.u16();
    if (width == 0 || height == 0 || units == 0 || in.failed())
        return fail("bad header");

    std::vector<Layer> layers(static_cast<size_t>(layerCount));
    for (Layer &layer : layers) {
        const int kind = in.u8();
        layer.state = in.u8();
        const int red = in.u8();
        const int green = in.u8();
        const int blue = in.u8();
        const int flags = in.u8();
        if (kind > Layer::Stroke || layer.state > StateCount)
            return fail("bad layer");
        layer.kind = Layer::Kind(kind);
        layer.colour = QColor(red, green, blue);
        layer.roundCaps = flags & RoundCaps;
        layer.border = flags & Border;
        layer.closed = flags & Closed;
        layer.width = in.u16() / 100.0;
        layer.paths.resize(in.u16());
        for (Path &path : layer.paths) {
            const int points = in.u16();
            if (points < 2 || !in.take(qsizetype(points) * 4))
                return fail("bad path");
            path.points.reserve(size_t(points));
            for (int i = 0; i < points; ++i) {
                const double x = in.u16() / double(units);
                const double y = in.u16() / double(units);
                path.points.emplace_back(x, y);
            }
            // A line that ends where it starts (an island's shore) is a
            // closed one.
            path.closed = layer.closed;
            if (!path.closed && points > 2 && path.points.front() == path.points.back()) {
                path.points.pop_back();
                path.closed = true;
            }
            measure(path);
        }
    }
    if (in.failed())
        return fail("cut short");
    if (!in.atEnd())
        return fail("unexpected data at the end");
    m_sourceSize = QSize(width, height);
    m_layers = std::move(layers);
    return true;
}

const MapVectors::Layer *MapVectors::stateLayer(int i) const
{
    for (const Layer &layer : m_layers) {
        if (layer.kind == Layer::Fill && layer.state == i && i > 0)
            return &layer;
    }
    return nullptr;
}

int MapVectors::pointCount() const
{
    int n = 0;
    for (const Layer &layer : m_layers) {
        for (const Path &path : layer.paths)
            n += int(path.points.size());
    }
    return n;
}

QPen MapVectors::pen(const Layer &layer, double width, qreal ratio)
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

double MapVectors::borderWidth(double width, double scale)
{
    if (scale <= 1)
        return width * scale;
    return width * (1 + BorderGrowth * std::log(scale));
}

void MapVectors::draw(QPainter &painter, const QRectF &target, const QRegion &exposed) const
{
    if (isNull() || target.width() <= 0 || target.height() <= 0)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    MapDrawing::forExposedRects(exposed, [&](const QRect &r) { drawTiles(painter, target, r); });
    painter.restore();
}

void MapVectors::drawTiles(QPainter &painter, const QRectF &target, const QRect &exposed) const
{
    // The rasterizer slows down sharply on areas crossed by many outlines,
    // so a large area is drawn as tiles, each with only what reaches it. The
    // more the map is enlarged, the fewer outlines cross an area and the
    // larger the tiles. They lie on a grid of multiples of four pixels,
    // which are whole device pixels at ratios of 1, 1.25, 1.5, 2 and 3, so
    // that tiles meet without a seam.
    const qreal ratio = MapDrawing::deviceRatio(painter);
    const double scale = std::sqrt(target.width() / m_sourceSize.width() * target.height()
        / m_sourceSize.height() * ratio * ratio);
    constexpr int Grid = 4;
    const int tile = Grid
        * int(std::clamp(std::round(TileSize * std::max(1.0, scale) / ratio / Grid), 1.0, 1e6));
    const auto gridBelow = [tile](int v) {
        return v >= 0 ? v / tile * tile : -((-v + tile - 1) / tile * tile);
    };
    for (int y = gridBelow(exposed.top()); y <= exposed.bottom(); y += tile) {
        for (int x = gridBelow(exposed.left()); x <= exposed.right(); x += tile)
            drawPart(painter, target, QRectF(QRect(x, y, tile, tile).intersected(exposed)));
    }
}

void MapVectors::drawPart(QPainter &painter, const QRectF &target, const QRectF &exposed) const
{
    const QRectF visible = exposed.intersected(target);
    if (visible.isEmpty())
        return;
    const qreal ratio = MapDrawing::deviceRatio(painter);
    Mapping m;
    m.origin = target.topLeft();
    m.kx = target.width() / m_sourceSize.width();
    m.ky = target.height() / m_sourceSize.height();
    // Device pixels per picture pixel, for the widths of the lines.
    const double scale = std::sqrt(m.kx * m.ky) * ratio;

    painter.save();
    painter.setClipRect(visible, Qt::IntersectClip);
    painter.fillRect(visible, Qt::white);
    // Work only on what lies within reach of the visible part; everything
    // cut off lies beyond the clip's margin, out of sight.
    const double margin = 2.0 / ratio;
    std::vector<QPointF> scratch;
    for (const Layer &layer : m_layers) {
        QPainterPath path;
        if (layer.kind == Layer::Fill) {
            path.setFillRule(Qt::OddEvenFill);
            const QRectF clip = m.toPicture(visible.adjusted(-margin, -margin, margin, margin));
            for (const Path &p : layer.paths)
                addFill(path, p, clip, m, scratch);
            if (!path.isEmpty()) {
                // Every edge of a fill lies under a border or a ring; once
                // those are a few pixels wide, smoothing the edge would show
                // nowhere and cost a fifth of the time.
                painter.setRenderHint(QPainter::Antialiasing, scale < 1);
                painter.fillPath(path, layer.colour);
                painter.setRenderHint(QPainter::Antialiasing, true);
            }
            continue;
        }
        const double width =
            (layer.border ? borderWidth(layer.width, scale) : layer.width * scale) / ratio;
        const double reach = width / 2 + margin;
        const QRectF clip = m.toPicture(visible.adjusted(-reach, -reach, reach, reach));
        for (const Path &p : layer.paths)
            addStroke(path, p, clip, m);
        if (!path.isEmpty())
            painter.strokePath(path, pen(layer, width, ratio));
    }
    painter.restore();
}

} // namespace Veltrana
