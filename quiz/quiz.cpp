// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

#include "quiz/quiz.h"

#include <utility>

namespace Veltrana {

// Runs one round at a time: start fills the round with the mode's field of every record and picks
// a question with the random source, skip and judge move it on, and summary reads the counters
// with the clock's time now. A double-click counts as right only while a question is being asked.
Quiz::Quiz(Clock clock, RandomSource random)
    : m_clock(std::move(clock))
    , m_random(std::move(random))
{
}

void Quiz::selectMode(Mode mode)
{
    m_mode = mode;
    m_titleShowsQuestion = false;
}

QString Quiz::modeField(int i) const { return stateField(i, recordField(m_mode)); }

void Quiz::start()
{
    m_round.clear();
    m_round.resetCounters();
    const int k = recordField(m_mode);
    // The fields as split, blanks and line breaks kept.
    for (int i = 1; i <= StateCount; ++i)
        m_round.append(stateField(i, k));
    nextQuestion();
    m_round.setStartSeconds(wholeSecondsHalfEven(m_clock()));
}

bool Quiz::skip()
{
    if (!hasQuestions())
        return false;
    nextQuestion();
    return true;
}

void Quiz::nextQuestion()
{
    if (hasQuestions())
        m_round.pick(m_random());
    m_titleShowsQuestion = hasQuestions();
}

Verdict Quiz::judge(int i)
{
    if (i < 1 || i > StateCount)
        return Verdict::NoSuchMarker;
    // While the title shows the product name, every double-click is a miss, even on the marker
    // matching the current question.
    if (!m_titleShowsQuestion || !isCorrectAnswer(currentQuestion(), stateRecord(i))) {
        m_round.addMiss();
        return Verdict::Miss;
    }
    // The answered question leaves the round before the next pick, so it cannot be asked again.
    m_round.removeAt(m_round.currentIndex());
    m_round.addHit();
    if (!hasQuestions()) {
        m_titleShowsQuestion = false;
        return Verdict::RoundFinished;
    }
    nextQuestion();
    return Verdict::Hit;
}

RoundSummary Quiz::summary() const
{
    RoundSummary summary;
    summary.mode = m_mode;
    summary.hits = m_round.hitCount();
    summary.misses = m_round.missCount();
    summary.startSeconds = m_round.startSeconds();
    summary.now = m_clock();
    return summary;
}

} // namespace Veltrana
