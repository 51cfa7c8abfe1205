// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

#include "map/model/placement.h"

#include <QStringList>

#include <charconv>
#include <cmath>
#include <string>
#include <system_error>

namespace Veltrana {

// Copies the sign, the digits and the first point into an ASCII string and stops at any other
// character: "67abc" gives 67, "-3.5.2" gives -3.5, "1e5" gives 1, and "+" or "." alone, having no
// digit, give 0.
double leadingNumber(const QString &text)
{
    std::string number;
    int i = 0;
    const int n = int(text.size());
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
        number += char(text[i++].unicode());
    bool point = false;
    bool digits = false;
    for (; i < n; ++i) {
        const QChar c = text[i];
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            number += char(c.unicode());
            digits = true;
        } else if (c == QLatin1Char('.') && !point) {
            number += '.';
            point = true;
        } else {
            break;
        }
    }
    if (!digits)
        return 0;
    // from_chars reads "." as the decimal point whatever the user's locale;
    // strtod would follow LC_NUMERIC, which Qt sets from the environment.
    // It takes no "+" sign.
    const size_t skip = number.front() == '+' ? 1 : 0;
    double value = 0;
    const auto [end, error] =
        std::from_chars(number.data() + skip, number.data() + number.size(), value);
    if (error != std::errc())
        return 0;
    return std::isfinite(value) ? value : 0;
}

Anchor parseAnchor(const QString &positionText)
{
    int first = 0;
    int last = int(positionText.size());
    // Only spaces are trimmed, so a text of blanks alone leaves one empty word and the anchor (0,
    // 0).
    while (first < last && positionText[first] == QLatin1Char(' '))
        ++first;
    while (last > first && positionText[last - 1] == QLatin1Char(' '))
        --last;
    const QStringList words = positionText.mid(first, last - first).split(QLatin1Char(' '));
    Anchor a;
    a.x = words.size() > 0 ? leadingNumber(words.at(0)) : 0;
    a.y = words.size() > 1 ? leadingNumber(words.at(1)) : 0;
    return a;
}

namespace {
float wholeTwips(double value)
{
    // Under the default rounding mode nearbyint sends halves to the even neighbour, 2.5 to 2 and
    // 3.5 to 4; a non-finite sum becomes 0.
    const double rounded = std::nearbyint(value);
    return std::isfinite(rounded) ? float(rounded) : 0.0f;
}
} // namespace

// Left 1000, width 20000 and x 67 give 1000 + 13400 = 14400.
float markerLeft(const MapRect &map, const Anchor &anchor)
{
    return wholeTwips(double(map.left) + double(map.width) * anchor.x / 100.0);
}

// Top 500, height 12000, y 68 and a 375-twip marker give 500 + 8160 - 187.5 = 8472.5, rounded to
// 8472.
float markerTop(const MapRect &map, const Anchor &anchor, float markerHeight)
{
    const float half = markerHeight / 2.0f;
    return wholeTwips(double(map.top) + double(map.height) * anchor.y / 100.0 - double(half));
}

} // namespace Veltrana
