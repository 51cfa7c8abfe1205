// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

#include "app/startupfailure.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QLibraryInfo>
#include <QPluginLoader>

namespace Veltrana::StartupFailure {

// The environment value is the starting point. Each -platform or --platform argument that has a
// value after it replaces that value, so the last one wins: {"app", "-platform", "xcb",
// "--platform", "wayland"} gives "wayland". Index 0, the program name, is skipped, and a trailing
// -platform with nothing after it is ignored.
QStringList requestedPlatforms(const QStringList &arguments, const QString &environment)
{
    QString asked = environment;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if ((argument == QLatin1String("-platform") || argument == QLatin1String("--platform"))
            && i + 1 < arguments.size())
            asked = arguments.at(i + 1);
    }
    QStringList names;
    // The value is split on semicolons, and empty parts are dropped. Each entry is cut at its
    // first colon and trimmed: "wayland:opt; xcb" gives ["wayland", "xcb"]. An entry like ":opt"
    // yields an empty name and is skipped.
    const QStringList entries = asked.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString &entry : entries) {
        const QString name = entry.section(QLatin1Char(':'), 0, 0).trimmed();
        if (!name.isEmpty())
            names.append(name);
    }
    return names;
}

QString platformsFolder()
{
    return QLibraryInfo::path(QLibraryInfo::PluginsPath) + QLatin1String("/platforms");
}

QStringList installedPlatforms()
{
    QStringList names;
    const QDir folder(platformsFolder());
    // A file that carries no plug-in metadata gives an empty MetaData object, so it adds no keys.
    const QStringList files = folder.entryList(QDir::Files);
    for (const QString &file : files) {
        const QJsonObject meta = QPluginLoader(folder.filePath(file))
                                     .metaData()
                                     .value(QLatin1String("MetaData"))
                                     .toObject();
        const QJsonArray keys = meta.value(QLatin1String("Keys")).toArray();
        for (const QJsonValue &key : keys)
            names.append(key.toString());
    }
    // Non-string keys become empty strings and are removed here. Sorting gives the message a fixed
    // order, and a name declared by two files is listed once.
    names.removeAll(QString());
    names.sort();
    names.removeDuplicates();
    return names;
}

QString message(const QStringList &requested, const QStringList &installed, const QString &folder)
{
    // If nothing was requested, Qt's default was used. If any requested name is installed, the
    // plug-in exists. In both cases the failure can only be a missing display.
    bool found = requested.isEmpty();
    for (const QString &name : requested)
        found = found || installed.contains(name);
    if (found) {
        return QStringLiteral(
            "Veltrana needs a graphical display and none is available: start it from a desktop "
            "session (X11 or Wayland), or on a virtual display with xvfb-run.\n");
    }
    // For ["wayland", "xcb"] this gives "\"wayland\", \"xcb\"", and the message uses the plural
    // wording "plug-ins ... are".
    const QString asked =
        QLatin1Char('"') + requested.join(QLatin1String("\", \"")) + QLatin1Char('"');
    const bool one = requested.size() == 1;
    const QString platform =
        one ? QStringLiteral("platform plug-in") : QStringLiteral("platform plug-ins");
    // With nothing installed there is no list to offer, so the folder that was searched is named
    // instead.
    if (installed.isEmpty()) {
        return QStringLiteral("Veltrana cannot start with the %1 %2: no platform plug-in is "
                              "installed in %3.\n")
            .arg(platform, asked, folder);
    }
    return QStringLiteral("Veltrana cannot start with the %1 %2, which %3 not installed; the "
                          "installed ones are %4 (set QT_QPA_PLATFORM to one of them).\n")
        .arg(platform, asked, one ? QStringLiteral("is") : QStringLiteral("are"),
            installed.join(QLatin1String(", ")));
}

} // namespace Veltrana::StartupFailure
