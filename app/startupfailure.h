// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>
#include <QStringList>

namespace Veltrana {

// The one sentence the program prints when it cannot start its window
// system: either no display can be reached, or the platform plug-in asked
// for is not installed.
namespace StartupFailure {

// The platform plug-ins asked for, in the order Qt tries them: the
// -platform argument, else the QT_QPA_PLATFORM list (names separated by
// semicolons), each without the options after a colon. Empty when Qt's
// default is used.
QStringList requestedPlatforms(const QStringList &arguments, const QString &environment);
// The names of the platform plug-ins in Qt's platforms folder.
QStringList installedPlatforms();
QString platformsFolder();

// The sentence, ending with a line break.
QString message(const QStringList &requested, const QStringList &installed, const QString &folder);

} // namespace StartupFailure

} // namespace Veltrana
