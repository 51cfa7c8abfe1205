// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

#include "map/view/looks.h"

#include <algorithm>
#include <cmath>

namespace Veltrana {

QFont gameFont(double points)
{
    QFont font(QStringLiteral("Arial"));
    // Where neither Arial nor a metric twin is installed, a sans-serif face
    // stands in, never the system's serif default.
    font.setStyleHint(QFont::SansSerif);
    font.setBold(true);
    font.setPixelSize(std::max(1, int(std::lround(points * 96.0 / 72.0))));
    return font;
}

} // namespace Veltrana
