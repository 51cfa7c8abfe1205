// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

#pragma once

class QString;

namespace Veltrana {

class MapView;

// What assistive technology sees of the map: the map itself, with one
// pressable button per marker. A button is named as the player reads the
// marker; a question mark is read as an unanswered marker, never as its
// answer. Pressing it asks the view to answer it as a double-click does.
namespace MapAccessible {

// Makes Qt's accessibility ask this file for view's interfaces, and tells
// assistive technology what changes on its markers from now on.
void attach(MapView *view);

// The name a marker showing caption is read by.
QString markerName(const QString &caption);

// Tells assistive technology that marker i has the focus; nothing is sent
// while no assistive technology listens.
void markerFocused(MapView *view, int i);

} // namespace MapAccessible

} // namespace Veltrana
