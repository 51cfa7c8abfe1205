// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QRegion>

namespace Veltrana {

// Calls draw(const QRect &) for each rectangle of exposed when there are only
// a few (a marker's old and new place are cheaper to draw one by one than
// the box around both), otherwise once for the bounding rectangle. Any
// thread.
template<typename Draw> void forExposedRects(const QRegion &exposed, Draw draw)
{
    constexpr int FewRects = 8;
    if (exposed.rectCount() <= FewRects) {
        for (const QRect &r : exposed)
            draw(r);
    } else {
        draw(exposed.boundingRect());
    }
}

} // namespace Veltrana
