// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <utility>

namespace Veltrana {

// A source of numbers the quiz asks for, wrapped in a type of its own per
// kind so that a clock can never be passed where the dice are expected.
template<class Kind> class NumberSource {
public:
    NumberSource() = default;
    explicit NumberSource(std::function<double()> source)
        : m_source(std::move(source))
    {
    }
    double operator()() const { return m_source(); }
    explicit operator bool() const { return bool(m_source); }

private:
    std::function<double()> m_source;
};

// A uniform random number r with 0 <= r < 1.
using RandomSource = NumberSource<struct RandomKind>;
// A time in seconds, with fractions: the time of day, or a count that only
// moves forward.
using Clock = NumberSource<struct ClockKind>;

// The system clock's time of day.
double secondsSinceMidnight();
// Seconds since the program first asked, from a clock that no change of the
// system time or of the date can move; rounds are timed with it.
double monotonicSeconds();
// A generator seeded once from the given value, as the game seeds it from the
// time of day when its window loads.
RandomSource seededRandom(float seed);

// Whole seconds with halves going to the even neighbour.
std::int32_t wholeSecondsHalfEven(double seconds);

// The state of one question round: the questions not yet answered, the one
// being asked, and the counters of right and wrong double-clicks. Everyone
// may read it; only the quiz moves it on.
class QuestionRound {
public:
    static constexpr std::int16_t MissLimit = 32767;

    const QStringList &questions() const { return m_questions; }
    int count() const { return int(m_questions.size()); }

    std::int16_t currentIndex() const { return m_currentIndex; }
    // The question at the current index, or an empty text with no question.
    QString currentQuestion() const;

    int hitCount() const { return m_hitCount; }
    std::int16_t missCount() const { return m_missCount; }
    std::int32_t startSeconds() const { return m_startSeconds; }

private:
    friend class Quiz;

    void clear() { m_questions.clear(); }
    void append(const QString &question) { m_questions.append(question); }
    void removeAt(int index);
    // Picks the question at the whole part of r times the count.
    void pick(double r);
    void resetCounters();
    void addHit() { ++m_hitCount; }
    // Counts up to the limit and then stays there.
    void addMiss();
    void setStartSeconds(std::int32_t seconds) { m_startSeconds = seconds; }

    QStringList m_questions;
    std::int16_t m_currentIndex = 0;
    int m_hitCount = 0;
    std::int16_t m_missCount = 0;
    std::int32_t m_startSeconds = 0;
};

// A double-click on a marker answers the question when the question is one of
// the marker's own record fields, exactly as written.
bool isCorrectAnswer(const QString &question, const QString &record);

} // namespace Veltrana
