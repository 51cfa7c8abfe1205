// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QByteArray>
#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QString>

#include <vector>

namespace Veltrana {

// The map picture's twin as outlines (usmap.vec), read and checked: each
// state's fill, the borders, the District of Columbia's ring and lettering,
// in drawing order, in the picture's own pixels (0 to 3304 by 0 to 2078).
// Once read it never changes, so any thread may read it; the renderer
// shares one copy among the jobs that draw from it.
class MapOutlines {
public:
    static QString defaultPath() { return QStringLiteral(":/map/usmap.vec"); }

    struct Path {
        std::vector<QPointF> points; // picture pixels
        bool closed = false; // the last point joins the first
        QRectF bounds;
        // Bounds of each chunk of ChunkLength segments, so that drawing can
        // skip the chunks of a long border that lie off screen.
        std::vector<QRectF> chunks;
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

    static constexpr int ChunkLength = 32;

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

private:
    QSize m_sourceSize;
    std::vector<Layer> m_layers;
    QString m_error;
};

} // namespace Veltrana
