// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QMargins>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <QWindow>

namespace Veltrana::DesktopTools {

// What a desktop tool (xwininfo, xprop, xrandr) prints, or an empty text
// when it fails or takes longer than ten seconds.
inline QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(10000) || process.exitCode() != 0)
        return {};
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

// The window's client area in device pixels, in the root window's
// coordinates, as the X server has it.
inline QRect serverGeometry(const QWidget &window)
{
    const QString info = run(QStringLiteral("xwininfo"),
        {QStringLiteral("-id"), QString::number(window.windowHandle()->winId())});
    const auto field = [&info](const QString &name) {
        for (const QString &line : info.split(QLatin1Char('\n'))) {
            const QString trimmed = line.trimmed();
            if (trimmed.startsWith(name))
                return trimmed.mid(name.size()).trimmed().toInt();
        }
        return -1;
    };
    return QRect(field(QStringLiteral("Absolute upper-left X:")),
        field(QStringLiteral("Absolute upper-left Y:")), field(QStringLiteral("Width:")),
        field(QStringLiteral("Height:")));
}

// The frame the window manager draws around the window (_NET_FRAME_EXTENTS:
// left, right, top, bottom), in device pixels.
inline QMargins frameExtents(const QWidget &window)
{
    const QString info = run(QStringLiteral("xprop"),
        {QStringLiteral("-id"), QString::number(window.windowHandle()->winId()),
            QStringLiteral("_NET_FRAME_EXTENTS")});
    const QStringList values = info.section(QLatin1Char('='), 1).split(QLatin1Char(','));
    if (values.size() != 4)
        return QMargins(-1, -1, -1, -1);
    return QMargins(values.at(0).trimmed().toInt(), values.at(2).trimmed().toInt(),
        values.at(1).trimmed().toInt(), values.at(3).trimmed().toInt());
}

// The window with its frame, in device pixels, as the X server has it. Qt's
// own frameGeometry() can lag behind: Qt reads the frame extents again only
// at the window's next configure event, and the window manager may change
// them after the last one.
inline QRect serverFrame(const QWidget &window)
{
    return serverGeometry(window).marginsAdded(frameExtents(window));
}

// A rectangle in logical pixels, in device pixels.
inline QRect deviceRect(const QRect &logical, qreal ratio)
{
    return QRect(qRound(logical.x() * ratio), qRound(logical.y() * ratio),
        qRound(logical.width() * ratio), qRound(logical.height() * ratio));
}

} // namespace Veltrana::DesktopTools
