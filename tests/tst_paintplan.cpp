// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

#include "map/render/paintplan.h"

#include <QTest>

using namespace Veltrana;
using PaintPlan::Way;

Q_DECLARE_METATYPE(Veltrana::PaintPlan::Way)

namespace {

// The facts a row names, by letter: s sparse, c cached, e cache empty,
// n cache near, w slow to draw, a ahead for this size, o ahead for another.
PaintPlan::Facts factsFrom(const QString &letters)
{
    // Each flag is true only if its letter appears somewhere in the text. Order, repeats and
    // unknown letters make no difference, and an empty text leaves all seven flags false.
    PaintPlan::Facts facts;
    facts.sparse = letters.contains(QLatin1Char('s'));
    facts.cached = letters.contains(QLatin1Char('c'));
    facts.cacheEmpty = letters.contains(QLatin1Char('e'));
    facts.cacheNear = letters.contains(QLatin1Char('n'));
    facts.slowToDraw = letters.contains(QLatin1Char('w'));
    facts.aheadForSize = letters.contains(QLatin1Char('a'));
    facts.aheadForOtherSize = letters.contains(QLatin1Char('o'));
    return facts;
}

} // namespace

class PaintPlanTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void eachPaintTakesTheWayItsFactsCallFor_data();
    void eachPaintTakesTheWayItsFactsCallFor();
};

void PaintPlanTest::eachPaintTakesTheWayItsFactsCallFor_data()
{
    // One row per paint: the letters of its facts, then the plan that PaintPlan::choose must
    // return for them.
    QTest::addColumn<QString>("facts");
    QTest::addColumn<Way>("way");
    QTest::addColumn<Way>("fallback");
    QTest::addColumn<bool>("giveUpAhead");
    QTest::addColumn<bool>("drawAheadAfterFrame");

    // Sparse takes priority: the row also sets cached, ahead-for-size and slow, and the way is
    // still Straight.
    QTest::newRow("sparse outlines are drawn straight, whatever is cached")
        << "scaw" << Way::Straight << Way::NewSize << false << false;
    QTest::newRow("a cached size is copied")
        << "c" << Way::CachedTiles << Way::NewSize << false << false;
    // Cached together with drawing ahead for another size: the cached tiles are copied, and only
    // this case gives up the drawing ahead.
    QTest::newRow("a zoom step taken back gives up the drawing ahead of the size left")
        << "co" << Way::CachedTiles << Way::NewSize << true << false;
    QTest::newRow("with nothing to stand in, the drawing ahead is awaited")
        << "ea" << Way::AwaitAhead << Way::NewSize << false << false;
    // Near and slow with nothing drawn ahead: the way is StandIn, and drawing the new size ahead
    // is put off until after the frame.
    QTest::newRow("a zoom step stands in and draws the new size ahead after the frame")
        << "nw" << Way::StandIn << Way::NewSize << false << true;
    QTest::newRow("a stand-in waits for the drawing ahead of its own size")
        << "nwa" << Way::StandIn << Way::AwaitAhead << false << false;
    // It is never given up: its end brings the repaint that starts the next.
    QTest::newRow("a stand-in lets the drawing ahead of another size end first")
        << "nwo" << Way::StandIn << Way::NewSize << false << false;
    // Near but not slow ('w' absent): the size is drawn directly instead of standing in.
    QTest::newRow("a size quick to draw is drawn at once rather than stand in")
        << "n" << Way::NewSize << Way::NewSize << false << false;
    QTest::newRow("a size quick to draw joins its drawing ahead")
        << "na" << Way::AwaitAhead << Way::NewSize << false << false;
    QTest::newRow("a jump far from the cached size is drawn at once")
        << "wo" << Way::NewSize << Way::NewSize << false << false;
    // 'e' alone, with nothing ahead for this size, falls through to drawing the new size.
    QTest::newRow("the first paint draws its size at once")
        << "e" << Way::NewSize << Way::NewSize << false << false;
}

void PaintPlanTest::eachPaintTakesTheWayItsFactsCallFor()
{
    QFETCH(QString, facts);
    QFETCH(Way, way);
    QFETCH(Way, fallback);
    QFETCH(bool, giveUpAhead);
    QFETCH(bool, drawAheadAfterFrame);
    // choose depends only on the facts, so each row builds its Facts freshly from the letters.
    const PaintPlan::Plan plan = PaintPlan::choose(factsFrom(facts));
    QCOMPARE(plan.way, way);
    // The fallback column is only compared when the way is StandIn. The other rows' fallback
    // values are never checked.
    if (way == Way::StandIn)
        QCOMPARE(plan.fallback, fallback);
    QCOMPARE(plan.giveUpAhead, giveUpAhead);
    QCOMPARE(plan.drawAheadAfterFrame, drawAheadAfterFrame);
}

// Runs with a QCoreApplication only, since choosing a plan needs no widgets.
QTEST_GUILESS_MAIN(PaintPlanTest)
#include "tst_paintplan.moc"
