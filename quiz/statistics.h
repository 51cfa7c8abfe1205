// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

#pragma once

#include "quiz/mode.h"

#include <QString>
#include <QStringList>

#include <cstdint>

namespace Veltrana {

// A number as the statistics page writes it: a blank (or "-") first, plain
// decimal notation with "." whatever the locale, at most 15 significant
// digits, no trailing zeros and no zero before the point (" .5").
QString numberText(double value);

// Multiplies by ten, rounds halves to the even neighbour, divides by ten.
double roundToOneDecimal(double value);

// Seconds from the round's start to now; when both are times of day, a round
// that ran past midnight gets the day's length added back.
double elapsedSeconds(double now, std::int32_t startSeconds);

// What the statistics page reports of a round that has ended.
struct RoundSummary {
    Mode mode = Mode::States; // the mode chosen last
    int hits = 0;
    int misses = 0;
    std::int32_t startSeconds = 0;
    double now = 0; // when the round ended, on the clock that gave its start
};

// The lines of the statistics page, empty lines included; no lines when
// nothing was shot.
QStringList statisticsLines(const RoundSummary &summary);

} // namespace Veltrana
