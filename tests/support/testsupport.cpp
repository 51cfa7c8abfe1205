// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

#include "testsupport.h"

#include "mapview.h"
#include "placement.h"
#include "statedata.h"

#include <QCoreApplication>
#include <QFile>
#include <QKeyEvent>
#include <QWidget>

namespace Veltrana::TestSupport {

bool isOnItsAnchor(const MapView &map, int i)
{
    const Marker &m = map.marker(i);
    const Anchor anchor = parseAnchor(positionText(i));
    return m.positionText == positionText(i) && m.left == markerLeft(map.mapRect(), anchor)
        && m.top == markerTop(map.mapRect(), anchor, map.markerHeight(i));
}

int firstMarkerOffItsAnchor(const MapView &map)
{
    for (int i = 1; i <= StateCount; ++i) {
        if (!isOnItsAnchor(map, i))
            return i;
    }
    return 0;
}

qint64 statusKiB(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

void runAfter(QObject *context, int hops, std::function<void()> command)
{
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
    const int code = key == Qt::Key_unknown && !text.isEmpty() ? int(text.at(0).unicode()) : key;
    QKeyEvent press(QEvent::KeyPress, code, modifiers, text);
    QCoreApplication::sendEvent(target, &press);
}

} // namespace Veltrana::TestSupport
