// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

#include "tests/support/testsupport.h"

#include "data/statedata.h"
#include "map/model/placement.h"
#include "map/view/mapview.h"

#include <QCoreApplication>
#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>

namespace Veltrana::TestSupport {

bool isOnItsAnchor(const MapView &map, int i)
{
    // Holds only when the marker's stored text equals the state data's and its left and top equal
    // exactly what markerLeft and markerTop compute from the current map rectangle; the top also
    // depends on the marker's own height.
    const Marker &m = map.marker(i);
    const Anchor anchor = parseAnchor(positionText(i));
    return m.positionText == positionText(i) && m.left == markerLeft(map.mapRect(), anchor)
        && m.top == markerTop(map.mapRect(), anchor, map.markerHeight(i));
}

int firstMarkerOffItsAnchor(const MapView &map)
{
    // Markers are numbered from 1 to StateCount; 0 is free to mean none.
    for (int i = 1; i <= StateCount; ++i) {
        if (!isOnItsAnchor(map, i))
            return i;
    }
    return 0;
}

qint64 statusKiB(const char *field)
{
    // Read fresh on each call, so the figure is the current one; -1 also when no line starts with
    // the field.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        // For a line such as "VmRSS:   2048 kB", the field's length is cut off, the rest trimmed
        // and split on spaces, and the first piece, 2048, is returned.
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

void runAfter(QObject *context, int hops, std::function<void()> command)
{
    // Each hop posts one more queued call, so hops = 2 makes three passes of the event loop and
    // runs the command on the third; a posted call is dropped with its context object if that
    // object is destroyed first.
    QMetaObject::invokeMethod(
        context,
        [context, hops, command = std::move(command)]() mutable {
            if (hops > 0)
                runAfter(context, hops - 1, std::move(command));
            else
                command();
        },
        Qt::QueuedConnection);
}

void typeKey(QWidget *target, const QString &text, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    // With no key, "+" gives its character code 0x2B, which is Qt::Key_Plus; only a press is sent,
    // no release.
    const int code = key == Qt::Key_unknown && !text.isEmpty() ? int(text.at(0).unicode()) : key;
    QKeyEvent press(QEvent::KeyPress, code, modifiers, text);
    QCoreApplication::sendEvent(target, &press);
}

void turnWheel(
    QWidget *target, const QPointF &pos, const QPoint &angle, Qt::KeyboardModifiers modifiers)
{
    // The pixel delta is empty, so receivers only see the angle delta.
    QWheelEvent event(pos, target->mapToGlobal(pos), QPoint(), angle, Qt::NoButton, modifiers,
        Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(target, &event);
}

void sendMouse(
    QWidget *target, int type, const QPointF &pos, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent event(
        QEvent::Type(type), pos, target->mapToGlobal(pos), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &event);
}

void drag(QWidget *target, const QPointF &from, const QPointF &to, int moves, bool release)
{
    // The moves are evenly spaced and the last lands on the end point: with moves = 4 the pointer
    // goes to 25, 50, 75 and 100 percent of the way; with 0 moves the loop never runs, so nothing
    // is divided by zero.
    sendMouse(target, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    for (int k = 1; k <= moves; ++k) {
        const QPointF at = from + (to - from) * (double(k) / moves);
        sendMouse(target, QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton);
    }
    // Without the release the left button stays held, so a test can check the state in the middle
    // of a drag.
    if (release)
        sendMouse(target, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
}

} // namespace Veltrana::TestSupport
