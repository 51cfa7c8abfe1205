// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QByteArray>
#include <QString>

namespace Veltrana {

// Reads the bytes of the map's picture or outlines: a file, or a resource (a
// path starting with ':') in place without a copy. False, with the reason in
// problem, when they cannot be read. Any thread may call it.
bool readMapData(const QString &path, QByteArray &data, QString &problem);

} // namespace Veltrana
