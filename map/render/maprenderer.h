// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

#pragma once

#include "map/render/outlinerenderer.h"
#include "map/render/picturecache.h"

#include <QObject>
#include <QRectF>
#include <QString>

#include <memory>

class QPainter;
class QRegion;

namespace Veltrana {

class MapOutlines;

// The map's renderer: draws the map into the window's pixels at each paint
// of the map view, from the political map picture up to its own size in
// device pixels (picturecache.h) and from its outlines beyond it
// (outlinerenderer.h), which stay sharp at any size. A picture that cannot
// be read or decoded is reported once and the map drawn from the outlines,
// or as white ground where there are none.
//
// Threads
// - The GUI thread calls every method of the renderer and of the parts it
//   owns, and paints.
// - The worker pool (workerpool.h) is the only place threads start. Its
//   threads, one fewer than the machine has cores, draw tile jobs, and help
//   the GUI thread in a band loop while it paints.
// - One more thread, started by the worker pool as well, decodes ahead the
//   part of the picture the next paint needs; it sees only its own
//   reference to the compressed bytes.
//
// What each may touch
// - A pool thread touches only what it was handed: a tile job (its tiles and
//   the outlines, which never change once read), or in a band loop the rows
//   of the window's pixels or the tiles that are its part.
// - Everything else is the GUI thread's alone, with no lock: the tile cache,
//   the drawing ahead, the plan of each paint, the picture cache.
//
// How work passes between threads
// - To a pool thread: WorkerPool hands every task over with an atomic
//   release before it starts and an acquire as it starts, which
//   ThreadSanitizer sees (Qt's own hand-over, on futexes, it cannot).
// - Back from a tile job drawn ahead: the job posts a DrawnEvent to the
//   outline renderer, which takes the job's tiles into the tile cache on
//   the GUI thread and emits tilesReady(); the renderer emits frameReady()
//   and the view repaints. That is the only way back: the view never drives
//   a job. The event is made with the job, on the GUI thread: nothing the
//   pool thread writes crosses back but through the job's own atomics and
//   mutex.
// - Back from a band loop: the GUI thread waits for the parts (a mutex and
//   a condition variable) before the paint goes on.
// - Back from the decoding ahead: a std::future, taken on the GUI thread.
//
// Waiting
// - Nobody sleeps while work is left: a GUI thread that needs a job's tiles
//   now draws the runs still left itself, then waits only for those under
//   way. A job for a size already left is given up without waiting: its runs
//   not started are skipped.
//
// The window's pixels
// - Only during a paint: the painter writes them, and WindowPixels, through
//   which the GUI thread and at most one pool thread write rows of their own,
//   the paint waiting for both before it ends.
//
// Locks
// - None on the paint path but the waits above; a tile job's mutex guards
//   only its end.
//
// Lifetimes (held by owners and joins, not by the order of members)
// - A tile job owns what it draws: its tiles and a share of the outlines.
//   The only other object it knows is the outline renderer it tells of its
//   end, whose drawing ahead gives the job up and waits for it before the
//   renderer goes.
// - The pool joins its threads when it goes; the picture cache waits for its
//   decoding ahead.
//
// A zoom step of a map drawn from its tiles, on a 4K screen
// 1. The paint after "+" finds tiles of the size just left in the cache: they
//    stand in, stretched (standin.h), and the drawing ahead of the new size
//    is queued.
// 2. Once that frame is on its way, the old tiles are shrunk to a coarse copy
//    (coarsecopy.h), and the new size is drawn ahead on the pool
//    (drawingahead.h) into their images.
// 3. When the job ends, its event brings its tiles into the cache, and
//    frameReady() asks the view for the repaint that shows them, sharp.
//
// Glossary
//   tile            TileSize device pixels a side of the map drawn at one size
//                   (tileset.h), on the tile grid fixed to the map (tilegrid.h)
//   tile set        the tiles of one size of the map, sharp or coarse
//   tile cache      the set kept for the paints to come (tilecache.h)
//   tile job        tiles to draw, shared out by runs among threads (tilejob.h)
//   run             neighbouring tiles of a row, drawn as one strip
//   drawing ahead   a tile job for a size before the paint that needs it
//   stand-in        tiles of the size just left, stretched to the new one
//   coarse copy     tiles shrunk to a sixteenth of their pixels, to stand in
//   drawing in bands  sparse outlines drawn straight, two painters, two cores
//   window pixels   the back buffer a paint writes (windowpixels.h)
//   enlargement     device pixels per picture pixel
//   scale           the JPEG decoder's size, n/8 of the full picture
//   decoded part    the picture decoded at a scale, kept by the picture cache
//   phase           the fraction of a device pixel at which the map starts
//   clip cell       a square the outlines are clipped to (outlinepainter.h)
//   chunk           a stretch of an outline's segments, with its bounds
// Units are in units.h.
class MapRenderer : public QObject {
    Q_OBJECT

public:
    static QString defaultPath() { return QStringLiteral(":/map/usmap.jpg"); }
    static constexpr int FullScale = PictureCache::FullScale;

    enum class Source { None, Picture, Outlines, Ground };

    explicit MapRenderer(QObject *parent = nullptr);
    ~MapRenderer() override;

    // Reads the picture's header; nothing is decoded yet. The outlines are
    // looked for beside it, under the same name ending in .vec, and read
    // only when a drawing first needs them.
    bool load(const QString &path = defaultPath());
    bool isNull() const { return m_picture.isNull(); }
    QSize sourceSize() const { return m_picture.sourceSize(); }

    // What a map of this size in device pixels is drawn from.
    Source sourceFor(const QSizeF &deviceSize) const;
    // What the last drawing was made from.
    Source lastSource() const { return m_lastSource; }
    bool hasOutlines() const { return !m_outlinePath.isEmpty() || m_outlines; }
    bool outlinesRead() const { return bool(m_outlines); }

    // Starts decoding ahead the part of the picture that drawing into a
    // target of this size (device pixels) needs, where the picture draws it.
    void decodeAhead(const QSizeF &target, const QSizeF &viewport);
    // Starts drawing ahead the tiles of a map at target (the painter's
    // coordinates on a device of this pixel ratio), where the outlines draw
    // it, so that its first paint finds them ready or under way.
    void drawAhead(const QRectF &target, const QRectF &viewport, qreal ratio);
    // Finishes the drawing ahead on this thread as well, returning once its
    // tiles are ready for the next paint.
    void finishDrawingAhead() { m_outlineRenderer.finishDrawingAhead(); }

    // Stretches the map into target (the painter's coordinates), painting
    // the part of it inside exposed, at the resolution of the painter's
    // device. viewport is all that can be seen.
    void draw(
        QPainter &painter, const QRectF &target, const QRectF &viewport, const QRegion &exposed);

    const PictureCache &picture() const { return m_picture; }
    const OutlineRenderer &outlineRenderer() const { return m_outlineRenderer; }
    // Whether the last drawing showed tiles of an earlier size standing in
    // for those of the current one, still being drawn.
    bool isShowingStandIn() const { return m_outlineRenderer.isShowingStandIn(); }

Q_SIGNALS:
    // Tiles drawn ahead for a new size are ready: the map should be
    // repainted. Emitted on the GUI thread.
    void frameReady();

private:
    enum Warning { LoadFailed = 1, DecodeFailed = 2, NoThread = 4, OutlinesFailed = 8 };

    const std::shared_ptr<const MapOutlines> &outlines();
    bool drawOutlines(
        QPainter &painter, const QRectF &target, const QRectF &viewport, const QRegion &exposed);
    void warnOnce(Warning warning, const QString &text);
    void noteDecodingProblem(const QString &problem, bool partly);
    // What is drawn instead of a picture that cannot be used, in words.
    QString fallback() const;

    QString m_path;
    QString m_outlinePath; // outlines not read yet
    std::shared_ptr<const MapOutlines> m_outlines;
    PictureCache m_picture;
    OutlineRenderer m_outlineRenderer;
    Source m_lastSource = Source::None;
    int m_warned = 0;
};

} // namespace Veltrana
