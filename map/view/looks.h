// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QColor>
#include <QFont>
#include <QString>

namespace Veltrana {

// The game's colours.
namespace Colours {
inline QColor white() { return QColor(0xff, 0xff, 0xff); }
inline QColor black() { return QColor(0, 0, 0); }
inline QColor red() { return QColor(0xff, 0, 0); }
inline QColor darkBlue() { return QColor(0, 0, 0x40); }
inline QColor darkRed() { return QColor(0x40, 0, 0); }
} // namespace Colours

// The one font of every text in the game, markers and printed pages alike:
// Arial, bold, at a size in points. Sizes are taken at 96 dots per inch,
// whatever the screen reports, so that a text's box is the same everywhere.
QFont gameFont(double points);

// What a marker shows: its caption, its font size and its text colour.
struct MarkerLook {
    QString caption;
    double points = 0;
    QColor colour;

    // A red question mark, while the marker waits for its answer.
    static MarkerLook question() { return {QStringLiteral("?"), 30, Colours::red()}; }
    // A name in black: an answer given, or the study view's label.
    static MarkerLook answer(const QString &text) { return {text, 16, Colours::black()}; }

    bool operator==(const MarkerLook &o) const
    {
        return caption == o.caption && points == o.points && colour == o.colour;
    }
};

} // namespace Veltrana
