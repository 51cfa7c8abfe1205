// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

#pragma once

#include "mappicture.h"

namespace Veltrana {
class GameWindow;
class MapView;
} // namespace Veltrana

class QRegion;

namespace Veltrana::Bench {

// Shows the window as the game's main() does: on the whole available screen,
// maximized.
void showAsTheGameDoes(GameWindow &window);

// True once the map view has painted all of itself with the picture and
// every marker shown.
bool isCompleteFrame(const MapView &map, const QRegion &painted);

// Shows the window as the game does and returns once start-up has finished
// and its first complete frame has reached the display.
void startGame(GameWindow &window);

// What the map was last drawn from, in a word.
inline const char *sourceName(MapPicture::Source source)
{
    switch (source) {
    case MapPicture::Source::Picture:
        return "picture";
    case MapPicture::Source::Vectors:
        return "outlines";
    case MapPicture::Source::Ground:
        return "ground";
    case MapPicture::Source::None:
        break;
    }
    return "-";
}

} // namespace Veltrana::Bench
