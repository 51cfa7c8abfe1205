// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

#include "data/statedata.h"
#include "map/model/markerplaces.h"

#include <QSet>
#include <QTest>

using namespace Veltrana;

namespace {

// Marker indices, as the state data numbers them.
enum State {
    // Each value is a marker index from the state data. Only the states that the rows below need
    // are listed.
    Alaska = 2,
    California = 5,
    Florida = 9,
    Hawaii = 11,
    Idaho = 12,
    Kansas = 16,
    Maine = 19,
    Montana = 26,
    Oregon = 37,
    Texas = 43,
    Washington = 47,
    Wyoming = 50,
};

// Built on the first call and shared by every test that follows.
const MarkerPlaces &places()
{
    static const MarkerPlaces p = MarkerPlaces::fromStateData();
    return p;
}

// Field 0 of the state data, with simplified() trimming the ends and collapsing runs of inner
// whitespace.
QString stateName(int i) { return stateField(i, 0).simplified(); }

} // namespace

class MarkerPlacesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void eachMarkerIsPlacedInWordsAsTheMapShowsIt_data();
    void eachMarkerIsPlacedInWordsAsTheMapShowsIt();
    void noTwoMarkersArePlacedAlike();
    void onlyAnsweredMarkersCloseByAreNamed_data();
    void onlyAnsweredMarkersCloseByAreNamed();
};

void MarkerPlacesTest::eachMarkerIsPlacedInWordsAsTheMapShowsIt_data()
{
    QTest::addColumn<int>("marker");
    QTest::addColumn<QString>("region");
    QTest::addColumn<QString>("rowAndPlace");

    // Rows count from 1 at the top, and the place is an English ordinal counted from the west.
    QTest::newRow("Washington, the top-left corner") << int(Washington) << "far north-west"
                                                     << "row 1, 1st from the west";
    QTest::newRow("Maine, the top-right corner") << int(Maine) << "far north-east"
                                                 << "row 2, 5th from the west";
    QTest::newRow("Kansas, the middle") << int(Kansas) << "centre"
                                        << "row 5, 4th from the west";
    QTest::newRow("California, the west coast") << int(California) << "far west"
                                                << "row 5, 1st from the west";
    QTest::newRow("Texas, the south") << int(Texas) << "south"
                                      << "row 8, 1st from the west";
    QTest::newRow("Florida, the south-east") << int(Florida) << "south-east"
                                             << "row 9, 2nd from the west";
    // Alaska and Hawaii are placed by where the map draws them, in its lower-left inset, not by
    // where they are on the globe.
    QTest::newRow("Alaska, drawn in the lower left") << int(Alaska) << "lower-left inset"
                                                     << "row 9, 1st from the west";
    QTest::newRow("Hawaii, drawn in the lower left") << int(Hawaii) << "lower-left inset"
                                                     << "row 10, 1st from the west";
}

void MarkerPlacesTest::eachMarkerIsPlacedInWordsAsTheMapShowsIt()
{
    QFETCH(int, marker);
    QFETCH(QString, region);
    QFETCH(QString, rowAndPlace);
    QCOMPARE(places().region(marker), region);
    QCOMPARE(places().rowAndPlace(marker), rowAndPlace);
}

void MarkerPlacesTest::noTwoMarkersArePlacedAlike()
{
    // A QSet keeps only one copy of equal strings, so its size reaches StateCount only if every
    // description is different.
    QSet<QString> said;
    for (int i = 1; i <= StateCount; ++i)
        said.insert(places().rowAndPlace(i));
    QCOMPARE(said.size(), StateCount);
}

void MarkerPlacesTest::onlyAnsweredMarkersCloseByAreNamed_data()
{
    QTest::addColumn<int>("marker");
    QTest::addColumn<QList<int>>("answered");
    QTest::addColumn<QString>("neighbours");

    // With nothing answered, the result is an empty string.
    QTest::newRow("nothing answered yet") << int(Washington) << QList<int>() << "";
    QTest::newRow("one answered to the east")
        << int(Washington) << QList<int> {Montana} << "Montana to the east";
    // Montana is answered too, but only the nearest two are named, nearest first, so Montana is
    // left out.
    QTest::newRow("the nearest two, nearest first")
        << int(Washington) << QList<int> {Montana, Oregon, Idaho}
        << "Oregon to the south-west, Idaho to the south-east";
    // Markers that are answered but far away are not named, which leaves the string empty.
    QTest::newRow("answered but far away") << int(Maine) << QList<int> {Washington, Texas} << "";
    QTest::newRow("Wyoming between its answered neighbours") << int(
        Wyoming) << QList<int> {Montana, Idaho} << "Montana to the north, Idaho to the north-west";
}

void MarkerPlacesTest::onlyAnsweredMarkersCloseByAreNamed()
{
    QFETCH(int, marker);
    QFETCH(QList<int>, answered);
    QFETCH(QString, neighbours);
    // Unanswered markers get an empty name. The expected strings show that such markers are left
    // out of the sentence.
    const auto nameOf = [&answered](
                            int j) { return answered.contains(j) ? stateName(j) : QString(); };
    QCOMPARE(places().answeredNeighbours(marker, nameOf), neighbours);
}

QTEST_GUILESS_MAIN(MarkerPlacesTest)
#include "tst_markerplaces.moc"
