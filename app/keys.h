// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

#pragma once

#include "map/model/markerfocus.h"

#include <QChar>

class QKeyEvent;
class QMenuBar;

namespace Veltrana::Keys {

// The keys that type no character but still mean something to the game.

// The arrow keys move the map as the digits do: the character they stand
// for, or a null character for any other key.
QChar arrowCharacter(const QKeyEvent &key);

// The keys of the marker focus and the menu bar, one action each.
enum class FocusKey { None, Next, Previous, Left, Right, Up, Down, Leave, Answer, MenuBar };
// Tab, Shift+Tab and F10 always; the arrows, Escape and Enter only while a
// marker has the focus, since without it they do what they always did.
// Answer is the only key that changes the score: the window answers only a
// fresh press of it, never the repeats of a key held down.
FocusKey focusKeyFor(const QKeyEvent &key, bool markerFocused);

// The way one of the four arrow keys moves the focus; Left for any other.
MarkerFocus::Direction focusDirection(FocusKey key);

// The keys a menu bar worked with the keyboard answers itself.
bool isMenuBarKey(const QKeyEvent &key);

// Gives the menu bar the desktop's convention: Alt pressed and released on
// its own enters the bar with its first item highlighted.
void useDesktopMenuBarKeys(QMenuBar *bar);

} // namespace Veltrana::Keys
