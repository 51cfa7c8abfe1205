// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

#pragma once

#include "app/gamewindow.h"

namespace Veltrana::TestSupport {

// The game window shown and started, with a clock and a generator the test
// controls: `now` is the time of day, `r` the next random pick.
struct TestGame {
    double now = 36000.0;
    double r = 0.0;
    GameWindow window {Clock([this] { return now; }), RandomSource([this] { return r; })};

    // Shows the window at 1200 x 800 and waits until start-up has finished.
    TestGame();

    MapView *map() const { return window.mapView(); }
    // The first marker whose record holds the question as a whole field.
    int answerMarker() const;
};

} // namespace Veltrana::TestSupport
