// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

#include "app/gamewindow.h"
#include "app/pages.h"
#include "app/textsurface.h"
#include "map/view/mapmover.h"
#include "map/view/mapview.h"
#include "quiz/statistics.h"
#include "tests/support/testgame.h"
#include "tests/support/testsupport.h"

#include <QAction>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <cmath>

using namespace Veltrana;

// Lets Mode be a column type in the data-driven round test.
Q_DECLARE_METATYPE(Veltrana::Mode)

namespace {

// The Game menu's command for the mode.
const char *modeCommand(Mode mode)
{
    // The returned names are the object names GameWindow::action looks up; any value not matched
    // by a case falls through to "States".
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

// A window with a clock and a generator the test controls.
struct Game : TestSupport::TestGame {
    // A command of the menu bar or the Game menu, by its object name.
    void command(const char *name) const { window.action(QString::fromLatin1(name))->trigger(); }

    // Picks a mode as the player does, through its Game menu command, so the menu's check marks
    // and caption change too.
    void choose(Mode mode) const { command(modeCommand(mode)); }

    void doubleClick(int i) const
    {
        // Left-button double-click at the centre of the marker's box; the button test further down
        // expects only this button to be judged.
        QTest::mouseDClick(map(), Qt::LeftButton, {}, map()->markerBox(i).center().toPoint());
    }

    // Typed while the map has the focus; keys reach the game from any child.
    void type(const QString &text, Qt::Key key = Qt::Key_unknown,
        Qt::KeyboardModifiers modifiers = Qt::NoModifier) const
    {
        // Sent to the map view, so each key goes through the same path as a player's key press.
        TestSupport::typeKey(map(), text, key, modifiers);
    }

    bool everyMarkerPlaced() const { return TestSupport::everyMarkerOnItsAnchor(*map()); }

    // A null caption skips the caption check, so QString() accepts any caption while "?" requires
    // the question mark on every marker.
    bool markersLook(const QString &caption, double size, const QColor &colour) const
    {
        for (int i = 1; i <= StateCount; ++i) {
            const Marker &m = map()->marker(i);
            // A single hidden marker, or one of the wrong size or colour, makes the whole check
            // fail.
            if (!m.visible || (!caption.isNull() && m.caption != caption) || m.fontSize != size
                || m.colour != colour)
                return false;
        }
        return true;
    }
};

} // namespace

// Drives a GameWindow through its menus, keys, mouse and wheel, and after each step checks the map
// rectangle, the markers, the caption and the round's counters.
class WindowTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void startupShowsTheStatesOnAMapFillingTheClientArea();
    void theMapIsDrawnOnceStartupHasPlacedTheMarkers();
    void menuBarHoldsTheCommandsInOrder();
    void theNavigationCharactersAndArrowKeysMoveTheMap_data();
    void theNavigationCharactersAndArrowKeysMoveTheMap();
    void navigationPutsTheQuestionBackInTheCaptionEvenWhenRefused();
    void aRoundAnsweredToTheLastQuestionEndsOnTheStatisticsPage_data();
    void aRoundAnsweredToTheLastQuestionEndsOnTheStatisticsPage();
    void aMissPulsesTheMarkerAndKeepsTheQuestion();
    void sharedNamesAreAcceptedOnlyOnTheirOwnMarkers();
    void aModeCommandDuringARoundShowsTheAnswersWhileTheRoundGoesOn();
    void lineBreaksInQuestionsShowAsBlanksInTheTitle();
    void textPagesReplaceTheMapUntilStartOrAMode();
    void commandsTypedDuringAReplacementRunInsideIt();
    void centerMapCentresInTheClientArea();
    void aWindowClosedDuringStartupStartsAfreshWhenShownAgain();
    void aBurstOfQueuedMapKeysEndsOnTheFinalRectangleWithoutNesting();
    void startupFollowsTheClientAreaUntilThePlayerActs();
    void onlyThePrimaryButtonsDoubleClickAnswers_data();
    void onlyThePrimaryButtonsDoubleClickAnswers();
    void startChosenDuringTheStartupFitAsksRealQuestions();
    void roundsAreTimedOnTheMonotonicClockUnlessAClockIsGiven();
    void aPulseEndsWhenItsMarkerChangesLook();
    void openQuestionsLieAboveAnsweredNames_data();
    void openQuestionsLieAboveAnsweredNames();
    void theWheelAndADragMoveTheMapAndLeaveTheRoundAlone();
    void aDoubleClickOnAMarkerIsJudgedAndADragFromItIsNot();
    void aWheelBurstDuringAReplacementEndsOnTheFinalRectangle();
    void closingTheWindowInTheMiddleOfADragEndsCleanly();
};

// The start-up fit puts the map rectangle at the origin with fifteen map units per client pixel,
// so a client area 900 pixels wide gives a width of 13500.
void WindowTest::startupShowsTheStatesOnAMapFillingTheClientArea()
{
    Game game;
    const QSize client = game.window.surface()->size();
    const MapRect rect = game.map()->mapRect();
    QCOMPARE(rect.left, 0.0f);
    QCOMPARE(rect.top, 0.0f);
    QCOMPARE(rect.width, client.width() * 15.0f);
    QCOMPARE(rect.height, client.height() * 15.0f);
    QVERIFY(game.map()->isPictureVisible());
    QVERIFY(game.markersLook(QString(), 16, Colours::black()));
    // Markers show their field as stored, carriage return and blanks included.
    QCOMPARE(game.map()->marker(41).caption, QStringLiteral("South\r Dakota "));
    QVERIFY(game.everyMarkerPlaced());
    QCOMPARE(game.window.caption(), QStringLiteral("Veltrana"));
    QCOMPARE(game.window.windowTitle(), QStringLiteral("Veltrana"));
    QCOMPARE(game.window.gameCaption(), QStringLiteral("Game : States"));
    QVERIFY(game.window.isModeChecked(Mode::States));
    QCOMPARE(game.window.surface()->backgroundColour(), Colours::white());
    // A two-line caption makes a box of two lines.
    QCOMPARE(game.map()->markerHeight(41), 2 * game.map()->markerHeight(1));
}

void WindowTest::theMapIsDrawnOnceStartupHasPlacedTheMarkers()
{
    // Until then the view shows its white ground only, so that its first
    // frame needs no drawing of the map and none of stale markers.
    GameWindow window(Clock([] { return 1000.0; }), RandomSource([] { return 0.0; }));
    window.resize(900, 600);
    MapView *map = window.mapView();
    // Samples every fifth pixel across and down and returns the white fraction, so 1.0 means
    // nothing but the ground was drawn.
    const auto whiteShare = [map] {
        const QImage image = map->grab().toImage();
        int white = 0, all = 0;
        for (int y = 0; y < image.height(); y += 5) {
            for (int x = 0; x < image.width(); x += 5, ++all)
                white += image.pixelColor(x, y) == Colours::white() ? 1 : 0;
        }
        return double(white) / all;
    };
    QVERIFY(map->isGroundOnly());
    QCOMPARE(whiteShare(), 1.0);

    // The spy is made before show so the signal sent at the end of the start-up fit cannot be
    // missed.
    QSignalSpy started(&window, &GameWindow::startupFinished);
    window.show();
    // The fit runs only once the window is shown, so the test waits up to five seconds for it.
    QVERIFY(started.wait(5000));
    QVERIFY(!map->isGroundOnly());
    // The states' colours cover most of the fitted map.
    QVERIFY2(whiteShare() < 0.5, qPrintable(QString::number(whiteShare())));
}

void WindowTest::menuBarHoldsTheCommandsInOrder()
{
    Game game;
    QStringList captions;
    for (QAction *a : game.window.menuBar()->actions())
        captions << a->text();
    // Six top-level entries in this order; the second one's text carries the current mode.
    QCOMPARE(captions,
        QStringList({"Start", "Game : States", "Center map", "Fit screen", "Credits", "Help"}));
    QStringList modes;
    for (const char *name : {"States", "Capitals", "Biggest"})
        modes << game.window.action(QString::fromLatin1(name))->text();
    QCOMPARE(modes, QStringList({"States", "Capitals", "Biggest City"}));
    game.window.action("Biggest")->trigger();
    QVERIFY(game.window.isModeChecked(Mode::BiggestCity));
    QVERIFY(!game.window.isModeChecked(Mode::States));
    // Triggering the checked mode a second time leaves it checked, so a mode is never turned off
    // by choosing it again.
    game.window.action("Biggest")->trigger();
    QVERIFY(game.window.isModeChecked(Mode::BiggestCity));
    QCOMPARE(game.window.gameCaption(), QStringLiteral("Game : Biggest City"));
}

void WindowTest::theNavigationCharactersAndArrowKeysMoveTheMap_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<float>("dLeft");
    QTest::addColumn<float>("dTop");
    QTest::addColumn<float>("dSize");

    // dSize is the change in width and in height alike: "+" adds 500 to each and leaves the corner
    // where it was.
    QTest::newRow("+") << "+" << int(Qt::Key_Plus) << 0 << 0.0f << 0.0f << 500.0f;
    QTest::newRow("keypad +") << "+" << int(Qt::Key_Plus) << int(Qt::KeypadModifier) << 0.0f << 0.0f
                              << 500.0f;
    QTest::newRow("-") << "-" << int(Qt::Key_Minus) << 0 << 0.0f << 0.0f << -500.0f;
    // Digit keys move like keypad arrows: "2" moves the top down 1000 units, "8" up, "4" left and
    // "6" right.
    QTest::newRow("2") << "2" << int(Qt::Key_2) << 0 << 0.0f << 1000.0f << 0.0f;
    QTest::newRow("keypad 8") << "8" << int(Qt::Key_8) << int(Qt::KeypadModifier) << 0.0f
                              << -1000.0f << 0.0f;
    QTest::newRow("4") << "4" << int(Qt::Key_4) << 0 << -1000.0f << 0.0f << 0.0f;
    QTest::newRow("6") << "6" << int(Qt::Key_6) << 0 << 1000.0f << 0.0f << 0.0f;
    // "5", "0", letters, Enter and Escape move nothing.
    QTest::newRow("5") << "5" << int(Qt::Key_5) << 0 << 0.0f << 0.0f << 0.0f;
    QTest::newRow("0") << "0" << int(Qt::Key_0) << 0 << 0.0f << 0.0f << 0.0f;
    QTest::newRow("letter") << "a" << int(Qt::Key_A) << 0 << 0.0f << 0.0f << 0.0f;
    QTest::newRow("Enter") << "\r" << int(Qt::Key_Return) << 0 << 0.0f << 0.0f << 0.0f;
    QTest::newRow("Escape") << "\x1b" << int(Qt::Key_Escape) << 0 << 0.0f << 0.0f << 0.0f;
    // The arrow keys move as the keypad digits with the same arrows; with
    // Num Lock off the keypad's digits send them.
    QTest::newRow("Left as 4") << "" << int(Qt::Key_Left) << 0 << -1000.0f << 0.0f << 0.0f;
    QTest::newRow("Right as 6") << "" << int(Qt::Key_Right) << 0 << 1000.0f << 0.0f << 0.0f;
    QTest::newRow("Up as 8") << "" << int(Qt::Key_Up) << 0 << 0.0f << -1000.0f << 0.0f;
    QTest::newRow("Down as 2") << "" << int(Qt::Key_Down) << 0 << 0.0f << 1000.0f << 0.0f;
    QTest::newRow("keypad 4 with Num Lock off")
        << "" << int(Qt::Key_Left) << int(Qt::KeypadModifier) << -1000.0f << 0.0f << 0.0f;
    // Ctrl with an arrow moves nothing, while the keypad modifier still moves.
    QTest::newRow("Ctrl+Right") << "" << int(Qt::Key_Right) << int(Qt::ControlModifier) << 0.0f
                                << 0.0f << 0.0f;
    QTest::newRow("Page Down") << "" << int(Qt::Key_PageDown) << 0 << 0.0f << 0.0f << 0.0f;
    // Outside a round the space bar neither moves the map nor asks a question.
    QTest::newRow("space outside a round")
        << " " << int(Qt::Key_Space) << 0 << 0.0f << 0.0f << 0.0f;
}

void WindowTest::theNavigationCharactersAndArrowKeysMoveTheMap()
{
    QFETCH(QString, text);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(float, dLeft);
    QFETCH(float, dTop);
    QFETCH(float, dSize);

    Game game;
    const MapRect before = game.map()->mapRect();
    game.type(text, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    const MapRect after = game.map()->mapRect();
    // After a key that moves nothing, all four differences must be exactly zero, so a stray re-fit
    // fails here.
    QCOMPARE(after.left - before.left, dLeft);
    QCOMPARE(after.top - before.top, dTop);
    QCOMPARE(after.width - before.width, dSize);
    QCOMPARE(after.height - before.height, dSize);
    QVERIFY(game.everyMarkerPlaced());
    QCOMPARE(game.window.caption(), QStringLiteral("Veltrana"));
    // A count of 0 shows that no key started a round.
    QCOMPARE(game.window.round().count(), 0);
}

void WindowTest::navigationPutsTheQuestionBackInTheCaptionEvenWhenRefused()
{
    Game game;
    // With 50 questions in record order, r = 0.5 picks zero-based index 25, which is record 26's
    // name.
    game.r = 0.5;
    game.command("Start");
    const QString question = game.window.caption();
    // The text before the first '-' is the name with its trailing blank, as the question shows it.
    QCOMPARE(question, stateRecord(26).split('-').at(0));
    // A zoom while a question is open leaves that question in the caption.
    game.type("+");
    QCOMPARE(game.window.caption(), question);

    // A mode command puts the product name up; a refused "-" still brings
    // the question back and re-places every marker.
    game.choose(Mode::States);
    // A mode command replaces the question with the product name while the round goes on behind
    // it.
    QCOMPARE(game.window.caption(), QStringLiteral("Veltrana"));
    game.command("FitScreen");
    // Eighty presses of "-" from the fitted size bring the map down to its smallest size, where
    // further presses stop changing it.
    for (int i = 0; i < 80; ++i)
        game.type(QStringLiteral("-"));
    const MapRect smallest = game.map()->mapRect();
    QVERIFY(smallest.width <= 9000 || smallest.height <= 9000);
    game.choose(Mode::States);
    // This press is refused, since the rectangle stays the same, but the question still comes back
    // to the caption and every marker is re-placed.
    game.type(QStringLiteral("-"));
    QVERIFY(game.map()->mapRect() == smallest);
    QCOMPARE(game.window.caption(), question);
    QVERIFY(game.everyMarkerPlaced());
}

void WindowTest::aRoundAnsweredToTheLastQuestionEndsOnTheStatisticsPage_data()
{
    QTest::addColumn<Mode>("mode");
    // The mode line as the statistics page prints it, with its blanks.
    QTest::addColumn<QString>("modeLine");
    QTest::newRow("states") << Mode::States << " Game mode :  States";
    QTest::newRow("capitals") << Mode::Capitals << " Game mode :  Capitals";
    QTest::newRow("biggest city") << Mode::BiggestCity << " Game mode :  Biggest City";
}

void WindowTest::aRoundAnsweredToTheLastQuestionEndsOnTheStatisticsPage()
{
    QFETCH(Mode, mode);
    QFETCH(QString, modeLine);

    Game game;
    game.choose(mode);
    // A clock of 40000.4 seconds gives a start of 40000 whole seconds.
    game.now = 40000.4;
    game.command("Start");
    QCOMPARE(game.window.round().count(), 50);
    QCOMPARE(game.window.round().startSeconds(), 40000);
    // Start turns every marker into a red "?" of size 30.
    QVERIFY(game.markersLook(QStringLiteral("?"), 30, Colours::red()));
    QVERIFY(game.everyMarkerPlaced());

    int hits = 0;
    while (game.window.round().count() > 0) {
        // r steps through 0.0, 0.7, 0.4, 0.1, 0.8 and so on, so each space skip lands on a
        // different part of the remaining list.
        game.r = (hits * 7 % 10) / 10.0;
        game.type(QStringLiteral(" "));
        // The marker that answers the current question; a double-click on it must count as a hit.
        const int marker = game.answerMarker();
        QVERIFY2(marker > 0, qPrintable(game.window.caption()));
        const QString question = game.window.caption();
        game.doubleClick(marker);
        ++hits;
        QCOMPARE(game.window.round().hitCount(), hits);
        QCOMPARE(game.window.round().count() + hits, 50);
        // A hit turns the marker from "?" into the question's text at size 16.
        QCOMPARE(game.map()->marker(marker).caption, question);
        QCOMPARE(game.map()->marker(marker).fontSize, 16.0);
        // One deliberate miss at the tenth hit, on the next marker with 50 wrapping to 1, gives 51
        // shots, and 50 of 51 prints as 98%.
        if (hits == 10 && game.window.round().count() > 0)
            game.doubleClick(game.answerMarker() % StateCount + 1);
        // A zoom in the middle of a round changes none of its counters.
        if (hits == 20)
            game.type(QStringLiteral("+"));
    }
    game.now = 40000 + 460;
    QCOMPARE(hits, 50);
    QCOMPARE(game.window.caption(), QStringLiteral("Veltrana"));
    // After the last question the map and its markers are hidden behind the statistics page.
    QVERIFY(!game.map()->isPictureVisible());
    QVERIFY(!game.map()->marker(1).visible);
    const QStringList page = game.window.surface()->printedLines();
    QCOMPARE(page.value(3), modeLine);
    QCOMPARE(page.value(5), QStringLiteral(" Total Shots :  51"));
    QCOMPARE(page.value(8), QStringLiteral(" Hits           :  50   ,   98%"));
    QCOMPARE(game.window.surface()->backgroundColour(), Colours::darkBlue());

    // After the round the space bar does nothing, and a double-click on the
    // study view a mode command brings back is a miss.
    game.type(QStringLiteral(" "));
    QCOMPARE(game.window.caption(), QStringLiteral("Veltrana"));
    game.choose(mode);
    // Marker 1 is a miss on the study view, so the miss count goes from 1 to 2 while the hits stay
    // at 50.
    game.doubleClick(1);
    QCOMPARE(game.window.round().missCount(), 2);
    QCOMPARE(game.window.round().hitCount(), 50);
    QCOMPARE(game.window.caption(), QStringLiteral("Veltrana"));
    QVERIFY(game.map()->isPulsing());
}

void WindowTest::aMissPulsesTheMarkerAndKeepsTheQuestion()
{
    Game game;
    // With 50 questions in record order, r = 0 picks index 0.
    game.r = 0.0; // Alabama first
    game.command("Start");
    QCOMPARE(game.window.caption(), QStringLiteral("Alabama "));
    // Taken before the miss so the pulse can be shown to leave the marker's position alone.
    const Marker before = game.map()->marker(2);
    game.doubleClick(2);
    QCOMPARE(game.window.round().missCount(), 1);
    QCOMPARE(game.window.caption(), QStringLiteral("Alabama "));
    QCOMPARE(game.window.round().count(), 50);
    QVERIFY(game.map()->isPulsing());
    const Marker after = game.map()->marker(2);
    // During the pulse the missed marker grows to the question size of 30.
    QCOMPARE(after.fontSize, 30.0);
    QCOMPARE(after.left, before.left);
    QCOMPARE(after.top, before.top);
    // The pulse ends on its own; QTRY waits for it.
    QTRY_VERIFY(!game.map()->isPulsing());

    // An answered marker pulses back to the name size; the bare map is no marker.
    game.doubleClick(1);
    // The first double-click on marker 1 answered Alabama; this second one, on a marker that is
    // already named, is the second miss.
    game.doubleClick(1);
    QCOMPARE(game.window.round().missCount(), 2);
    QCOMPARE(game.map()->marker(1).fontSize, 16.0);
    // Two pixels in from the bottom-left corner there is no marker, so nothing is counted.
    QTest::mouseDClick(game.map(), Qt::LeftButton, {}, QPoint(2, game.map()->height() - 2));
    QCOMPARE(game.window.round().missCount(), 2);

    // In the study view every double-click misses.
    game.choose(Mode::Capitals);
    game.doubleClick(5);
    // The study view that Capitals brings up judges this double-click as a miss; the single hit
    // stays.
    QCOMPARE(game.window.round().missCount(), 3);
    QCOMPARE(game.window.round().hitCount(), 1);
}

void WindowTest::sharedNamesAreAcceptedOnlyOnTheirOwnMarkers()
{
    Game game;
    game.choose(Mode::BiggestCity);
    game.command("Start");
    // In Biggest City mode the questions are the city fields in record order, so " Portland" sits
    // at indexes 18 and 36, those of records 19 and 37.
    const QStringList questions = game.window.round().questions();
    QCOMPARE(questions.indexOf(" Portland"), 18);
    QCOMPARE(questions.lastIndexOf(" Portland"), 36);

    // " Jackson" is not Jacksonville.
    game.r = (questions.indexOf(" Jackson") + 0.5) / 50.0;
    game.type(QStringLiteral(" "));
    QCOMPARE(game.window.caption(), QStringLiteral(" Jackson"));
    // Marker 9 is a miss and marker 24 the hit.
    game.doubleClick(9);
    QCOMPARE(game.window.round().missCount(), 1);
    game.doubleClick(24);
    QCOMPARE(game.window.round().hitCount(), 1);

    // Both Portlands can be answered on Maine's marker, once each.
    for (int hit = 2; hit <= 3; ++hit) {
        const int index = int(game.window.round().questions().indexOf(" Portland"));
        // The divisor is the current count, since each answered question leaves the list and the
        // slots narrow.
        game.r = (index + 0.5) / game.window.round().count();
        game.type(QStringLiteral(" "));
        // Both Portlands are accepted on marker 19, once each.
        game.doubleClick(19);
        QCOMPARE(game.window.round().hitCount(), hit);
    }
    QVERIFY(!game.window.round().questions().contains(" Portland"));
    // Marker 37, whose record holds the second " Portland", still asks.
    QCOMPARE(game.map()->marker(37).caption, QStringLiteral("?"));
}

void WindowTest::aModeCommandDuringARoundShowsTheAnswersWhileTheRoundGoesOn()
{
    Game game;
    game.command("Start");
    // One hit first, so the count of 49 shows the round went on through the mode command.
    game.doubleClick(game.answerMarker());
    const QString question = game.window.caption();
    // A mode command in the middle of a round shows every marker's field for that mode in black at
    // size 16.
    game.choose(Mode::Capitals);
    QCOMPARE(game.window.caption(), QStringLiteral("Veltrana"));
    QCOMPARE(game.window.round().count(), 49);
    QVERIFY(game.markersLook(QString(), 16, Colours::black()));
    QCOMPARE(game.map()->marker(25).caption, QStringLiteral(" Jefferson\rCity "));
    QCOMPARE(game.map()->marker(1).caption, QStringLiteral(" Montgomery "));
    QVERIFY(game.everyMarkerPlaced());

    // A map key brings the open question back to the caption.
    game.type(QStringLiteral("6"));
    QCOMPARE(game.window.caption(), question);
    // The round still asks state names, and still ends with a page naming
    // the mode chosen last.
    while (game.window.round().count() > 0)
        game.doubleClick(game.answerMarker());
    QCOMPARE(
        game.window.surface()->printedLines().value(3), QStringLiteral(" Game mode :  Capitals"));
}

void WindowTest::lineBreaksInQuestionsShowAsBlanksInTheTitle()
{
    Game game;
    game.choose(Mode::Capitals);
    game.command("Start");
    // 35.5 / 50 picks zero-based index 35, record 36's capital.
    game.r = 35.5 / 50.0;
    game.type(QStringLiteral(" "));
    QCOMPARE(game.window.caption(), QStringLiteral(" Oklahoma\rCity "));
    // The title shows the carriage return as a blank, while the caption and the marker keep it.
    QCOMPARE(game.window.windowTitle(), QStringLiteral(" Oklahoma City "));
    game.doubleClick(36);
    QCOMPARE(game.window.round().hitCount(), 1);
    QCOMPARE(game.map()->marker(36).caption, QStringLiteral(" Oklahoma\rCity "));
}

void WindowTest::textPagesReplaceTheMapUntilStartOrAMode()
{
    Game game;
    game.command("Start");
    const QString question = game.window.caption();
    // Help chosen twice still shows one help page; the second replaces the first.
    for (int twice = 0; twice < 2; ++twice)
        game.window.action("Help")->trigger();
    QCOMPARE(game.window.surface()->printedLines(), Pages::helpLines());
    QCOMPARE(game.window.surface()->backgroundColour(), Colours::darkRed());
    // The page hides the map and its markers, while the caption and the round's 50 questions stay.
    QVERIFY(!game.map()->isPictureVisible() && !game.map()->marker(7).visible);
    QCOMPARE(game.window.caption(), question);
    QCOMPARE(game.window.round().count(), 50);

    // Map commands move the hidden markers and leave the page.
    game.type(QStringLiteral("4"));
    game.command("FitScreen");
    QVERIFY(game.everyMarkerPlaced());
    QCOMPARE(game.window.surface()->printedLines(), Pages::helpLines());
    QVERIFY(!game.map()->isPictureVisible());

    game.window.action("Credits")->trigger();
    // The credits page has nine lines with the product name on the second, on dark blue.
    QCOMPARE(game.window.surface()->printedLines().value(1), QStringLiteral(" Veltrana"));
    QCOMPARE(game.window.surface()->printedLines().size(), 9);
    QCOMPARE(game.window.surface()->backgroundColour(), Colours::darkBlue());

    // Start clears the page and shows the map again with red question marks on white.
    game.window.action("Start")->trigger();
    QVERIFY(game.window.surface()->printedLines().isEmpty());
    QVERIFY(game.map()->isPictureVisible());
    QVERIFY(game.markersLook(QStringLiteral("?"), 30, Colours::red()));
    QCOMPARE(game.window.surface()->backgroundColour(), Colours::white());

    game.command("Help");
    // A mode command also clears a page and shows that mode's answers.
    game.window.action("Capitals")->trigger();
    QVERIFY(game.window.surface()->printedLines().isEmpty());
    QVERIFY(game.markersLook(QString(), 16, Colours::black()));
}

void WindowTest::commandsTypedDuringAReplacementRunInsideIt()
{
    Game game;
    game.command("Start");
    const QString question = game.window.caption();
    const MapRect before = game.map()->mapRect();
    // Queued events run while the first command re-places its markers.
    QCoreApplication::postEvent(
        game.map(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Plus, Qt::NoModifier, "+"));
    QCoreApplication::postEvent(
        game.map(), new QKeyEvent(QEvent::KeyPress, Qt::Key_2, Qt::NoModifier, "2"));
    // Queued too, so the Help command also runs inside the re-placement.
    QMetaObject::invokeMethod(
        &game.window, [&game] { game.command("Help"); }, Qt::QueuedConnection);
    // Sent directly; its re-placement services the queued events, so "6", "2" and "+" give +1000
    // left, +1000 top and +500 width, and the Help page stays up.
    game.type(QStringLiteral("6"));
    const MapRect after = game.map()->mapRect();
    QCOMPARE(after.left, before.left + 1000);
    QCOMPARE(after.top, before.top + 1000);
    QCOMPARE(after.width, before.width + 500);
    QVERIFY(game.everyMarkerPlaced());
    QCOMPARE(game.window.caption(), question);
    QCOMPARE(game.window.surface()->printedLines(), Pages::helpLines());
}

void WindowTest::centerMapCentresInTheClientArea()
{
    Game game;
    // Four zooms make the map larger than the client area, so centring must give a negative left
    // and top.
    for (int i = 0; i < 4; ++i)
        game.type(QStringLiteral("+"));
    game.window.action("CenterMap")->trigger();
    const QSize client = game.window.surface()->size();
    const MapRect rect = game.map()->mapRect();
    // The rectangle's centre equals the client area's centre in map units, fifteen per pixel.
    QCOMPARE(rect.left + rect.width / 2, client.width() * 15.0f / 2);
    QCOMPARE(rect.top + rect.height / 2, client.height() * 15.0f / 2);
    QVERIFY(rect.left < 0 && rect.top < 0);
    QVERIFY(game.everyMarkerPlaced());
}

void WindowTest::aWindowClosedDuringStartupStartsAfreshWhenShownAgain()
{
    // A fixed clock and generator, without the Game helper, so that start-up has not yet run when
    // the close is queued.
    GameWindow window(Clock([] { return 1000.0; }), RandomSource([] { return 0.0; }));
    window.resize(900, 600);
    QSignalSpy started(&window, &GameWindow::startupFinished);
    window.show();
    // Runs inside the first fit, which services events before each marker.
    QMetaObject::invokeMethod(&window, &QWidget::close, Qt::QueuedConnection);
    // The close is queued, so QTRY waits for it to run.
    QTRY_VERIFY(window.isClosing());
    // The fit never finished, so the signal was never sent.
    QCOMPARE(started.count(), 0);
    // A closed window takes no more keys.
    const MapRect closedRect = window.mapView()->mapRect();
    QKeyEvent plus(QEvent::KeyPress, Qt::Key_Plus, Qt::NoModifier, "+");
    QCoreApplication::sendEvent(window.mapView(), &plus);
    QVERIFY(window.mapView()->mapRect() == closedRect);

    // Showing the window again runs a fresh start-up in States mode with visible markers.
    window.show();
    QVERIFY(started.wait(5000));
    QCOMPARE(window.gameCaption(), QStringLiteral("Game : States"));
    QCOMPARE(window.mapView()->marker(1).caption, QStringLiteral("Alabama "));
    QVERIFY(window.mapView()->marker(1).visible);
}

void WindowTest::aBurstOfQueuedMapKeysEndsOnTheFinalRectangleWithoutNesting()
{
    Game game;
    // r = 0.25 picks index 12 of the 50 questions.
    game.r = 0.25;
    game.command("Start");
    const QString question = game.window.caption();
    const MapRect before = game.map()->mapRect();
    // As a key held while the window was frozen: every key is already queued
    // when the first one runs its re-placement.
    constexpr int Keys = 100000;
    // Each cycle of four keys holds two "+", one "6" and one "2".
    const char *const cycle[] = {"+", "6", "2", "+"};
    for (int k = 0; k < Keys; ++k) {
        const QString text = QString::fromLatin1(cycle[k % 4]);
        QCoreApplication::postEvent(
            game.map(), new QKeyEvent(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text));
    }
    // Without a bound, each key would run its loop inside the one before and
    // the stack would overflow long before the last.
    QCoreApplication::sendPostedEvents();

    const MapRect after = game.map()->mapRect();
    // 100000 keys give 50000 zooms of 500 units.
    QCOMPARE(after.width, before.width + 500.0f * (Keys / 2));
    // And 25000 moves right and 25000 down, 1000 units each.
    QCOMPARE(after.left, before.left + 1000.0f * (Keys / 4));
    QCOMPARE(after.top, before.top + 1000.0f * (Keys / 4));
    // Once the queue is drained the mover is no longer placing markers.
    QVERIFY(!game.window.mover()->isPlacing());
    QVERIFY(game.everyMarkerPlaced());
    QCOMPARE(game.window.caption(), question);
    QCOMPARE(game.window.round().count(), 50);
}

void WindowTest::startupFollowsTheClientAreaUntilThePlayerActs()
{
    Game game;
    // Exact equality: the origin, and fifteen map units per client pixel in both directions.
    const auto fitsTheClientArea = [&game] {
        const QSize client = game.window.surface()->size();
        const MapRect rect = game.map()->mapRect();
        return rect.left == 0 && rect.top == 0 && rect.width == client.width() * 15.0f
            && rect.height == client.height() * 15.0f;
    };
    QVERIFY(fitsTheClientArea());
    // The window manager settles the window at another size after start-up.
    game.window.resize(1000, 640);
    // QTRY waits for the fit to follow the new size.
    QTRY_VERIFY(fitsTheClientArea());
    QVERIFY(game.everyMarkerPlaced());
    QCOMPARE(game.window.caption(), QStringLiteral("Veltrana"));

    // Once the player has acted, a resize moves nothing until Fit screen.
    game.type(QStringLiteral("5"), Qt::Key_5);
    const MapRect fitted = game.map()->mapRect();
    game.window.resize(1100, 700);
    // Gives any resize handling 50 ms to run before the rectangle is checked.
    QTest::qWait(50);
    QVERIFY(game.map()->mapRect() == fitted);
    game.window.action("FitScreen")->trigger();
    // Fit screen re-fits to the new client area.
    QVERIFY(fitsTheClientArea());
}

void WindowTest::onlyThePrimaryButtonsDoubleClickAnswers_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("hits");
    QTest::addColumn<int>("misses");
    // The left button hits; right and middle count neither a hit nor a miss.
    QTest::newRow("left") << int(Qt::LeftButton) << 1 << 0;
    QTest::newRow("right") << int(Qt::RightButton) << 0 << 0;
    QTest::newRow("middle") << int(Qt::MiddleButton) << 0 << 0;
}

void WindowTest::onlyThePrimaryButtonsDoubleClickAnswers()
{
    QFETCH(int, button);
    QFETCH(int, hits);
    QFETCH(int, misses);
    Game game;
    game.command("Start");
    const QString question = game.window.caption();
    const int answer = game.answerMarker();
    QTest::mouseDClick(
        game.map(), Qt::MouseButton(button), {}, game.map()->markerBox(answer).center().toPoint());
    QCOMPARE(game.window.round().hitCount(), hits);
    QCOMPARE(int(game.window.round().missCount()), misses);
    // Another marker, which would be a miss for the primary button.
    const int other = answer == 1 ? 2 : 1;
    // Only for buttons that did not answer: even a wrong marker counts no miss for them, and the
    // question stays.
    if (hits == 0) {
        QTest::mouseDClick(game.map(), Qt::MouseButton(button), {},
            game.map()->markerBox(other).center().toPoint());
        QCOMPARE(int(game.window.round().missCount()), 0);
        QCOMPARE(game.window.caption(), question);
    }
}

void WindowTest::startChosenDuringTheStartupFitAsksRealQuestions()
{
    // Clock and generator are fixed so that r = 0 picks the first question.
    GameWindow window(Clock([] { return 1000.0; }), RandomSource([] { return 0.0; }));
    window.resize(900, 600);
    QSignalSpy started(&window, &GameWindow::startupFinished);
    window.show();
    // Runs inside the first fit, which services events before each marker.
    QMetaObject::invokeMethod(
        &window, [&window] { window.action("Start")->trigger(); }, Qt::QueuedConnection);
    QVERIFY(started.wait(5000));
    // The round still holds 50 real questions, not ones built from half-placed markers.
    QCOMPARE(window.round().count(), 50);
    QCOMPARE(window.round().questions().first(), QStringLiteral("Alabama "));
    // The round goes on behind the study view, as after any mode command.
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QCoreApplication::sendEvent(window.mapView(), &space);
    // With r = 0 the skip lands on index 0 again, and Alabama is asked.
    QCOMPARE(window.caption(), QStringLiteral("Alabama "));
    QTest::mouseDClick(
        window.mapView(), Qt::LeftButton, {}, window.mapView()->markerBox(1).center().toPoint());
    // Marker 1 answers it as a hit even though the view shows the study markers.
    QCOMPARE(window.round().hitCount(), 1);
}

void WindowTest::roundsAreTimedOnTheMonotonicClockUnlessAClockIsGiven()
{
    // A clock counted from the program's start, not the time of day (which
    // could only match it in the first seconds after midnight).
    GameWindow window;
    const double before = monotonicSeconds();
    window.action("Start")->trigger();
    const double after = monotonicSeconds();
    // Start falls between the two readings, each rounded to whole seconds as the round rounds its
    // start.
    QVERIFY(window.round().startSeconds() >= wholeSecondsHalfEven(before));
    QVERIFY(window.round().startSeconds() <= wholeSecondsHalfEven(after));
    QCOMPARE(window.round().count(), 50);
}

void WindowTest::aPulseEndsWhenItsMarkerChangesLook()
{
    Game game;
    game.command("Start");
    const int answer = game.answerMarker();
    const int other = answer == 1 ? 2 : 1;
    // A miss starts a pulse on that marker.
    game.doubleClick(other);
    QCOMPARE(game.map()->pulsingMarker(), other);
    // A mode command within the pulse's few hundred milliseconds.
    game.window.action("Capitals")->trigger();
    // The mode command changes the markers' look, which ends the pulse and brings the marker back
    // to size 16.
    QVERIFY(!game.map()->isPulsing());
    QCOMPARE(game.map()->marker(other).fontSize, 16.0);

    // A hit on the pulsing marker itself, after a skip brought its question.
    game.command("Start");
    // A marker that is not the answer, so that double-clicking it is a miss.
    const int wrong = game.answerMarker() == 3 ? 4 : 3;
    game.doubleClick(wrong);
    QCOMPARE(game.map()->pulsingMarker(), wrong);
    // The mode is Capitals, so the pulsing marker's own answer is its capital field.
    const QString own = stateField(wrong, recordField(Mode::Capitals));
    const int index = game.window.round().questions().indexOf(own);
    // Adding 0.5 centres r in that question's slot, so the skip picks it exactly.
    game.r = (index + 0.5) / game.window.round().count();
    game.type(QStringLiteral(" "), Qt::Key_Space);
    QCOMPARE(game.window.caption(), own);
    game.doubleClick(wrong);
    // The hit names the pulsing marker and ends its pulse.
    QCOMPARE(game.map()->marker(wrong).caption, own);
    QVERIFY(!game.map()->isPulsing());
}

void WindowTest::openQuestionsLieAboveAnsweredNames_data()
{
    QTest::addColumn<int>("named");
    QTest::addColumn<int>("question");
    // Either index order: the layer decides, not the index.
    QTest::newRow("name has the higher index") << 48 << 20;
    QTest::newRow("name has the lower index") << 20 << 48;
}

void WindowTest::openQuestionsLieAboveAnsweredNames()
{
    QFETCH(int, named);
    QFETCH(int, question);
    // A lone map view with no picture and no window, so only the markers are drawn.
    MapView map;
    map.resize(800, 600);
    map.setPictureVisible(false);
    // Fifteen map units per pixel, as the window's start-up fit gives.
    map.setMapRect({0, 0, 800 * 15, 600 * 15});
    map.setMarkerPositionText(question, QStringLiteral("25 25"));
    map.setMarkerLook(question, MarkerLook::question());
    // The name's box lies over the question mark's centre: its left edge a
    // little to the left, its middle at the same height.
    const QPointF mark = map.markerBox(question).center();
    // The name's position is worked out from the question mark's centre: x moved 20 pixels left
    // and divided by 8, y divided by 6.
    map.setMarkerPositionText(
        named, QStringLiteral("%1 %2").arg((mark.x() - 20) / 8.0).arg(mark.y() / 6.0));
    map.setMarkerLook(named, MarkerLook::answer(QStringLiteral("West Virginia ")));
    map.setMarkerVisible(named, true);
    map.setMarkerVisible(question, true);
    const QPointF centre = map.markerBox(question).center();
    // The name's box covers the question mark's centre.
    QVERIFY(map.markerBox(named).contains(centre));
    // Yet a hit test there finds the open question rather than the named marker.
    QCOMPARE(map.markerAt(centre), question);
    QVERIFY(map.isOnQuestionLayer(question));
    QVERIFY(!map.isOnQuestionLayer(named));

    // Drawn on top as well: wherever the question mark alone shows its red,
    // it still does with the name under it.
    const QImage both = map.grab().toImage();
    map.setMarkerVisible(named, false);
    const QImage alone = map.grab().toImage();
    const QRect overlap = map.markerBox(question).intersected(map.markerBox(named)).toRect();
    int strokes = 0;
    for (int y = overlap.top(); y <= overlap.bottom(); ++y) {
        for (int x = overlap.left(); x <= overlap.right(); ++x) {
            const QColor solo = alone.pixelColor(x, y);
            // Only pixels that are pure red in the question-alone picture count as strokes.
            if (solo.red() < 240 || solo.green() > 10)
                continue;
            ++strokes;
            const QColor c = both.pixelColor(x, y);
            // Each of those must still be strongly red with the name drawn too, so the name is not
            // drawn over the question mark.
            QVERIFY2(c.red() > 200 && c.green() < 60 && c.blue() < 60,
                qPrintable(QStringLiteral("covered at %1,%2").arg(x).arg(y)));
        }
    }
    // More than 20 strokes make sure the overlap really held part of the question mark.
    QVERIFY(strokes > 20);
}

void WindowTest::theWheelAndADragMoveTheMapAndLeaveTheRoundAlone()
{
    Game game;
    game.r = 0.3;
    game.window.action("Start")->trigger();
    const QString question = game.window.caption();
    // Time that passes after Start leaves the start time where Start set it.
    game.now += 75;
    const MapRect before = game.map()->mapRect();

    // Two notches in: the map point under the pointer stays under it.
    const QPointF pointer(700, 300);
    // The share of the map width that lies under the pointer, in map units.
    const double mapX = (pointer.x() * 15 - before.left) / before.width;
    // 240 is two wheel notches of 120.
    TestSupport::turnWheel(game.map(), pointer, QPoint(0, 240));
    const MapRect zoomed = game.map()->mapRect();
    // Each notch scales by 1.2, so two give 1.44.
    QCOMPARE(qRound(zoomed.width), qRound(before.width * 1.44f));
    // Within one map unit the same map point stays under the pointer.
    QVERIFY(std::abs(zoomed.left + mapX * zoomed.width - pointer.x() * 15) <= 1);
    QVERIFY(TestSupport::everyMarkerOnItsAnchor(*game.map()));
    QCOMPARE(game.window.caption(), question);

    // A drag moves it with the pointer, exactly.
    TestSupport::drag(game.map(), QPointF(500, 400), QPointF(380, 460));
    const MapRect dragged = game.map()->mapRect();
    // A drag of -120 pixels across and +60 down moves the rectangle by -1800 and +900 map units.
    QCOMPARE(dragged.left, zoomed.left - 120 * 15);
    QCOMPARE(dragged.top, zoomed.top + 60 * 15);
    QCOMPARE(dragged.width, zoomed.width);
    QVERIFY(TestSupport::everyMarkerOnItsAnchor(*game.map()));

    QCOMPARE(game.window.caption(), question);
    QCOMPARE(game.window.round().count(), 50);
    QCOMPARE(game.window.round().hitCount(), 0);
    QCOMPARE(int(game.window.round().missCount()), 0);
    // Neither the wheel nor the drag reached the round: no hits, no misses, the same start.
    QCOMPARE(game.window.round().startSeconds(), 36000);
}

void WindowTest::aDoubleClickOnAMarkerIsJudgedAndADragFromItIsNot()
{
    Game game;
    game.window.action("Start")->trigger();
    const int answer = game.answerMarker();
    const QPointF on = game.map()->markerBox(answer).center();
    // A drag that starts on the asked marker moves the map, nothing more.
    TestSupport::drag(game.map(), on, on + QPointF(40, 25));
    QCOMPARE(game.window.round().hitCount(), 0);
    QCOMPARE(int(game.window.round().missCount()), 0);
    // The asked marker still shows "?", so the drag was not judged.
    QCOMPARE(game.map()->marker(answer).caption, QStringLiteral("?"));
    // The marker moved with the map; a double-click where it is now answers.
    QVERIFY(TestSupport::everyMarkerOnItsAnchor(*game.map()));
    game.doubleClick(answer);
    QCOMPARE(game.window.round().hitCount(), 1);
    // After the drag the cursor is the plain arrow again.
    QCOMPARE(game.window.cursor().shape(), Qt::ArrowCursor);
}

void WindowTest::aWheelBurstDuringAReplacementEndsOnTheFinalRectangle()
{
    Game game;
    const MapRect before = game.map()->mapRect();
    // Wheel steps queued behind a key: all of them run inside the key's
    // re-placement, none with a loop of its own.
    const QPointF corner(0, 0);
    constexpr int Steps = 2000;
    for (int k = 0; k < Steps; ++k) {
        // Notches alternate in and out around the client area's top-left corner, 1000 of each.
        const int angle = k % 2 ? -120 : 120;
        QCoreApplication::postEvent(game.map(),
            new QWheelEvent(corner, game.map()->mapToGlobal(corner), QPoint(), QPoint(0, angle),
                Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false));
    }
    // The key whose re-placement runs the queued wheel steps.
    game.type(QStringLiteral("6"), Qt::Key_6);
    // Once every step has run, the mover is no longer placing markers.
    QVERIFY(!game.window.mover()->isPlacing());
    const MapRect after = game.map()->mapRect();
    // In and out around the top-left corner of the client area, a notch at
    // a time, comes back to the same size within a twip.
    QVERIFY(std::abs(after.width - before.width) <= 1);
    QVERIFY(std::abs(after.height - before.height) <= 1);
    QVERIFY(TestSupport::everyMarkerOnItsAnchor(*game.map()));
    // No round was started, so the caption is the product name.
    QCOMPARE(game.window.caption(), QStringLiteral("Veltrana"));
}

void WindowTest::closingTheWindowInTheMiddleOfADragEndsCleanly()
{
    Game game;
    // A three-step drag that is still in progress when the window closes.
    TestSupport::drag(game.map(), QPointF(300, 300), QPointF(360, 330), 3, false);
    const MapRect dragged = game.map()->mapRect();
    // The drag moved the map off the origin.
    QVERIFY(!(dragged == MapRect {0, 0, dragged.width, dragged.height}));
    game.window.close();
    QVERIFY(game.window.isClosing());
    // What the pointer does after the close moves nothing.
    TestSupport::sendMouse(
        game.map(), QEvent::MouseMove, QPointF(500, 500), Qt::NoButton, Qt::LeftButton);
    TestSupport::sendMouse(
        game.map(), QEvent::MouseButtonRelease, QPointF(500, 500), Qt::LeftButton, Qt::NoButton);
    TestSupport::turnWheel(game.map(), QPointF(500, 500), QPoint(0, 120));
    // The move, the release and the wheel after the close leave the rectangle where the drag left
    // it.
    QVERIFY(game.map()->mapRect() == dragged);
    // The cursor is back to the plain arrow after the close.
    QCOMPARE(game.map()->cursor().shape(), Qt::ArrowCursor);
}

QTEST_MAIN(WindowTest)
#include "tst_window.moc"
