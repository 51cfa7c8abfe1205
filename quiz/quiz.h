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

// The quiz without its window: the mode chosen last, the state table it asks
// from, and the round of questions with its counters, moved on by the
// player's commands. Time and chance come from the clock and the random
// source it is given, so any round can be replayed.
class Quiz {
public:
    // Both sources must be callable. The clock times rounds: a monotonic one
    // measures a round's real length across a change of the system time.
    // The state table is filled at once, so a round started before any mode
    // command still asks the fifty questions of the States mode.
    Quiz(Clock clock, RandomSource random);

    Mode mode() const { return m_mode; }
    // Chooses the mode and fills the state table afresh, as every mode
    // command does. A round in progress carries on with the questions it has.
    void selectMode(Mode mode);
    const StateTable &stateTable() const { return m_stateTable; }
    // Record i's field for the mode, as marker i shows it in the study view.
    QString modeField(int i) const;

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
    // Judges a double-click on marker i while the window shows the given
    // question text (the product name too may stand there). A right answer
    // takes the current question out of the round and picks the next one.
    Verdict judge(int i, const QString &shownQuestion);

    const QuestionRound &round() const { return m_round; }
    // The counters and times for the statistics page, ended now, with the
    // mode chosen last.
    RoundSummary summary() const;

private:
    void nextQuestion();

    Clock m_clock;
    RandomSource m_random;
    Mode m_mode = Mode::States;
    StateTable m_stateTable;
    QuestionRound m_round;
};

} // namespace Veltrana
