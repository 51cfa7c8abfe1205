// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

#pragma once

namespace Veltrana {

constexpr float TwipsPerPixel = 15.0f;

// The map picture's rectangle in twips, relative to the client area. Kept in
// single precision because every command reads and writes it that way.
struct MapRect {
    float left = 0;
    float top = 0;
    float width = 0;
    float height = 0;

    bool operator==(const MapRect &o) const
    {
        return left == o.left && top == o.top && width == o.width && height == o.height;
    }
};

} // namespace Veltrana
