// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

#pragma once

class QString;

namespace Veltrana {

class MapView;

// What assistive technology sees of the map: the map itself, hidden while a
// text page shows, with one pressable button per marker, in the keyboard's
// reading order. A named marker reads as it shows, a capital or a city with
// its state; a question mark reads as an unanswered marker with where it
// lies, never its answer. Pressing a button asks the view to answer the
// marker as a double-click does.
//
// Relabelling or hiding all markers at once sends no event per marker: a
// screen reader drops what it is sent beyond fifty events at once, and the
// window says what such a change means.
namespace MapAccessible {

// Makes Qt's accessibility ask this file for view's interfaces, and tells
// assistive technology what changes on its markers from now on.
void attach(MapView *view);

// What marker i reads as: its name, and its description (where it lies, and
// for an open marker the answered markers close by and how many are open).
QString markerName(const MapView &view, int i);
QString markerDescription(const MapView &view, int i);

// Tell assistive technology, while one listens, that marker i, or the map
// with no marker ringed, has the focus; that the map shows again or hides
// behind a text page.
void markerFocused(MapView *view, int i);
void mapFocused(MapView *view);
void mapShownChanged(MapView *view, bool shown);

} // namespace MapAccessible

} // namespace Veltrana
