// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

#include "map/mapdrawing.h"

#include <QFile>
#include <QPaintDevice>
#include <QPainter>
#include <QResource>

namespace Veltrana::MapDrawing {

bool readData(const QString &path, QByteArray &data, QString &problem)
{
    // Cleared first, so any failure leaves data empty.
    data.clear();
    if (path.startsWith(QLatin1Char(':'))) {
        const QResource resource(path);
        if (!resource.isValid()) {
            problem = QStringLiteral("no such resource");
            return false;
        }
        data = resource.uncompressedData();
        return true;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        problem = file.errorString();
        return false;
    }
    data = file.readAll();
    return true;
}

qreal deviceRatio(const QPainter &painter)
{
    // A painter with no device, such as one not yet begun, counts as ratio 1.
    return painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
}

} // namespace Veltrana::MapDrawing
