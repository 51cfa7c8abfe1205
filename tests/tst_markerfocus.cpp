// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

#include "data/statedata.h"
#include "map/model/markerfocus.h"
#include "map/model/placement.h"

#include <QTest>

#include <algorithm>
#include <cmath>
#include <deque>

using namespace Veltrana;
using Direction = MarkerFocus::Direction;

Q_DECLARE_METATYPE(Veltrana::MarkerFocus::Direction)

namespace {

// Marker indices, as the state data numbers them.
enum State {
    // Each value is a marker index from the state data, and the expected rows below are written in
    // these numbers. Only the states those rows name are listed, so the values have gaps.
    Alaska = 2,
    California = 5,
    Connecticut = 7,
    Florida = 9,
    Hawaii = 11,
    Kansas = 16,
    Maine = 19,
    Minnesota = 23,
    Missouri = 25,
    Montana = 26,
    Nebraska = 27,
    NewJersey = 30,
    NorthDakota = 34,
    Oklahoma = 36,
    Oregon = 37,
    RhodeIsland = 39,
    SouthDakota = 41,
    Texas = 43,
    Washington = 47,
};

// Sets every marker from 1 to StateCount, as at the start of a round. Bit 0 stays clear, because 0
// stands for "no marker" in these tests: next and neighbour return it when there is nothing to go
// to.
FocusableMarkers all()
{
    FocusableMarkers set;
    for (int i = 1; i <= StateCount; ++i)
        set.set(size_t(i));
    return set;
}

// Sets only the listed markers, as if the rest were already answered. Naming a marker twice sets
// the same bit, so it has no extra effect.
FocusableMarkers only(std::initializer_list<int> markers)
{
    FocusableMarkers set;
    for (const int i : markers)
        set.set(size_t(i));
    return set;
}

// Built on the first call and then shared by every test, so all of them check the same rules read
// from the state data.
const MarkerFocus &focus()
{
    static const MarkerFocus rules = MarkerFocus::fromStateData();
    return rules;
}

// The fewest arrow presses from every focusable marker to every other one,
// by a breadth-first walk over the four moves; -1 when one is unreachable.
int mostPressesBetweenAnyTwo(const FocusableMarkers &focusable)
{
    int most = 0;
    for (int from = 1; from <= StateCount; ++from) {
        if (!focusable.test(size_t(from)))
            continue;
        // Slot 0 is never used. A value of -1 means the marker has not been reached yet.
        std::array<int, StateCount + 1> presses;
        presses.fill(-1);
        presses.at(size_t(from)) = 0;
        std::deque<int> queue {from};
        while (!queue.empty()) {
            const int at = queue.front();
            queue.pop_front();
            for (const Direction d :
                {Direction::Left, Direction::Right, Direction::Up, Direction::Down}) {
                const int to = focus().neighbour(at, d, focusable);
                // neighbour returns 0 when nothing lies that way. A marker that already has a
                // count is not queued again, so the breadth-first order keeps the first count
                // found, which is the fewest. For example, Kansas down to Oklahoma and then on to
                // Texas gives Texas 2, unless a single press reaches it.
                if (to != 0 && presses.at(size_t(to)) < 0) {
                    presses.at(size_t(to)) = presses.at(size_t(at)) + 1;
                    queue.push_back(to);
                }
            }
        }
        for (int to = 1; to <= StateCount; ++to) {
            if (!focusable.test(size_t(to)))
                continue;
            // One unreachable pair ends the whole search with -1, so callers that check for a
            // result above 0 fail.
            if (presses.at(size_t(to)) < 0)
                return -1;
            // The starting marker's own count of 0 never raises the maximum.
            most = std::max(most, presses.at(size_t(to)));
        }
    }
    return most;
}

} // namespace

class MarkerFocusTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readingOrderGoesRowByRowWestToEast();
    void readingOrderStartsInTheNorthWestAndEndsWithHawaii();
    void tabVisitsOnlyFocusableMarkersAndWrapsRound_data();
    void tabVisitsOnlyFocusableMarkersAndWrapsRound();
    void arrowsLeadToTheNearestMarkerThatWay_data();
    void arrowsLeadToTheNearestMarkerThatWay();
    void arrowsReachEveryMarkerFromEveryMarkerInFewPresses();
    void arrowsReachEveryMarkerOfARoundHalfAnswered();
};

// Rows are bands ten units high in the anchor's y: y of 23.4 and 29.9 both give row 2, and 30
// starts row 3. Within a row, x may not decrease from one marker to the next.
void MarkerFocusTest::readingOrderGoesRowByRowWestToEast()
{
    const std::vector<int> &order = focus().readingOrder();
    // Once sorted, the order must be exactly 1 to StateCount, so no marker is missing or repeated.
    QCOMPARE(order.size(), size_t(StateCount));
    std::vector<int> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    for (int i = 1; i <= StateCount; ++i)
        QCOMPARE(sorted.at(size_t(i - 1)), i);
    for (size_t k = 1; k < order.size(); ++k) {
        const Anchor a = parseAnchor(positionText(order[k - 1]));
        const Anchor b = parseAnchor(positionText(order[k]));
        const int rowA = int(std::floor(a.y / 10));
        const int rowB = int(std::floor(b.y / 10));
        QVERIFY2(rowA < rowB || (rowA == rowB && a.x <= b.x),
            qPrintable(QStringLiteral("%1 before %2").arg(order[k - 1]).arg(order[k])));
    }
}

void MarkerFocusTest::readingOrderStartsInTheNorthWestAndEndsWithHawaii()
{
    const std::vector<int> &order = focus().readingOrder();
    const std::vector<int> first(order.begin(), order.begin() + 6);
    QCOMPARE(
        first, (std::vector<int> {Washington, Oregon, Montana, NorthDakota, Minnesota, Maine}));
    // Connecticut and New Jersey share a longitude: the northern one first.
    const auto at = [&order](int i) { return std::find(order.begin(), order.end(), i); };
    // The two must be next to each other, and Rhode Island must come straight after them.
    QVERIFY(at(Connecticut) + 1 == at(NewJersey));
    QVERIFY(at(NewJersey) + 1 == at(RhodeIsland));
    // The last three places go to Alaska, Florida and Hawaii, in that order.
    QCOMPARE(order.back(), int(Hawaii));
    QCOMPARE(order.at(order.size() - 2), int(Florida));
    QCOMPARE(order.at(order.size() - 3), int(Alaska));
}

void MarkerFocusTest::tabVisitsOnlyFocusableMarkersAndWrapsRound_data()
{
    QTest::addColumn<FocusableMarkers>("focusable");
    QTest::addColumn<int>("current");
    QTest::addColumn<bool>("forward");
    QTest::addColumn<int>("expected");

    // A current value of 0 means nothing has focus yet. Tab then starts at the first marker in
    // reading order, and Shift+Tab starts at the last.
    QTest::newRow("first Tab") << all() << 0 << true << int(Washington);
    QTest::newRow("first Shift+Tab") << all() << 0 << false << int(Hawaii);
    QTest::newRow("next in the row") << all() << int(Oregon) << true << int(Montana);
    QTest::newRow("previous in the row") << all() << int(Montana) << false << int(Oregon);
    QTest::newRow("wraps forward") << all() << int(Hawaii) << true << int(Washington);
    QTest::newRow("wraps backward") << all() << int(Washington) << false << int(Hawaii);
    QTest::newRow("skips the answered")
        << only({Washington, Maine, Texas}) << int(Washington) << true << int(Maine);
    // Montana is not focusable here, yet its place in reading order, just after Washington, still
    // decides that Texas comes next.
    QTest::newRow("from an answered marker")
        << only({Washington, Texas}) << int(Montana) << true << int(Texas);
    // When only one marker is focusable, Tab returns that same marker.
    QTest::newRow("one left stays") << only({Texas}) << int(Texas) << true << int(Texas);
    // With nothing focusable, the result is 0, not the current marker.
    QTest::newRow("none left") << FocusableMarkers() << int(Texas) << true << 0;
}

void MarkerFocusTest::tabVisitsOnlyFocusableMarkersAndWrapsRound()
{
    QFETCH(FocusableMarkers, focusable);
    QFETCH(int, current);
    QFETCH(bool, forward);
    QFETCH(int, expected);
    QCOMPARE(focus().next(current, focusable, forward), expected);
}

void MarkerFocusTest::arrowsLeadToTheNearestMarkerThatWay_data()
{
    QTest::addColumn<FocusableMarkers>("focusable");
    QTest::addColumn<int>("from");
    QTest::addColumn<Direction>("direction");
    QTest::addColumn<int>("expected");

    QTest::newRow("Kansas, up to Nebraska")
        << all() << int(Kansas) << Direction::Up << int(Nebraska);
    QTest::newRow("Kansas, down to Oklahoma")
        << all() << int(Kansas) << Direction::Down << int(Oklahoma);
    QTest::newRow("Washington, down to Oregon")
        << all() << int(Washington) << Direction::Down << int(Oregon);
    QTest::newRow("nothing west of California") << all() << int(California) << Direction::Left << 0;
    QTest::newRow("nothing north of Washington") << all() << int(Washington) << Direction::Up << 0;
    // Oklahoma, the nearest marker below, is not focusable. Missouri is focusable but is not
    // chosen. So the expected answer is Texas.
    QTest::newRow("answered markers are passed over")
        << only({Kansas, Missouri, Texas}) << int(Kansas) << Direction::Down << int(Texas);
    // Hawaii lies outside the downward cone from Maine. Because nothing lies inside the cone, the
    // arrow still moves there instead of giving 0.
    QTest::newRow("outside the cone when nothing is inside")
        << only({Maine, Hawaii}) << int(Maine) << Direction::Down << int(Hawaii);
    QTest::newRow("no focus, no move") << all() << 0 << Direction::Down << 0;
}

void MarkerFocusTest::arrowsLeadToTheNearestMarkerThatWay()
{
    QFETCH(FocusableMarkers, focusable);
    QFETCH(int, from);
    QFETCH(Direction, direction);
    QFETCH(int, expected);
    QCOMPARE(focus().neighbour(from, direction, focusable), expected);
}

void MarkerFocusTest::arrowsReachEveryMarkerFromEveryMarkerInFewPresses()
{
    const int most = mostPressesBetweenAnyTwo(all());
    qInfo("At most %d arrow presses between any two of the fifty markers", most);
    // Requiring a result above 0 also rules out -1, so every marker must be reachable from every
    // other.
    QVERIFY(most > 0);
    QVERIFY(most <= 8);
}

void MarkerFocusTest::arrowsReachEveryMarkerOfARoundHalfAnswered()
{
    // Every other marker in reading order still open, and the other half.
    for (const int parity : {0, 1}) {
        FocusableMarkers open;
        const std::vector<int> &order = focus().readingOrder();
        // The markers at even positions in reading order are open when parity is 0, and the odd
        // ones when it is 1. This models a round in which every other marker has been answered.
        for (size_t k = 0; k < order.size(); ++k)
            open.set(size_t(order[k]), int(k % 2) == parity);
        // The search runs over the open markers only, so the arrows must skip the answered ones
        // and still join every open pair.
        QVERIFY(mostPressesBetweenAnyTwo(open) > 0);
    }
}

QTEST_GUILESS_MAIN(MarkerFocusTest)
#include "tst_markerfocus.moc"
