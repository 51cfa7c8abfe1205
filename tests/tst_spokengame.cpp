// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

#include "app/announcer.h"
#include "app/gamewindow.h"
#include "data/statedata.h"
#include "map/view/mapaccessible.h"
#include "map/view/mapview.h"
#include "tests/support/testgame.h"
#include "tests/support/testsupport.h"

#include <QAccessible>
#include <QAction>
#include <QRegularExpression>
#include <QTest>

using namespace Veltrana;

Q_DECLARE_METATYPE(Veltrana::Mode)

// What a screen reader's user is told of the game, and what assistive
// technology reads of the markers.

namespace {

// Marker indices as the tests use them, counted from 1 like the loops that run up to StateCount.
enum State { Alabama = 1, Idaho = 12, Montana = 26, Oregon = 37, Washington = 47, Wyoming = 50 };

// Gives the name of the window action that switches to a mode; States leaves the switch and takes
// the final return, as would any value not listed.
const char *modeCommand(Mode mode)
{
    switch (mode) {
    case Mode::Capitals:
        return "Capitals";
    case Mode::BiggestCity:
        return "Biggest";
    case Mode::States:
        break;
    }
    return "States";
}

// Puts text into the form the announcer's message is compared in: carriage returns become spaces,
// then simplified() trims the ends and collapses each run of whitespace, so "a\r\n b" becomes "a
// b".
QString spoken(const QString &text)
{
    QString words = text;
    words.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return words.simplified();
}

struct Game : TestSupport::TestGame {
    // Triggers the named window action, as a menu item or shortcut would.
    void command(const char *name) const { window.action(QString::fromLatin1(name))->trigger(); }
    void doubleClick(int i) const
    {
        // Double-clicks the centre of marker i's box, in the map widget's own coordinates.
        QTest::mouseDClick(map(), Qt::LeftButton, {}, map()->markerBox(i).center().toPoint());
    }
    // What the game told last, once the command is done.
    QString told() const
    {
        // The short wait spins the event loop, so whatever the command posted is delivered before
        // the announcer's message is read.
        QTest::qWait(1);
        return window.findChild<Announcer *>()->message();
    }
    // Asks marker i's question next and answers it.
    void answer(int i)
    {
        const QStringList &questions = window.round().questions();
        const QString question = window.quiz().modeField(i);
        // r is set to the middle of the question's share of the range from 0 to 1: the question at
        // index 3 of 50 gives 3.5 / 50 = 0.07.
        r = (double(questions.indexOf(question)) + 0.5) / double(questions.size());
        // The space is typed only while another question is shown; the skip check in the first
        // test shows that a space changes the caption.
        if (window.caption() != question)
            TestSupport::typeKey(map(), QStringLiteral(" "));
        doubleClick(i);
    }
    QString reading(int i) const
    {
        // Joins the accessible name and description with " | ", the form in which the expected
        // readings in markersReadWhereTheyLie_data are written.
        return MapAccessible::markerName(*map(), i) + QStringLiteral(" | ")
            + MapAccessible::markerDescription(*map(), i);
    }
};

} // namespace

class SpokenGameTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void theQuestionAndEveryVerdictAreTold();
    void aRightAnswerIsToldWithTheMarkersNewName_data();
    void aRightAnswerIsToldWithTheMarkersNewName();
    void markersReadWhereTheyLie_data();
    void markersReadWhereTheyLie();
    void noReadingAndNoChildOrderGivesAnAnswerAway_data();
    void noReadingAndNoChildOrderGivesAnAnswerAway();
};

void SpokenGameTest::theQuestionAndEveryVerdictAreTold()
{
    Game game;
    game.command("Start");
    const QString first = spoken(game.window.caption());
    QCOMPARE(game.told(), QStringLiteral("Find %1.").arg(first));
    // A miss, and the question again.
    const int right = game.answerMarker();
    // Wyoming, or Idaho when Wyoming is the answer, so the double-click misses.
    game.doubleClick(right == Wyoming ? Idaho : Wyoming);
    QCOMPARE(game.told(), QStringLiteral("Not %1. Find %1.").arg(first));
    // A skip.
    game.r = 0.99;
    TestSupport::typeKey(game.map(), QStringLiteral(" "));
    // The space has skipped; the check below requires the caption to have moved off the first
    // question before the announcement is compared.
    const QString skipped = spoken(game.window.caption());
    QVERIFY(skipped != first);
    QCOMPARE(game.told(), QStringLiteral("Find %1.").arg(skipped));
    // A mode command puts the name in the title; a map command brings the
    // question back, and says it.
    game.command("Capitals");
    QCOMPARE(game.told(), QStringLiteral("Capitals."));
    TestSupport::typeKey(game.map(), QStringLiteral("6"));
    QCOMPARE(game.told(), QStringLiteral("Find %1.").arg(skipped));
    // A map command with the question already in the title says nothing.
    game.window.findChild<Announcer *>()->announce(QStringLiteral("-"));
    game.window.findChild<Announcer *>()->flush();
    TestSupport::typeKey(game.map(), QStringLiteral("4"));
    QCOMPARE(game.told(), QStringLiteral("-"));

    // The last answer, Wyoming's capital in record order, is told alone,
    // before the statistics page is read.
    game.r = 0;
    // With r at 0 and a new round, the loop answers StateCount - 1 markers and drains told() after
    // each, so only the final answer's announcement is left to compare.
    game.command("Start");
    for (int n = 1; n < StateCount; ++n) {
        game.doubleClick(game.answerMarker());
        game.told();
    }
    game.doubleClick(game.answerMarker());
    QCOMPARE(game.told(), QStringLiteral("Cheyenne, Wyoming."));
    QVERIFY(!game.map()->isPictureVisible());
}

void SpokenGameTest::aRightAnswerIsToldWithTheMarkersNewName_data()
{
    QTest::addColumn<Mode>("mode");
    QTest::addColumn<QString>("told");
    // Each row is the right answer on Alabama, named in the mode's terms, followed by the next
    // question.
    QTest::newRow("States") << Mode::States << "Alabama. Find Alaska.";
    QTest::newRow("Capitals") << Mode::Capitals << "Montgomery, Alabama. Find Juneau.";
    QTest::newRow("Biggest City") << Mode::BiggestCity << "Birmingham, Alabama. Find Anchorage.";
}

void SpokenGameTest::aRightAnswerIsToldWithTheMarkersNewName()
{
    QFETCH(Mode, mode);
    QFETCH(QString, told);
    Game game;
    game.command(modeCommand(mode));
    // Each told() here drains the announcement of the mode change and of the round's first
    // question, so the comparison sees only the answer's.
    game.told();
    game.command("Start");
    game.told();
    game.doubleClick(Alabama);
    QCOMPARE(game.told(), told);
}

void SpokenGameTest::markersReadWhereTheyLie_data()
{
    QTest::addColumn<Mode>("mode");
    QTest::addColumn<bool>("round");
    QTest::addColumn<QList<int>>("answered");
    QTest::addColumn<int>("marker");
    QTest::addColumn<QString>("reading");

    // The count at the end falls by one per hit: 50 left with none answered, 49 after one, 48
    // after two.
    QTest::newRow("an open marker, nothing answered")
        << Mode::States << true << QList<int>() << int(Washington)
        << "Unanswered marker, far north-west | row 1, 1st from the west; 50 left";
    QTest::newRow("an open marker beside an answered one")
        << Mode::States << true << QList<int> {Montana} << int(Washington)
        << "Unanswered marker, far north-west | Montana to the east; row 1, 1st from the west; "
           "49 left";
    QTest::newRow("an open marker between answered capitals")
        << Mode::Capitals << true << QList<int> {Montana, Idaho} << int(Wyoming)
        << "Unanswered marker, north-west | Helena to the north, Boise to the north-west; row "
           "4, 2nd from the west; 48 left";
    // An answered marker reads its name and its position only.
    QTest::newRow("an answered marker")
        << Mode::States << true << QList<int> {Oregon} << int(Oregon) << "Oregon | far north-west";
    QTest::newRow("a state on the study map") << Mode::States << false << QList<int>()
                                              << int(Washington) << "Washington | far north-west";
    QTest::newRow("a capital on the study map, with its state")
        << Mode::Capitals << false << QList<int>() << int(Washington)
        << "Olympia, Washington | far north-west";
    QTest::newRow("a city on the study map, with its state")
        << Mode::BiggestCity << false << QList<int>() << int(Alabama)
        << "Birmingham, Alabama | south-east";
}

void SpokenGameTest::markersReadWhereTheyLie()
{
    QFETCH(Mode, mode);
    QFETCH(bool, round);
    QFETCH(QList<int>, answered);
    QFETCH(int, marker);
    QFETCH(QString, reading);
    Game game;
    game.command(modeCommand(mode));
    // Without Start the markers are read as on the study map, where every row expects names.
    if (round)
        game.command("Start");
    for (const int i : answered)
        game.answer(i);
    // Every answer must have been a hit, so the reading reflects exactly the listed markers.
    QCOMPARE(game.window.round().hitCount(), int(answered.size()));
    QCOMPARE(game.reading(marker), reading);
}

void SpokenGameTest::noReadingAndNoChildOrderGivesAnAnswerAway_data()
{
    QTest::addColumn<Mode>("mode");
    QTest::newRow("States") << Mode::States;
    QTest::newRow("Capitals") << Mode::Capitals;
    QTest::newRow("Biggest City") << Mode::BiggestCity;
}

void SpokenGameTest::noReadingAndNoChildOrderGivesAnAnswerAway()
{
    QFETCH(Mode, mode);
    Game game;
    game.command(modeCommand(mode));
    game.command("Start");
    // Twelve right answers leave the rest open, and the set of readings at the end must hold
    // StateCount - 12 of them.
    for (int n = 0; n < 12; ++n)
        game.doubleClick(game.answerMarker());
    const MapView &map = *game.map();
    // No open marker's answer, in any of the record's fields, is a word of
    // any marker's reading.
    QSet<QString> readings;
    for (int i = 1; i <= StateCount; ++i) {
        const QString reading = game.reading(i);
        // Only open markers' readings go into the set; with StateCount - 12 open markers, its size
        // reaches that count only if no two of them read alike.
        if (map.isOnQuestionLayer(i))
            readings.insert(reading);
        // Every reading, answered or open, is checked against every open marker's fields.
        for (int j = 1; j <= StateCount; ++j) {
            if (!map.isOnQuestionLayer(j))
                continue;
            for (int k = 0; k < 3; ++k) {
                // Each field is escaped so characters such as a period match literally, and
                // wrapped in \b so a name counts only as a whole word, not inside a longer one.
                const QRegularExpression word(
                    QStringLiteral("\\b%1\\b")
                        .arg(QRegularExpression::escape(spoken(stateField(j, k)))));
                QVERIFY2(!word.match(reading).hasMatch(),
                    qPrintable(QStringLiteral("%1 tells %2").arg(reading, stateField(j, k))));
            }
        }
    }
    QCOMPARE(int(readings.size()), StateCount - 12);
    // The children come in reading order, whatever the answers.
    QAccessibleInterface *pane = QAccessible::queryAccessibleInterface(game.map());
    QVERIFY(pane);
    QCOMPARE(pane->childCount(), StateCount);
    // Child k must sit over the marker at position k of the reading order; the box is rounded
    // outward to whole pixels by toAlignedRect, and its top-left is moved to screen coordinates
    // with the size kept.
    const std::vector<int> &order = map.focusRules().readingOrder();
    for (int k = 0; k < StateCount; ++k) {
        QAccessibleInterface *child = pane->child(k);
        // indexOfChild must give back k for the k-th child.
        QCOMPARE(pane->indexOfChild(child), k);
        const QRect box = map.markerBox(order.at(std::size_t(k))).toAlignedRect();
        QCOMPARE(child->rect(), QRect(game.map()->mapToGlobal(box.topLeft()), box.size()));
    }
}

QTEST_MAIN(SpokenGameTest)
#include "tst_spokengame.moc"
