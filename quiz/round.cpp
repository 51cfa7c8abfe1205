// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

#include "quiz/round.h"

#include "data/statedata.h"

#include <QTime>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>

namespace Veltrana {

double secondsSinceMidnight() { return QTime::currentTime().msecsSinceStartOfDay() / 1000.0; }

double monotonicSeconds()
{
    using Steady = std::chrono::steady_clock;
    // Counted from the first call rather than from the clock's own origin, so
    // that the whole seconds of a round's start fit their 32-bit count on any
    // platform.
    static const Steady::time_point origin = Steady::now();
    return std::chrono::duration<double>(Steady::now() - origin).count();
}

RandomSource seededRandom(float seed)
{
    std::seed_seq sequence {std::uint32_t(std::lround(double(seed) * 1000.0))};
    auto engine = std::make_shared<std::mt19937_64>(sequence);
    return RandomSource([engine] {
        // 53 random bits give every double in [0, 1) on a uniform grid and
        // never 1 itself.
        return double((*engine)() >> 11) * 0x1.0p-53;
    });
}

std::int32_t wholeSecondsHalfEven(double seconds) { return std::int32_t(std::nearbyint(seconds)); }

void QuestionRound::removeAt(int index)
{
    if (index >= 0 && index < count())
        m_questions.removeAt(index);
}

QString QuestionRound::currentQuestion() const
{
    return m_currentIndex >= 0 && m_currentIndex < count() ? m_questions.at(m_currentIndex)
                                                           : QString();
}

void QuestionRound::pick(double r)
{
    const int n = count();
    int index = int(std::floor(r * n));
    // Guards against a generator that strays outside [0, 1).
    index = std::clamp(index, 0, std::max(0, n - 1));
    m_currentIndex = std::int16_t(index);
}

void QuestionRound::resetCounters()
{
    m_hitCount = 0;
    m_missCount = 0;
}

void QuestionRound::addMiss()
{
    if (m_missCount < MissLimit)
        ++m_missCount;
}

bool isCorrectAnswer(const QString &question, const QString &record)
{
    return splitFields(record).contains(question);
}

} // namespace Veltrana
