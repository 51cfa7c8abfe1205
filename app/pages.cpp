// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

#include "app/pages.h"

#include "map/view/looks.h"

namespace Veltrana::Pages {

// Each text is printed as one line, in order. The empty texts print blank lines, one of them at
// the very top. Every other line starts with a space, because the surface draws each line from its
// left edge.
QStringList helpLines()
{
    return {
        QString(),
        QStringLiteral(" Click START to begin."),
        QString(),
        QStringLiteral(" Once you're in the game, a name will be shown on the"),
        QStringLiteral(" title bar (left corner on top)."),
        QStringLiteral(" Your objective is to place that name on the map  "),
        QStringLiteral(" by double-clicking the appropriate red question mark."),
        QString(),
        QStringLiteral(" Use the numbered arrow-keys to move the map , "),
        QStringLiteral(" use + and - to zoom in and out."),
        QStringLiteral(" You can also skip a question pressing the space bar."),
        QString(),
        QStringLiteral(" WARNING : When moving the map or zooming,"),
        QStringLiteral(" the program activates a GPRS connection to "),
        QStringLiteral(" recalculate all positions in real-time."),
        QStringLiteral(" This operation might require a few minutes."),
    };
}

// This page is built the same way as the help page: blank lines separate the program's name, the
// lines about its makers and the contact lines.
QStringList creditsLines()
{
    return {
        QString(),
        QStringLiteral(" Veltrana"),
        QString(),
        QStringLiteral(" Designed by the Veltrana team"),
        QStringLiteral(" Designed in December 2026, on the road across the fifty states"),
        QStringLiteral(" Copyright (c) 2026 The Veltrana developers"),
        QString(),
        QStringLiteral(" Tech support : support@veltrana.example"),
        QStringLiteral(" Homepage    : https://veltrana.example/"),
    };
}

// The two pages are told apart by their background. The help page is dark red. The credits page is
// dark blue, which is also the colour a TextSurface starts with.
QColor helpBackground() { return Colours::darkRed(); }

QColor creditsBackground() { return Colours::darkBlue(); }

} // namespace Veltrana::Pages
