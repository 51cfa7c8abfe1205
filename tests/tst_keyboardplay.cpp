// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

#include "app/gamewindow.h"
#include "map/view/mapview.h"
#include "tests/support/testgame.h"
#include "tests/support/testsupport.h"

#include <QAction>
#include <QApplication>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTest>

#include <deque>
#include <memory>
#include <set>

using namespace Veltrana;

// Playing from the keyboard: the menu bar by F10 or a lone Alt, the focus
// ring over the markers, its moves and Enter answering.

namespace {

// Marker numbers of these states; Hawaii's must be the last in the reading order, since Backtab
// from the first marker lands on it.
enum State { Washington = 47, Oregon = 37, Montana = 26, Maine = 19, Hawaii = 11 };

struct Game : TestSupport::TestGame {
    // With the window active, QApplication::focusWidget() reports the focus inside it, which
    // keyTarget relies on.
    Game() { QApplication::setActiveWindow(&window); }

    // Where key events go: the focus widget, as the platform sends them.
    QWidget *keyTarget() const
    {
        QWidget *focus = QApplication::focusWidget();
        // Falls back to the map when nothing has the focus or the focus is in another window, as
        // happens when a test holds two games and the second one was made active last.
        return focus && focus->window() == &window ? focus : map();
    }
    void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const
    {
        // A full click, press and release, as the player's key would give.
        QTest::keyClick(keyTarget(), k, modifiers);
    }
    // Unlike key(), this always goes to the map and sends a press only.
    void type(const QString &text) const { TestSupport::typeKey(map(), text); }
    void start() const { window.action(QStringLiteral("Start"))->trigger(); }

    // Presses Tab until marker i has the focus; false when it never comes.
    bool tabTo(int i) const
    {
        // StateCount + 1 presses cover a whole cycle of the ring, so a marker that Tab skips, such
        // as an answered one, ends the loop and yields false.
        for (int n = 0; n <= StateCount && window.focusedMarker() != i; ++n)
            key(Qt::Key_Tab);
        return window.focusedMarker() == i;
    }
    QMenuBar *menuBar() const { return window.menuBar(); }
    bool inMenuBar() const
    {
        // Entering the bar both gives it the focus and highlights Start; either alone does not
        // count.
        return QApplication::focusWidget() == menuBar()
            && menuBar()->activeAction() == window.action(QStringLiteral("Start"));
    }
};

// What a player can tell of a game after an answer.
struct Outcome {
    int hits, misses, questions;
    QString caption, markerCaption;
    double markerSize;
    bool pulsing;
    // markerSize is compared exactly; both games must compute the same font size.
    bool operator==(const Outcome &o) const
    {
        return hits == o.hits && misses == o.misses && questions == o.questions
            && caption == o.caption && markerCaption == o.markerCaption
            && markerSize == o.markerSize && pulsing == o.pulsing;
    }
};

Outcome outcome(const Game &game, int i)
{
    // Scores come from the round, caption, size and pulse from marker i, so two games compare
    // alike only if the answer left the same traces everywhere.
    const QuestionRound &round = game.window.round();
    const Marker &m = game.map()->marker(i);
    return {round.hitCount(), round.missCount(), round.count(), game.window.caption(), m.caption,
        m.fontSize, game.map()->pulsingMarker() == i};
}

} // namespace

class KeyboardPlayTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void f10AndALoneAltEnterTheMenuBar_data();
    void f10AndALoneAltEnterTheMenuBar();
    void tabFollowsTheReadingOrderBothWays();
    void tabDuringARoundSkipsAnsweredMarkers();
    void arrowsReachEveryMarkerFromEveryMarker();
    void enterWithoutFocusDoesNothingAndEscapeGivesTheArrowsBackToTheMap();
    void enterOnAFocusedMarkerScoresExactlyAsADoubleClick_data();
    void enterOnAFocusedMarkerScoresExactlyAsADoubleClick();
    void aHeldEnterAnswersOnceWhateverItsRepeats_data();
    void aHeldEnterAnswersOnceWhateverItsRepeats();
    void theMapMovesTheLeastToShowAFocusedMarkerOutsideTheWindow();
    void theRingFollowsItsMarkerThroughAZoomAndLeavesWithTheMap();
};

void KeyboardPlayTest::f10AndALoneAltEnterTheMenuBar_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<bool>("entered");
    QTest::newRow("F10") << "F10" << true;
    QTest::newRow("Alt alone") << "Alt" << true;
    // Alt pressed together with another key must not open the bar on its release.
    QTest::newRow("Alt with a letter") << "Alt+x" << false;
    QTest::newRow("Alt with a digit") << "Alt+6" << false;
}

void KeyboardPlayTest::f10AndALoneAltEnterTheMenuBar()
{
    QFETCH(QString, keys);
    QFETCH(bool, entered);
    Game game;
    QWidget *target = game.keyTarget();
    if (keys == QLatin1String("F10")) {
        game.key(Qt::Key_F10);
    } else {
        // The press carries AltModifier, as the platform reports Alt itself being held.
        QTest::keyPress(target, Qt::Key_Alt, Qt::AltModifier);
        // "Alt" has three characters, "Alt+x" five: only the longer ones add the last character as
        // a click with Alt held.
        if (keys.size() > 3) {
            const char c = keys.back().toLatin1();
            QTest::keyClick(target, c, Qt::AltModifier);
        }
        QTest::keyRelease(target, Qt::Key_Alt);
    }
    QCOMPARE(game.inMenuBar(), entered);
    if (!entered) {
        // The map and the study page are as they were.
        QCOMPARE(game.window.caption(), GameWindow::productName());
        QCOMPARE(game.window.focusedMarker(), 0);
        return;
    }
    // Escape leaves the bar; entered again, Return chooses Start.
    game.key(Qt::Key_Escape);
    QVERIFY(!game.menuBar()->activeAction());
    QCOMPARE(game.window.caption(), GameWindow::productName());
    // The keys are the game's again.
    const MapRect rect = game.map()->mapRect();
    game.key(Qt::Key_Right);
    // With no marker focused, an arrow moves the map itself by 1000 map units.
    QCOMPARE(game.map()->mapRect().left, rect.left + 1000);
    game.key(Qt::Key_F10);
    QVERIFY(game.inMenuBar());
    // Return on the highlighted Start begins a round of all StateCount questions, with every
    // marker showing "?".
    game.key(Qt::Key_Return);
    QCOMPARE(game.window.round().count(), StateCount);
    QCOMPARE(game.map()->marker(1).caption, QStringLiteral("?"));
    QVERIFY(!game.menuBar()->activeAction());
    // The arrows go along the bar and into the Game menu.
    game.key(Qt::Key_F10);
    game.key(Qt::Key_Right);
    // Right moves from Start to the next entry of the bar, whose menu is named Game.
    QCOMPARE(game.menuBar()->activeAction()->menu()->objectName(), QStringLiteral("Game"));
}

void KeyboardPlayTest::tabFollowsTheReadingOrderBothWays()
{
    Game game;
    QCOMPARE(game.window.focusedMarker(), 0);
    const std::vector<int> order = MarkerFocus::fromStateData().readingOrder();
    for (const int i : order) {
        // Starting with no focus, each Tab goes to the next marker in the reading order from the
        // state data.
        game.key(Qt::Key_Tab);
        QCOMPARE(game.window.focusedMarker(), i);
    }
    game.key(Qt::Key_Tab);
    // After the last marker Tab wraps to the first; Backtab from there wraps back to the last,
    // Hawaii, then to the one before it.
    QCOMPARE(game.window.focusedMarker(), order.front());
    game.key(Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(game.window.focusedMarker(), int(Hawaii));
    game.key(Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(game.window.focusedMarker(), order.at(order.size() - 2));
    // No marker takes the focus on a text page, and showing one drops it.
    game.window.action(QStringLiteral("Help"))->trigger();
    QCOMPARE(game.window.focusedMarker(), 0);
    game.key(Qt::Key_Tab);
    QCOMPARE(game.window.focusedMarker(), 0);
}

void KeyboardPlayTest::tabDuringARoundSkipsAnsweredMarkers()
{
    Game game;
    game.start();
    std::set<int> answered;
    for (int n = 0; n < 5; ++n) {
        // The right answer changes after each question, so it is looked up afresh; clearing the
        // focus makes tabTo start the ring from its beginning.
        const int i = game.answerMarker();
        game.map()->setFocusedMarker(0);
        QVERIFY(game.tabTo(i));
        game.key(Qt::Key_Return);
        answered.insert(i);
    }
    QCOMPARE(game.window.round().hitCount(), 5);
    std::set<int> visited;
    // StateCount presses make at least one whole cycle, so the set holds every marker Tab can
    // reach: 45 after five answers.
    for (int n = 0; n < StateCount; ++n) {
        game.key(Qt::Key_Tab);
        visited.insert(game.window.focusedMarker());
    }
    QCOMPARE(int(visited.size()), StateCount - 5);
    for (const int i : answered)
        QVERIFY(!visited.count(i));
    // Arrows too pass over the answered markers.
    for (const Qt::Key k : {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down}) {
        // Six presses in each direction, checked after every one, so no arrow ever lands on an
        // answered marker.
        for (int n = 0; n < 6; ++n) {
            game.key(k);
            QVERIFY(!answered.count(game.window.focusedMarker()));
        }
    }
}

void KeyboardPlayTest::arrowsReachEveryMarkerFromEveryMarker()
{
    Game game;
    // Each marker's four moves, as the keys make them.
    std::array<std::array<int, 4>, StateCount + 1> moves {};
    const Qt::Key arrows[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down};
    for (int i = 1; i <= StateCount; ++i) {
        for (int d = 0; d < 4; ++d) {
            // The focus is set back to i before each key, so every entry is a single move from i.
            game.map()->setFocusedMarker(i);
            const MapRect before = game.map()->mapRect();
            game.key(arrows[d]);
            moves[size_t(i)][size_t(d)] = game.window.focusedMarker();
            // With a marker focused the arrows never move the map itself:
            // only to show the new marker.
            if (game.window.focusedMarker() == i)
                QVERIFY(game.map()->mapRect() == before);
        }
    }
    // A breadth-first search over the recorded moves gives the fewest presses from one marker to
    // each other; -1 marks one not reached yet. If Right leads A to B and Up leads B to C, C takes
    // 2 presses. Every marker must be reachable in at most 8.
    for (int from = 1; from <= StateCount; ++from) {
        std::array<int, StateCount + 1> presses;
        presses.fill(-1);
        presses[size_t(from)] = 0;
        std::deque<int> queue {from};
        while (!queue.empty()) {
            const int at = queue.front();
            queue.pop_front();
            for (const int to : moves[size_t(at)]) {
                if (presses[size_t(to)] < 0) {
                    presses[size_t(to)] = presses[size_t(at)] + 1;
                    queue.push_back(to);
                }
            }
        }
        for (int to = 1; to <= StateCount; ++to)
            QVERIFY2(presses[size_t(to)] >= 0 && presses[size_t(to)] <= 8,
                qPrintable(QStringLiteral("%1 to %2").arg(from).arg(to)));
    }
}

void KeyboardPlayTest::enterWithoutFocusDoesNothingAndEscapeGivesTheArrowsBackToTheMap()
{
    Game game;
    game.start();
    const QString question = game.window.caption();
    const MapRect rect = game.map()->mapRect();
    // With no marker focused, Return, keypad Enter and Escape leave question, scores, pulse and
    // map untouched; missCount is compared as int16_t to match its type.
    for (const Qt::Key k : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
        game.key(k);
        QCOMPARE(game.window.caption(), question);
        QCOMPARE(game.window.round().missCount(), std::int16_t(0));
        QCOMPARE(game.window.round().hitCount(), 0);
        QCOMPARE(game.map()->pulsingMarker(), 0);
        QVERIFY(game.map()->mapRect() == rect);
    }
    // Taking the focus shows a marker already in view, so the map does not move.
    game.key(Qt::Key_Tab);
    QVERIFY(game.window.focusedMarker() != 0);
    QVERIFY(game.map()->mapRect() == rect);
    // Escape drops the focus, and the arrows move the map again by 1000.
    game.key(Qt::Key_Escape);
    QCOMPARE(game.window.focusedMarker(), 0);
    game.key(Qt::Key_Right);
    QCOMPARE(game.map()->mapRect().left, rect.left + 1000);
    QVERIFY(game.window.round().count() == StateCount);
}

void KeyboardPlayTest::enterOnAFocusedMarkerScoresExactlyAsADoubleClick_data()
{
    QTest::addColumn<bool>("right");
    QTest::addColumn<bool>("keypad");
    QTest::newRow("right marker, Return") << true << false;
    QTest::newRow("wrong marker, Return") << false << false;
    QTest::newRow("right marker, keypad Enter") << true << true;
    QTest::newRow("wrong marker, keypad Enter") << false << true;
}

void KeyboardPlayTest::enterOnAFocusedMarkerScoresExactlyAsADoubleClick()
{
    QFETCH(bool, right);
    QFETCH(bool, keypad);
    Game clicked;
    Game keyed;
    // The same random pick makes both games ask the same question, checked just below.
    clicked.r = keyed.r = 0.37;
    clicked.start();
    keyed.start();
    QCOMPARE(keyed.window.caption(), clicked.window.caption());
    // A wrong marker is the next number after the answer, wrapping at the end: an answer of 50
    // gives 1, 12 gives 13.
    const int i = right ? clicked.answerMarker() : (clicked.answerMarker() % StateCount) + 1;
    QTest::mouseDClick(
        clicked.map(), Qt::LeftButton, {}, clicked.map()->markerBox(i).center().toPoint());
    QVERIFY(keyed.tabTo(i));
    // A keypad Enter carries KeypadModifier, as the platform sends it.
    if (keypad)
        QTest::keyClick(keyed.keyTarget(), Qt::Key_Enter, Qt::KeypadModifier);
    else
        keyed.key(Qt::Key_Return);
    // One game answered by a double-click at the marker's centre, the other by the keyboard; all a
    // player can tell must agree.
    QVERIFY(outcome(keyed, i) == outcome(clicked, i));
    QCOMPARE(keyed.window.round().hitCount(), right ? 1 : 0);
    QCOMPARE(keyed.window.round().missCount(), std::int16_t(right ? 0 : 1));
    // The focus stays on the marker, which reads as it shows.
    QCOMPARE(keyed.window.focusedMarker(), i);
}

void KeyboardPlayTest::aHeldEnterAnswersOnceWhateverItsRepeats_data()
{
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<bool>("right");
    QTest::newRow("Return held on the right marker") << Qt::Key_Return << true;
    QTest::newRow("Return held on a wrong marker") << Qt::Key_Return << false;
    QTest::newRow("the keypad's Enter held on a wrong marker") << Qt::Key_Enter << false;
}

void KeyboardPlayTest::aHeldEnterAnswersOnceWhateverItsRepeats()
{
    // A key held down sends its repeats as presses marked as repeats, as the
    // platform does; only the first press answers.
    QFETCH(Qt::Key, key);
    QFETCH(bool, right);
    Game game;
    game.start();
    const int answer = game.answerMarker();
    // The wrong marker is Washington unless Washington is the answer, then Oregon.
    const int marker = right ? answer : (answer == Washington ? Oregon : Washington);
    QVERIFY(game.tabTo(marker));
    const Qt::KeyboardModifiers modifiers =
        key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
    // "\r" is the text the platform gives both Return and Enter; the event is reused below for the
    // fresh press.
    QKeyEvent press(QEvent::KeyPress, key, modifiers, QStringLiteral("\r"));
    QApplication::sendEvent(game.keyTarget(), &press);
    const Outcome once = outcome(game, marker);
    QCOMPARE(once.hits + once.misses, 1);
    for (int n = 0; n < 23; ++n) {
        // The last argument marks the press as an autorepeat.
        QKeyEvent repeat(QEvent::KeyPress, key, modifiers, QStringLiteral("\r"), true);
        QApplication::sendEvent(game.keyTarget(), &repeat);
    }
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, QStringLiteral("\r"));
    QApplication::sendEvent(game.keyTarget(), &release);
    // After 23 repeats and the release, nothing has changed since the first press.
    QCOMPARE(outcome(game, marker), once);
    // A fresh press answers again.
    QApplication::sendEvent(game.keyTarget(), &press);
    // The second real press counts as one more answer, making two in all.
    QCOMPARE(game.window.round().hitCount() + game.window.round().missCount(), 2);
}

void KeyboardPlayTest::theMapMovesTheLeastToShowAFocusedMarkerOutsideTheWindow()
{
    Game game;
    game.start();
    const QString question = game.window.caption();
    // Ten steps to the right put the east coast outside the window.
    for (int n = 0; n < 10; ++n)
        game.type(QStringLiteral("6"));
    const QRectF view = game.map()->rect();
    // After ten steps Maine's box lies wholly or partly outside the map widget.
    QVERIFY(!view.contains(game.map()->markerBox(Maine)));
    const MapRect before = game.map()->mapRect();
    // Montana is a starting point from which Tab reaches Maine.
    game.map()->setFocusedMarker(Montana);
    QVERIFY(game.tabTo(Maine));
    const MapRect after = game.map()->mapRect();
    // Moved left only, just far enough for the ring to show at the edge.
    QCOMPARE(after.top, before.top);
    QCOMPARE(after.width, before.width);
    QVERIFY(after.left < before.left);
    const QRectF ring = game.map()->focusRingBox(Maine);
    QVERIFY(view.contains(ring));
    // The ring's right edge ends within a pixel of the view's right edge, so the map moved no
    // further than needed.
    QVERIFY2(view.right() - ring.right() < 1.0, qPrintable(QString::number(ring.right())));
    // As a map command: every marker on its anchor, the question shown.
    QVERIFY(TestSupport::everyMarkerOnItsAnchor(*game.map()));
    QCOMPARE(game.window.caption(), question);
    // A marker already in view moves nothing.
    const MapRect shown = game.map()->mapRect();
    // Left moves the focus to a marker already on screen, so the map must stay put.
    game.key(Qt::Key_Left);
    QVERIFY(game.window.focusedMarker() != Maine);
    QVERIFY(game.map()->mapRect() == shown);
}

void KeyboardPlayTest::theRingFollowsItsMarkerThroughAZoomAndLeavesWithTheMap()
{
    Game game;
    QVERIFY(game.tabTo(Oregon));
    const auto ringDrawnAround = [&game](int i) {
        const QImage shot = game.map()->grab().toImage();
        const qreal ratio = shot.devicePixelRatio();
        const QRectF box = game.map()->markerBox(i);
        // The dark line three pixels left of the box, half way down.
        const QPointF at(box.left() - 3, box.center().y());
        const QColor c = shot.pixelColor((at * ratio).toPoint());
        // A lightness below 60 counts as the ring's dark line.
        return c.lightness() < 60;
    };
    QVERIFY(ringDrawnAround(Oregon));
    const QRectF before = game.map()->markerBox(Oregon);
    for (int n = 0; n < 6; ++n)
        game.type(QStringLiteral("+"));
    QVERIFY(game.map()->markerBox(Oregon) != before);
    QVERIFY(ringDrawnAround(Oregon));
    QCOMPARE(game.window.focusedMarker(), int(Oregon));
    // The ring is gone with Escape.
    game.key(Qt::Key_Escape);
    QVERIFY(!ringDrawnAround(Oregon));
}

QTEST_MAIN(KeyboardPlayTest)
#include "tst_keyboardplay.moc"
