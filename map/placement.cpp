// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

#include "placement.h"

#include <QStringList>

#include <charconv>
#include <cmath>
#include <string>
#include <system_error>

namespace Veltrana {

// Reads only the leading number, through an ASCII copy that from_chars can parse: "12.5%" gives
// 12.5, ".5" gives 0.5, and a text without a digit, or whose parse fails or is not finite, gives
// 0.
double leadingNumber(const QString &text)
{
    std::string number;
    int i = 0;
    const int n = int(text.size());
    // A sign counts only as the first character; a sign later on ends the number.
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
    while (first < last && positionText[first] == QLatin1Char(' '))
        ++first;
    while (last > first && positionText[last - 1] == QLatin1Char(' '))
        --last;
    // A text such as "67  68" with two blanks splits into "67", "" and "68", so y reads the empty
    // word as 0.
    const QStringList pieces = positionText.mid(first, last - first).split(QLatin1Char(' '));
    Anchor a;
    a.x = pieces.size() > 0 ? leadingNumber(pieces.at(0)) : 0;
    a.y = pieces.size() > 1 ? leadingNumber(pieces.at(1)) : 0;
    return a;
}

namespace {
float wholeTwips(double value)
{
    // Halves go to the even neighbour: 14400.5 becomes 14400 and 14401.5 becomes 14402.
    const double rounded = std::nearbyint(value);
    return std::isfinite(rounded) ? float(rounded) : 0.0f;
}
} // namespace

float markerLeft(const MapRect &map, const Anchor &anchor)
{
    return wholeTwips(double(map.left) + double(map.width) * anchor.x / 100.0);
}

// The half height is subtracted from the anchor's row, so the box's centre, not its top, lands on
// the anchor.
float markerTop(const MapRect &map, const Anchor &anchor, float markerHeight)
{
    const float half = markerHeight / 2.0f;
    return wholeTwips(double(map.top) + double(map.height) * anchor.y / 100.0 - double(half));
}

namespace Navigation {

MapRect zoomIn(MapRect r)
{
    r.width = r.width + ZoomStep;
    r.height = r.height + ZoomStep;
    return r;
}

MapRect zoomOut(MapRect r)
{
    // Both sides must exceed 9000 twips; a rectangle 9500 by 8800 is refused and keeps both sides.
    if (r.width > SmallestSide && r.height > SmallestSide) {
        r.width = r.width - ZoomStep;
        r.height = r.height - ZoomStep;
    }
    return r;
}

MapRect moveDown(MapRect r)
{
    // Adding to top moves the map down the client area; no move is bounded.
    r.top = r.top + MoveStep;
    return r;
}

MapRect moveUp(MapRect r)
{
    r.top = r.top - MoveStep;
    return r;
}

MapRect moveLeft(MapRect r)
{
    r.left = r.left - MoveStep;
    return r;
}

MapRect moveRight(MapRect r)
{
    r.left = r.left + MoveStep;
    return r;
}

// An area 15000 by 9000 with a map 10000 by 6000 gives left 2500 and top 1500.
MapRect centred(MapRect r, double areaWidth, double areaHeight)
{
    r.left = float(areaWidth / 2.0 - double(r.width) / 2.0);
    r.top = float(areaHeight / 2.0 - double(r.height) / 2.0);
    return r;
}

MapRect fitted(double areaWidth, double areaHeight)
{
    return MapRect {0.0f, 0.0f, float(areaWidth), float(areaHeight)};
}

namespace {
// The six navigation characters, as the digits of the numeric keypad lie.
struct CharacterRule {
    char16_t character;
    Rule rule;
};
// The keypad digits follow their arrows: 2 below 5, 8 above it, 4 to its left and 6 to its right.
constexpr CharacterRule CharacterRules[] = {
    {u'+', zoomIn},
    {u'-', zoomOut},
    {u'2', moveDown},
    {u'4', moveLeft},
    {u'6', moveRight},
    {u'8', moveUp},
};
} // namespace

// Compares the UTF-16 code unit with each entry and returns nullptr when none matches, so callers
// must test the result.
Rule ruleFor(QChar c)
{
    for (const CharacterRule &entry : CharacterRules) {
        if (entry.character == c.unicode())
            return entry.rule;
    }
    return nullptr;
}

} // namespace Navigation

} // namespace Veltrana
