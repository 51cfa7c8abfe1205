// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

#pragma once

#include "map/model/placement.h"
#include "map/render/maprenderer.h"

#include <vector>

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

// The number after --rounds on the command line, or fallback.
int roundsOption(int fallback);

// The zoom levels the benchmarks measure: the map at 1, 4, 16 and 64 times
// its fitted width, each centred as the "Center map" command puts it.
const std::vector<int> &zoomFactors();
std::vector<MapRect> centredZoomLevels(GameWindow &window);

// Returns once the map on screen is drawn at its own size: outlines of an
// earlier size standing in while the new ones are drawn ahead have been
// replaced, and that repaint has reached the display.
void settleSharp(const MapView &map);

// Puts the map back at a measured rectangle, re-placing the markers as a
// command would, outside the timed part.
void restoreMap(GameWindow &window, const MapRect &rect);

// What the map was last drawn from, in a word.
inline const char *sourceName(MapRenderer::Source source)
{
    switch (source) {
    case MapRenderer::Source::Picture:
        return "picture";
    case MapRenderer::Source::Outlines:
        return "outlines";
    case MapRenderer::Source::Ground:
        return "ground";
    case MapRenderer::Source::None:
        break;
    }
    return "-";
}

} // namespace Veltrana::Bench
