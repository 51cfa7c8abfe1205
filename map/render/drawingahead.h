// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

#pragma once

#include "map/render/tileset.h"

#include <QImage>
#include <QSizeF>

#include <memory>
#include <vector>

class QObject;

namespace Veltrana {

class TileJob;
class WorkerPool;

// Drawing ahead: the tiles of a size the map is about to show, drawn on a
// pool thread before the paint that needs them, or while the stand-in
// shows. At most one tile job is in flight. One for a size the map has
// already left is given up without waiting; one the paint needs now is
// joined, the GUI thread drawing the runs still left itself. A job that ends
// on its own tells the object given (tilejob.h), which then takes its tiles.
//
// It also keeps the cost estimate: how long drawing a window of tiles takes,
// from the tiles lately drawn.
//
// GUI thread only; its job runs on the pool.
class DrawingAhead {
public:
    // What is in flight, for a given size.
    enum class State {
        None, // nothing, or only a job given up
        ForSize, // a job for this size
        ForOtherSize, // a job for another one
    };

    // notify is told when a job ends on its own; it must outlive this.
    explicit DrawingAhead(QObject *notify);
    // Gives up the job in flight and waits for it to end.
    ~DrawingAhead();
    DrawingAhead(const DrawingAhead &) = delete;
    DrawingAhead &operator=(const DrawingAhead &) = delete;

    // Starts drawing set's tiles on the pool. Any job still held must have
    // been cancelled or taken first.
    void start(TileSet set, WorkerPool &pool);
    State stateFor(const MapOutlines *outlines, const QSizeF &deviceSize) const;
    // Whether a job is in flight that will end with its tiles.
    bool isLive() const;
    bool isDone() const;

    // Gives up the job in flight without waiting.
    void giveUp();
    // Takes the tiles of the job held once it is done, into set; with wait,
    // the GUI thread draws the runs left and waits for it first. False, and
    // set untouched, while it runs on or when it was given up (then it is
    // forgotten).
    bool take(bool wait, TileSet &set);
    // Takes the tiles of the job with this serial, which has told that its
    // runs are all drawn; false where another job is held by now.
    bool takeDrawn(quint64 serial, TileSet &set);
    // Gives up the job held, waits for it to end and forgets it; the images
    // of its tiles are added to spares.
    void cancel(std::vector<QImage> &spares);

    qint64 bytes() const;

    // Notes how long job took a pixel.
    void noteCost(const TileJob &job);
    // How long drawing a window of this many device pixels' worth of tiles
    // would take on threads threads, lately.
    double windowDrawMs(const QSizeF &viewport, int threads) const;

private:
    QObject *m_notify;
    std::shared_ptr<TileJob> m_job;
    quint64 m_serial = 0; // the job held, or the last one
    double m_nsPerPixel = 1e9; // one thread's drawing time per device pixel, lately
};

} // namespace Veltrana
