// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

#pragma once

class QString;

namespace Veltrana {

class MapView;

// What assistive technology sees of the map: the map itself, with one
// pressable button per marker. A button is named as the player reads the
// marker; a question mark is read as an unanswered marker, never as its
// answer. Pressing it answers as a double-click on the marker does.
namespace MapAccessible {

// Makes Qt's accessibility ask this file for the map's interfaces. Safe to
// call more than once.
void install();

// The name a marker showing caption is read by.
QString markerName(const QString &caption);

// Tell assistive technology what changed on marker i; nothing is sent while
// no assistive technology listens.
void markerFocused(MapView *view, int i);
void markerNameChanged(MapView *view, int i);
void markerStateChanged(MapView *view, int i);

} // namespace MapAccessible

} // namespace Veltrana
