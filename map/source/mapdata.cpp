// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

#include "map/source/mapdata.h"

#include <QFile>
#include <QResource>

namespace Veltrana {

bool readMapData(const QString &path, QByteArray &data, QString &problem)
{
    // Cleared first, so every failing path below leaves data empty.
    data.clear();
    // A leading colon marks a Qt resource rather than a file.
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
        // QFile's own error text becomes the reason.
        problem = file.errorString();
        return false;
    }
    data = file.readAll();
    return true;
}

} // namespace Veltrana
