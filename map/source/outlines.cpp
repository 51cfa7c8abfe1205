// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

#include "map/source/outlines.h"

#include "data/statedata.h"
#include "map/source/mapdata.h"

#include <QtEndian>

#include <algorithm>

namespace Veltrana {

namespace {

constexpr char Magic[4] = {'V', 'M', 'A', 'P'};
constexpr int Version = 1;
// Bits of a layer's flags byte.
enum Flags { RoundCaps = 1, Border = 2, Closed = 4 };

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

    // Checks that bytes remain without moving past them; once short, every later read fails too.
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

// The range is half-open and must hold at least one point, since first is read before the loop.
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

// Needs at least two points, which parse guarantees; with none, p.size() - 1 would wrap around.
void measure(MapOutlines::Path &path)
{
    const bool closed = path.closed;
    const std::vector<QPointF> &p = path.points;
    path.bounds = boundsOf(p.data(), p.data() + p.size());
    // Chunk k holds segments k * ChunkLength up to the next chunk; a closed
    // path's last segment returns to its first point.
    const size_t segments = closed ? p.size() : p.size() - 1;
    for (size_t first = 0; first < segments; first += MapOutlines::ChunkLength) {
        const size_t last = std::min(segments, first + MapOutlines::ChunkLength);
        // Each chunk's bounds take in the point after its last segment, capped at the path's end.
        QRectF bounds = boundsOf(p.data() + first, p.data() + std::min(last + 1, p.size()));
        // Only a closed path's final chunk reaches p.size(); the first point is added so its
        // closing segment is covered.
        if (last == p.size())
            bounds = bounds.united(QRectF(p.front(), p.front()));
        path.chunks.push_back(bounds);
    }
}

} // namespace

bool MapOutlines::load(const QString &path)
{
    QByteArray data;
    // readMapData puts its reason straight into m_error.
    if (!readMapData(path, data, m_error)) {
        m_layers.clear();
        m_sourceSize = QSize();
        return false;
    }
    return parse(data);
}

bool MapOutlines::parse(const QByteArray &data)
{
    // Reset first; the fail lambda leaves the object empty with only a reason, and layers move in
    // only on success.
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
    // Reads past the end yield zeros, so a short header is caught here too.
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
        // Kinds above Stroke and states above StateCount are rejected before being stored.
        if (kind > Layer::Stroke || layer.state > StateCount)
            return fail("bad layer");
        layer.kind = Layer::Kind(kind);
        layer.colour = QColor(red, green, blue);
        layer.roundCaps = flags & RoundCaps;
        layer.border = flags & Border;
        layer.closed = flags & Closed;
        // Hundredths: 150 gives a width of 1.5.
        layer.width = in.u16() / 100.0;
        layer.paths.resize(in.u16());
        for (Path &path : layer.paths) {
            const int points = in.u16();
            // Every point is two 16-bit coordinates, so points * 4 bytes must remain; a false
            // count fails before reserve allocates for it.
            if (points < 2 || !in.take(qsizetype(points) * 4))
                return fail("bad path");
            path.points.reserve(size_t(points));
            for (int i = 0; i < points; ++i) {
                // Coordinates are in units per pixel: 450 with units 100 gives 4.5.
                const double x = in.u16() / double(units);
                const double y = in.u16() / double(units);
                path.points.emplace_back(x, y);
            }
            // A line that ends where it starts (an island's shore) is a
            // closed one.
            path.closed = layer.closed;
            // Exact equality only; needing three points keeps at least two after the repeat is
            // dropped.
            if (!path.closed && points > 2 && path.points.front() == path.points.back()) {
                path.points.pop_back();
                path.closed = true;
            }
            measure(path);
        }
    }
    // Any read that ran short during the layers lands here.
    if (in.failed())
        return fail("cut short");
    // Trailing bytes are refused rather than ignored.
    if (!in.atEnd())
        return fail("unexpected data at the end");
    m_sourceSize = QSize(width, height);
    m_layers = std::move(layers);
    return true;
}

const MapOutlines::Layer *MapOutlines::stateLayer(int i) const
{
    for (const Layer &layer : m_layers) {
        // The first fill layer for that state; i of 0 or below never matches.
        if (layer.kind == Layer::Fill && layer.state == i && i > 0)
            return &layer;
    }
    return nullptr;
}

// Counts the points stored, so a closed path's dropped repeat is not counted.
int MapOutlines::pointCount() const
{
    int n = 0;
    for (const Layer &layer : m_layers) {
        for (const Path &path : layer.paths)
            n += int(path.points.size());
    }
    return n;
}

} // namespace Veltrana
