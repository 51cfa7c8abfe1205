// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QByteArray>
#include <QColor>
#include <QPen>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QString>

#include <vector>

class QPainter;
class QRegion;

namespace Veltrana {

// The map picture's twin as outlines, in the picture's own pixels (0 to 3304
// by 0 to 2078): each state's fill, the borders, the District of Columbia's
// ring and lettering, in drawing order. It draws the same map at any size,
// sharp, working only on the part that is exposed, so a map enlarged far
// past the picture costs no more than a fitted one. Borders keep a sensible
// width on screen instead of growing with the map.
class MapVectors {
public:
    static QString defaultPath() { return QStringLiteral(":/map/usmap.vec"); }

    struct Path {
        std::vector<QPointF> points; // picture pixels
        bool closed = false; // the last point joins the first
        QRectF bounds;
        // Bounds of each run of PieceLength segments, so that drawing can
        // skip the runs of a long border that lie off screen.
        std::vector<QRectF> pieces;
    };

    struct Layer {
        enum Kind { Fill, Stroke };
        Kind kind = Fill;
        int state = 0; // 1 to 50 for a state's fill, otherwise 0
        QColor colour;
        double width = 0; // strokes: pixels of the picture
        bool border = false; // strokes: keeps a sensible width on screen
        bool roundCaps = false;
        bool closed = false;
        std::vector<Path> paths;
    };

    static constexpr int PieceLength = 32;
    // Large areas are drawn in tiles of this many device pixels a side, or
    // as many picture pixels once the map is enlarged past the picture.
    static constexpr int TileSize = 160;
    // Lines at least this many device pixels wide get round joins.
    static constexpr double RoundFrom = 6.0;

    // Reads and checks the data; false (with errorString()) when it is
    // missing or damaged, leaving the object empty.
    bool load(const QString &path = defaultPath());
    bool parse(const QByteArray &data);
    QString errorString() const { return m_error; }

    bool isNull() const { return m_layers.empty(); }
    QSize sourceSize() const { return m_sourceSize; }
    const std::vector<Layer> &layers() const { return m_layers; }
    // State i's fill, or nullptr.
    const Layer *stateLayer(int i) const;
    int pointCount() const;

    // The width in device pixels of a border that is `width` pixels wide on
    // the picture, with one picture pixel shown over `scale` device pixels.
    // Up to the picture's own size it scales with the map, so that nothing
    // changes where drawing passes from the picture to the outlines; beyond
    // it grows only slowly.
    static double borderWidth(double width, double scale);
    // The pen for a stroke layer drawn width wide (the painter's units) on a
    // device of this pixel ratio.
    static QPen pen(const Layer &layer, double width, qreal ratio);

    // Stretches the map into target (the painter's coordinates), width and
    // height independently, as the picture would be, painting the part in
    // exposed on white ground.
    void draw(QPainter &painter, const QRectF &target, const QRegion &exposed) const;

private:
    void drawTiles(QPainter &painter, const QRectF &target, const QRect &exposed) const;
    void drawPart(QPainter &painter, const QRectF &target, const QRectF &exposed) const;

    QSize m_sourceSize;
    std::vector<Layer> m_layers;
    QString m_error;
};

} // namespace Veltrana
