// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

#include "quiz/quiz.h"

#include <utility>

namespace Veltrana {

Quiz::Quiz(Clock clock, RandomSource random)
    : m_clock(std::move(clock))
    , m_random(std::move(random))
{
    m_stateTable.load();
}

void Quiz::selectMode(Mode mode)
{
    m_mode = mode;
    m_stateTable.load();
}

QString Quiz::modeField(int i) const
{
    if (i < 1 || i > StateCount)
        return {};
    return m_stateTable.field(i, recordField(m_mode));
}

void Quiz::start()
{
    m_round.clear();
    m_round.resetCounters();
    const int k = recordField(m_mode);
    for (int i = 1; i <= StateCount; ++i) {
        // The pieces as split, blanks and line breaks kept; a record without
        // the field (an empty slot) gives an empty question.
        const QStringList pieces = splitFields(m_stateTable.record(i));
        m_round.append(k < pieces.size() ? pieces.at(k) : QString());
    }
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
}

Verdict Quiz::judge(int i, const QString &shownQuestion)
{
    if (i < 1 || i > StateCount)
        return Verdict::NoSuchMarker;
    if (!isCorrectAnswer(shownQuestion, m_stateTable.record(i))) {
        m_round.addMiss();
        return Verdict::Miss;
    }
    m_round.removeAt(m_round.currentIndex());
    m_round.addHit();
    if (!hasQuestions())
        return Verdict::RoundFinished;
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
