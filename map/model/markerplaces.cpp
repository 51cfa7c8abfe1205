// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

#include "map/model/markerplaces.h"

#include "map/model/markerfocus.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>
#include <vector>

namespace Veltrana {

namespace {
// Rows are counted as the focus order counts them.
constexpr double RowDepth = MarkerFocus::RowDepth;
// Answered markers further than this (picture pixels) are not close by: a
// state or two away on the mainland.
constexpr double NeighbourReach = 700;
constexpr int MostNeighbours = 2;

// Numbers whose last two digits are 11, 12 or 13 keep "th"; the rest take their last digit's
// suffix: 2 gives "2nd", 12 gives "12th", 22 gives "22nd".
QString ordinal(int n)
{
    const int lastTwo = n % 100;
    const char *suffix = "th";
    if (lastTwo < 11 || lastTwo > 13) {
        if (n % 10 == 1)
            suffix = "st";
        else if (n % 10 == 2)
            suffix = "nd";
        else if (n % 10 == 3)
            suffix = "rd";
    }
    return QString::number(n) + QLatin1String(suffix);
}

// The compass point from one place to another, y growing southwards.
QString compassPoint(double dx, double dy)
{
    static const char *const points[] = {
        "east", "north-east", "north", "north-west", "west", "south-west", "south", "south-east"};
    // Turns run counterclockwise from east because dy is negated so that north is up. Each of the
    // eight sectors spans 45 degrees centred on its point; adding 8 before the modulo maps
    // negative turns: due west, turns -0.5, gives -4 + 8 = 4, "west", and due north, turns 0.25,
    // gives 10 % 8 = 2, "north".
    const double turns = std::atan2(-dy, dx) / (2 * M_PI); // -1/2 to 1/2, 0 east
    const int sector = int(std::lround(turns * 8 + 8)) % 8;
    return QLatin1String(points[sector]);
}
} // namespace

// Sorting the same row, x, y, index tuple as the focus order gives each marker its row and place
// in reading order; both are counted from 1, so an anchor with y 25, whose floored row is 2, is
// told as row 3.
MarkerPlaces::MarkerPlaces(const std::array<Anchor, StateCount + 1> &anchors)
    : m_anchors(anchors)
{
    std::vector<std::tuple<int, double, double, int>> order; // row, x, y, index
    for (int i = 1; i <= StateCount; ++i) {
        const Anchor &a = anchors.at(std::size_t(i));
        m_points.at(std::size_t(i)) = {a.x * PictureWidth / 100.0, a.y * PictureHeight / 100.0};
        order.emplace_back(int(std::floor(a.y / RowDepth)), a.x, a.y, i);
    }
    std::sort(order.begin(), order.end());
    int place = 0;
    for (std::size_t k = 0; k < order.size(); ++k) {
        const auto [row, x, y, i] = order[k];
        // Place restarts at 1 whenever this entry's row differs from the previous one's.
        place = k > 0 && std::get<0>(order[k - 1]) == row ? place + 1 : 1;
        m_row.at(std::size_t(i)) = row + 1;
        m_place.at(std::size_t(i)) = place;
    }
}

MarkerPlaces MarkerPlaces::fromStateData()
{
    std::array<Anchor, StateCount + 1> anchors {};
    for (int i = 1; i <= StateCount; ++i)
        anchors.at(std::size_t(i)) = parseAnchor(positionText(i));
    return MarkerPlaces(anchors);
}

QString MarkerPlaces::region(int i) const
{
    const Anchor &a = m_anchors.at(std::size_t(i));
    // Alaska and Hawaii are drawn in the lower left, below the mainland's
    // south-west.
    if (a.y >= 80 && a.x < 40)
        return QStringLiteral("lower-left inset");
    static const char *const regions[3][5] = {
        {"far north-west", "north-west", "north", "north-east", "far north-east"},
        {"far west", "west", "centre", "east", "far east"},
        {"far south-west", "south-west", "south", "south-east", "far south-east"},
    };
    // Anchor (67, 68) lies in band 2 and column floor(3.35) = 3, "south-east"; the clamp keeps x
    // of 100 or more in the last column and negative x in the first.
    const int band = a.y < 35 ? 0 : a.y < 60 ? 1 : 2;
    const int column = std::clamp(int(std::floor(a.x / 20)), 0, 4);
    return QLatin1String(regions[band][column]);
}

QString MarkerPlaces::rowAndPlace(int i) const
{
    return QStringLiteral("row %1, %2 from the west")
        .arg(m_row.at(std::size_t(i)))
        .arg(ordinal(m_place.at(std::size_t(i))));
}

// Open markers, whose name is empty, are skipped, so only answered ones can be named. Distances
// are in picture pixels; sorting the pairs orders them by distance, then by lower index. At most
// two are joined, and with none within reach the result is an empty string.
QString MarkerPlaces::answeredNeighbours(int i, const std::function<QString(int)> &nameOf) const
{
    const Point from = m_points.at(std::size_t(i));
    std::vector<std::pair<double, int>> near; // distance, index
    for (int j = 1; j <= StateCount; ++j) {
        if (j == i || nameOf(j).isEmpty())
            continue;
        const Point to = m_points.at(std::size_t(j));
        const double distance = std::hypot(to.x - from.x, to.y - from.y);
        if (distance <= NeighbourReach)
            near.emplace_back(distance, j);
    }
    std::sort(near.begin(), near.end());
    QStringList said;
    for (std::size_t k = 0; k < near.size() && int(k) < MostNeighbours; ++k) {
        const int j = near[k].second;
        const Point to = m_points.at(std::size_t(j));
        said << QStringLiteral("%1 to the %2")
                    .arg(nameOf(j), compassPoint(to.x - from.x, to.y - from.y));
    }
    return said.join(QStringLiteral(", "));
}

} // namespace Veltrana
