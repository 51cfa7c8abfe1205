// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QRectF>

class QPainter;
class QRegion;

namespace Veltrana {

class MapOutlines;
class WorkerPool;

// Straight drawing in bands: outlines sparse enough (the map enlarged a few
// times past them) are drawn straight, keeping no tiles, by two painters on
// two cores, each on a band of the window's pixels of its own. That takes
// about as long as copying a window of tiles, and a new size is sharp at
// once. Where the painter's device allows no bands (a ratio that is not a
// whole number, a transformed or clipped painter), it draws through the
// painter alone.
//
// GUI thread, with a free core's help.
void drawInBands(QPainter &painter, const MapOutlines &outlines, const QRectF &target,
    const QRegion &exposed, WorkerPool &pool);

} // namespace Veltrana
