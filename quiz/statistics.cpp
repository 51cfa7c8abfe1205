// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

#include "quiz/statistics.h"

#include <algorithm>
#include <cmath>

namespace Veltrana {

namespace {

constexpr double SecondsPerDay = 24 * 60 * 60;
constexpr int SignificantDigits = 15;

// Plain decimal digits of a non-negative value, trailing zeros removed.
QString plainDigits(double magnitude)
{
    if (magnitude == 0)
        return QStringLiteral("0");
    const int integerDigits = int(std::floor(std::log10(magnitude))) + 1;
    const int decimals = std::clamp(SignificantDigits - integerDigits, 0, 40);
    QString text = QString::number(magnitude, 'f', decimals);
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    return text;
}

double percent(int count, int total)
{
    return roundToOneDecimal(100.0 * (double(count) / double(total)));
}

QString elapsedTimeLine(double seconds)
{
    const double minutes = roundToOneDecimal(seconds / 60.0);
    const QString label = QStringLiteral(" Elapsed time : ");
    if (minutes < 1)
        return label + plainDigits(std::fabs(minutes)) + QStringLiteral(" minute.");
    return label + numberText(minutes) + QStringLiteral(" minutes.");
}

// The mode as the page names it, with the blank that follows the colon of the
// Game menu's caption (" Capitals").
QString modeText(Mode mode) { return QStringLiteral(" ") + commandCaption(mode); }

} // namespace

QString numberText(double value)
{
    // A negative zero is written as zero.
    const bool negative = value < 0;
    QString digits = plainDigits(std::fabs(value));
    if (digits.startsWith(QLatin1String("0.")))
        digits.remove(0, 1);
    return (negative ? QStringLiteral("-") : QStringLiteral(" ")) + digits;
}

double roundToOneDecimal(double value) { return std::nearbyint(value * 10.0) / 10.0; }

double elapsedSeconds(double now, std::int32_t startSeconds)
{
    double seconds = now - double(startSeconds);
    // The start is rounded to a whole second, so a round may seem to end up
    // to half a second before it began; anything earlier crossed midnight.
    if (seconds < -0.5)
        seconds += SecondsPerDay;
    return std::max(0.0, seconds);
}

QStringList statisticsLines(const RoundSummary &summary)
{
    const int total = summary.hits + summary.misses;
    if (total <= 0)
        return {};
    return {
        QString(),
        QStringLiteral(" GAME STATISTICS : "),
        QString(),
        QStringLiteral(" Game mode : ") + modeText(summary.mode),
        QString(),
        QStringLiteral(" Total Shots : ") + numberText(total),
        QString(),
        QStringLiteral(" Missed       : ") + numberText(summary.misses) + QStringLiteral("    ,  ")
            + numberText(percent(summary.misses, total)) + QStringLiteral("%"),
        QStringLiteral(" Hits           : ") + numberText(summary.hits) + QStringLiteral("   ,  ")
            + numberText(percent(summary.hits, total)) + QStringLiteral("%"),
        QString(),
        elapsedTimeLine(elapsedSeconds(summary.now, summary.startSeconds)),
    };
}

} // namespace Veltrana
