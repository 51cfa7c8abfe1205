// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

#pragma once

#include "quiz/mode.h"

#include <QString>

// What a screen reader's user hears of the game that the screen shows in
// other ways: how to play, the question, the verdicts, the mode chosen, the
// keys. A name with a line break in it is read with a blank there.
namespace Veltrana::Narration {

// Read after the window's name.
QString howToPlay();
// The question asked: "Find Wyoming."
QString question(const QString &question);
// A wrong answer, and the question again: "Not Wyoming. Find Wyoming."
QString miss(const QString &question);
// A right answer: the marker as it now reads ("Cheyenne, Wyoming.").
QString hit(const QString &markerName);
// A mode command: "Capitals."
QString mode(Mode mode);
// The keys, told beside the help page's own text.
QString keys();

} // namespace Veltrana::Narration
