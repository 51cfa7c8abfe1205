// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QPoint>
#include <QPointF>
#include <QString>
#include <Qt>
#include <QtGlobal>

#include <functional>

class QObject;
class QWidget;

namespace Veltrana {
class MapView;
} // namespace Veltrana

namespace Veltrana::TestSupport {

// The placement oracle: marker i carries its state's position text from the
// state data and stands on that anchor of the current map rectangle.
bool isOnItsAnchor(const MapView &map, int i);
// The first marker that is not on its anchor, or 0 when all fifty are.
int firstMarkerOffItsAnchor(const MapView &map);
inline bool everyMarkerOnItsAnchor(const MapView &map) { return firstMarkerOffItsAnchor(map) == 0; }

// A figure of this process from /proc/self/status, such as "VmRSS:" or
// "VmHWM:", in KiB; -1 where it cannot be read.
qint64 statusKiB(const char *field);

// Runs command after the given number of passes of the event loop. A
// re-placement makes one pass before each marker, so hops = k lands the
// command just before marker k + 1 is placed.
void runAfter(QObject *context, int hops, std::function<void()> command);

// A key press typing text, sent to target as when that widget has the focus.
// Without a key, the key is the one of the text's first character.
void typeKey(QWidget *target, const QString &text, Qt::Key key = Qt::Key_unknown,
    Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// A wheel turn over target at pos (widget pixels), in the wheel's angle
// units (120 a notch; y for the usual wheel, x for sideways scrolling).
void turnWheel(QWidget *target, const QPointF &pos, const QPoint &angle,
    Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// A mouse event on target at pos (widget pixels) with the given buttons held.
void sendMouse(QWidget *target, int type, const QPointF &pos, Qt::MouseButton button,
    Qt::MouseButtons buttons);

// A drag with the left button from one point to another in the given number
// of moves, released at the end unless told otherwise.
void drag(
    QWidget *target, const QPointF &from, const QPointF &to, int moves = 4, bool release = true);

} // namespace Veltrana::TestSupport
