// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

#pragma once

namespace Veltrana {

class TextSurface;

// What assistive technology sees of the text surface: a document whose text
// is the lines printed on it (the help, credits and statistics pages), named
// by its first line, and read whole with the page's note as its description.
// While a page shows it has the focus.
namespace SurfaceAccessible {

// Makes Qt's accessibility ask this file for the surface's interface. Safe
// to call more than once.
void install();

// Tells assistive technology that the printed text changed.
void textChanged(TextSurface *surface);
// Tells assistive technology that the page has the focus.
void focused(TextSurface *surface);

} // namespace SurfaceAccessible

} // namespace Veltrana
