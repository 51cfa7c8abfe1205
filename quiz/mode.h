// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

#include <array>

namespace Veltrana {

// What the quiz asks for: one field of every state record.
enum class Mode { States, Capitals, BiggestCity };

constexpr std::array<Mode, 3> AllModes {Mode::States, Mode::Capitals, Mode::BiggestCity};

// The record field the mode shows and asks: 0 name, 1 capital, 2 biggest city.
constexpr int recordField(Mode mode) { return int(mode); }

// The caption of the mode's command in the Game menu ("Biggest City").
QString commandCaption(Mode mode);

// The Game menu's caption while the mode is chosen ("Game : Biggest City").
QString gameCaption(Mode mode);

} // namespace Veltrana
