// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

#pragma once

#include "data/statedata.h"
#include "quiz/mode.h"
#include "quiz/round.h"
#include "quiz/statistics.h"

#include <QString>

namespace Veltrana {

// What a double-click on a marker did.
enum class Verdict {
    Hit, // right: the marker earns the answer and another question is asked
    Miss, // wrong: the miss is counted and the question stays
    RoundFinished, // right, and no question is left: the round is over
    NoSuchMarker, // not one of the fifty markers: nothing changed
};

// The quiz without its window: the mode chosen last, the round of questions
// with its counters, and what the title bar shows, moved on by the player's
// commands. Time and chance come from the clock and the random source it is
// given, so any round can be replayed.
class Quiz {
public:
    // Both sources must be callable. The clock times rounds: a monotonic one
    // measures a round's real length across a change of the system time.
    // A round started before any mode command asks the fifty questions of
    // the States mode.
    Quiz(Clock clock, RandomSource random);

    Mode mode() const { return m_mode; }
    // Chooses the mode, as every mode command does, and puts the product name
    // in the title. A round in progress carries on with the questions it has.
    void selectMode(Mode mode);
    // Record i's field for the mode, as marker i shows it in the study view.
    QString modeField(int i) const;

    // Whether the title bar shows the current question; otherwise it shows
    // the product name. Start, a skip, a right answer with questions left and
    // a map command bring the question; a mode command and the round's end
    // put the name there.
    bool titleShowsQuestion() const { return m_titleShowsQuestion; }
    // What a map command does to the title: the question while a round has
    // one, the product name otherwise.
    void restoreTitle() { m_titleShowsQuestion = hasQuestions(); }

    // Abandons any round and starts a new one: one question per state record
    // in record order, each the mode's field exactly as written, the first
    // question picked at random, the start taken in whole seconds.
    void start();
    bool hasQuestions() const { return m_round.count() > 0; }
    // The question being asked, or an empty text with no question.
    QString currentQuestion() const { return m_round.currentQuestion(); }
    // Picks another question at random, which may be the skipped one again.
    // Returns false, changing nothing, when no question is left.
    bool skip();
    // Judges a double-click on marker i against what the title shows: while
    // it shows the product name, no marker is right. A right answer takes the
    // current question out of the round and picks the next one.
    Verdict judge(int i);

    const QuestionRound &round() const { return m_round; }
    // The counters and times for the statistics page, ended now, with the
    // mode chosen last.
    RoundSummary summary() const;

private:
    void nextQuestion();

    Clock m_clock;
    RandomSource m_random;
    Mode m_mode = Mode::States;
    QuestionRound m_round;
    bool m_titleShowsQuestion = false;
};

} // namespace Veltrana
