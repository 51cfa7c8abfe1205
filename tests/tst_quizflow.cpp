// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

#include "quiz/quiz.h"

#include <QTest>

#include <algorithm>

using namespace Veltrana;

// Registering Mode lets the data functions use it as a column type with addColumn<Mode> and
// QFETCH.
Q_DECLARE_METATYPE(Veltrana::Mode)

namespace {

constexpr double StartTime = 36000.5; // rounds to 36000, the even neighbour

// The mode's field of record i, as the data layer splits it.
QString fieldOf(int i, Mode mode) { return splitFields(stateRecord(i)).value(recordField(mode)); }

// A quiz played as a script of steps, one text each:
//   "start"           the Start command
//   "ask N"           the next random pick lands on record N's question
//   "skip"            the space bar
//   "N hit"           a double-click on marker N while the question is shown,
//   "N miss"          expecting that verdict ("finished" ends the round,
//   "N finished"      "none" changes nothing)
//   "title N"         a double-click on marker N while the title shows the
//                     product name after a mode command: always a miss
//   "mode M"          a mode command, M one of States, Capitals, BiggestCity
//   "map"             a map command, which brings the question back
//   "wait S"          S seconds pass
//   "misses N"        N double-clicks on a marker that is not the answer
//   "rest" / "rest N" every question but N answered on its own marker
// Unscripted picks come from a seeded generator.
class ScriptedGame {
public:
    // The clock the quiz reads through its Clock callback; only "wait" steps move it, so elapsed
    // times on the statistics page are exact sums of the waits.
    double now = StartTime;
    // Declared after now so the clock exists first; every random draw the quiz makes goes through
    // pick, which is how "ask" steps steer the next question.
    Quiz quiz {Clock([this] { return now; }), RandomSource([this] { return pick(); })};

    // Only selects the mode; m_roundMode stays States until a "start" step copies the quiz's mode,
    // so calling quiz.start() directly leaves it unchanged.
    explicit ScriptedGame(Mode mode) { quiz.selectMode(mode); }

    // QCOMPARE and QVERIFY inside a helper only return from that helper, so each step is followed
    // by a check of the test's failed state to stop the script there.
    void play(const QStringList &script)
    {
        for (const QString &step : script) {
            run(step);
            if (QTest::currentTestFailed()) {
                qWarning("failed at step \"%s\"", qPrintable(step));
                return;
            }
        }
        // An "ask" still queued here was never consumed by a pick, so the script did not steer
        // what it meant to.
        QVERIFY2(m_asks.isEmpty(), "a scripted question was never asked");
    }

private:
    // Each step is split on single blanks; a missing second word reads as 0, so "rest" alone
    // answers every question left.
    void run(const QString &step)
    {
        const QStringList words = step.split(QLatin1Char(' '));
        const QString verb = words.at(0);
        const int number = words.value(1).toInt();
        // The round's mode is kept so that ownMarker and pick keep reading the field the questions
        // came from, even after later mode commands.
        if (verb == QLatin1String("start")) {
            m_roundMode = quiz.mode();
            quiz.start();
            QCOMPARE(quiz.round().count(), 50);
            QCOMPARE(quiz.round().hitCount(), 0);
            QCOMPARE(quiz.round().missCount(), 0);
        } else if (verb == QLatin1String("ask")) {
            // Only queues the record; the pick made by the following step consumes it.
            m_asks.append(number);
        } else if (verb == QLatin1String("skip")) {
            skip();
        } else if (verb == QLatin1String("title")) {
            // While the product name is shown the caption is no question, so whatever marker is
            // double-clicked must be a miss.
            QVERIFY(!quiz.titleShowsQuestion());
            answer(number, Verdict::Miss);
        } else if (verb == QLatin1String("map")) {
            quiz.restoreTitle();
            // Restoring the title shows a question again only if the round still has questions.
            QCOMPARE(quiz.titleShowsQuestion(), quiz.hasQuestions());
        } else if (verb == QLatin1String("mode")) {
            selectMode(words.value(1));
        } else if (verb == QLatin1String("wait")) {
            // Fractions are accepted, so "wait 0.5" moves the clock by half a second.
            now += words.value(1).toDouble();
        } else if (verb == QLatin1String("misses")) {
            missRepeatedly(number);
        } else if (verb == QLatin1String("rest")) {
            answerAllBut(number);
        } else {
            // Any other first word is a marker number, as in "48 miss"; an unknown verdict word is
            // read as a miss.
            answer(verb.toInt(), verdictNamed(words.value(1)));
        }
        // Runs after every step, so a steered pick is checked right after the step that triggered
        // it.
        checkAskedQuestion();
    }

    // Every word but the three named ones, "miss" included, gives Verdict::Miss.
    static Verdict verdictNamed(const QString &name)
    {
        if (name == QLatin1String("hit"))
            return Verdict::Hit;
        if (name == QLatin1String("finished"))
            return Verdict::RoundFinished;
        if (name == QLatin1String("none"))
            return Verdict::NoSuchMarker;
        return Verdict::Miss;
    }

    void selectMode(const QString &name)
    {
        for (Mode mode : AllModes) {
            // Blanks are removed from the command caption, so "BiggestCity" matches "Biggest
            // City".
            if (QString(commandCaption(mode)).remove(QLatin1Char(' ')) == name) {
                // A mode command must keep the list and the current question; it only swaps the
                // title to the product name.
                const QStringList questions = quiz.round().questions();
                const QString current = quiz.currentQuestion();
                quiz.selectMode(mode);
                QCOMPARE(quiz.round().questions(), questions);
                QCOMPARE(quiz.currentQuestion(), current);
                QVERIFY(!quiz.titleShowsQuestion());
                return;
            }
        }
        // Reached only when no mode's caption matches the script's name.
        QFAIL(qPrintable(QStringLiteral("no mode ") + name));
    }

    void skip()
    {
        // A copy of the round, so the counts can be compared after skip changes the live one.
        const QuestionRound before = quiz.round();
        // Skip reports success exactly when questions remain, and only then brings a question into
        // the title.
        QCOMPARE(quiz.skip(), before.count() > 0);
        QCOMPARE(quiz.titleShowsQuestion(), before.count() > 0);
        QCOMPARE(quiz.round().questions(), before.questions());
        QCOMPARE(quiz.round().hitCount(), before.hitCount());
        QCOMPARE(quiz.round().missCount(), before.missCount());
    }

    void answer(int marker, Verdict expected)
    {
        const QuestionRound before = quiz.round();
        // Taken before judging, because a miss or a click on no marker must leave the title as it
        // was.
        const bool titled = quiz.titleShowsQuestion();
        QCOMPARE(quiz.judge(marker), expected);
        const QuestionRound &after = quiz.round();
        if (expected == Verdict::Hit || expected == Verdict::RoundFinished) {
            // The next question, or the product name once the round is over.
            QCOMPARE(quiz.titleShowsQuestion(), expected == Verdict::Hit);
            // The answered question is removed at its index and the rest keep their order: [A, B,
            // C] with index 1 leaves [A, C].
            QStringList left = before.questions();
            left.removeAt(before.currentIndex());
            QCOMPARE(after.questions(), left);
            QCOMPARE(after.hitCount(), before.hitCount() + 1);
            QCOMPARE(after.missCount(), before.missCount());
            // The verdict is RoundFinished exactly when the removal empties the list.
            QCOMPARE(after.count() == 0, expected == Verdict::RoundFinished);
            return;
        }
        // A miss, or no marker at all, leaves the question where it was.
        QCOMPARE(after.questions(), before.questions());
        // A miss keeps the same question in place rather than picking another one.
        QCOMPARE(after.currentIndex(), before.currentIndex());
        QCOMPARE(after.hitCount(), before.hitCount());
        QCOMPARE(quiz.titleShowsQuestion(), titled);
        // Only Miss adds a shot; NoSuchMarker adds none, and the count stops at 32767, so 32767
        // plus a miss stays 32767.
        const int missed = expected == Verdict::Miss ? 1 : 0;
        QCOMPARE(after.missCount(), std::min(before.missCount() + missed, 32767));
    }

    // Record i's own marker: the first whose mode field is the question.
    int ownMarker(const QString &question) const
    {
        // Records are scanned from 1 upwards, so a field held by two records, such as " Portland"
        // in records 19 and 37, gives the lower one.
        for (int i = 1; i <= StateCount; ++i) {
            if (fieldOf(i, m_roundMode) == question)
                return i;
        }
        // 0 when no record holds the text, for instance when the title shows the product name.
        return 0;
    }

    void missRepeatedly(int times)
    {
        const int own = ownMarker(quiz.currentQuestion());
        QVERIFY(own > 0);
        // The next record, wrapping from StateCount back to 1, used as a marker that does not hold
        // the question.
        const int wrong = own % StateCount + 1;
        for (int n = 0; n < times; ++n) {
            answer(wrong, Verdict::Miss);
            if (QTest::currentTestFailed())
                return;
        }
    }

    void answerAllBut(int left)
    {
        // Each answer's next pick comes from the dice unless an "ask" is queued; when one question
        // is left its answer must finish the round.
        while (quiz.round().count() > left) {
            const int own = ownMarker(quiz.currentQuestion());
            QVERIFY2(own > 0, qPrintable(quiz.currentQuestion()));
            const bool last = quiz.round().count() == 1;
            answer(own, last ? Verdict::RoundFinished : Verdict::Hit);
            if (QTest::currentTestFailed())
                return;
        }
    }

    double pick()
    {
        // Without a queued ask, picks come from the seeded dice.
        if (m_asks.isEmpty())
            return m_dice();
        // The queued record is consumed even when its question has already been answered.
        m_asked = fieldOf(m_asks.takeFirst(), m_roundMode);
        const QStringList &questions = quiz.round().questions();
        const int index = int(questions.indexOf(m_asked));
        // The midpoint of the question's slot makes the quiz's pick land on it: index 40 of 50
        // gives 40.5 / 50 = 0.81, and 0.81 × 50 has the whole part 40. A question missing from the
        // list falls back to the dice while m_asked still expects it.
        return index < 0 ? m_dice() : (index + 0.5) / double(questions.size());
    }

    void checkAskedQuestion()
    {
        // A null m_asked means the step made no steered pick.
        if (m_asked.isNull())
            return;
        const QString asked = m_asked;
        // Cleared before comparing, so a mismatch is reported once and not again after later
        // steps.
        m_asked = QString();
        QCOMPARE(quiz.currentQuestion(), asked);
    }

    Mode m_roundMode = Mode::States;
    // A fixed seed gives the same unscripted picks on every run.
    RandomSource m_dice = seededRandom(7.0f);
    QList<int> m_asks; // records whose questions the next picks land on
    // The question a steered pick chose, checked by checkAskedQuestion after the step.
    QString m_asked;
};

} // namespace

// Each data function feeds rows to the test slot of the same name.
class QuizFlowTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void modesHaveTheirCaptionsAndField_data();
    void modesHaveTheirCaptionsAndField();
    void questionsAreTheModesFieldsInRecordOrder_data();
    void questionsAreTheModesFieldsInRecordOrder();
    void scriptedRoundsEndInTheirStatistics_data();
    void scriptedRoundsEndInTheirStatistics();
    void doubleClicksOutsideARoundAreMisses();
    void sameSeedAsksTheSameQuestions_data();
    void sameSeedAsksTheSameQuestions();
    void monotonicClockMovesOnlyForward();
};

void QuizFlowTest::modesHaveTheirCaptionsAndField_data()
{
    QTest::addColumn<Mode>("mode");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("game");
    QTest::addColumn<int>("marker");
    QTest::addColumn<QString>("studyText"); // the marker's text in the study view

    // Marker 41 shows record 41, the same text the question list holds at index 40, because
    // markers count from 1 and indices from 0.
    QTest::newRow("states") << Mode::States << "States"
                            << "Game : States" << 41 << "South\r Dakota ";
    QTest::newRow("capitals") << Mode::Capitals << "Capitals"
                              << "Game : Capitals" << 25 << " Jefferson\rCity ";
    QTest::newRow("biggest city") << Mode::BiggestCity << "Biggest City"
                                  << "Game : Biggest City" << 37 << " Portland";
}

void QuizFlowTest::modesHaveTheirCaptionsAndField()
{
    QFETCH(Mode, mode);
    QFETCH(QString, command);
    QFETCH(QString, game);
    QFETCH(int, marker);
    QFETCH(QString, studyText);

    QCOMPARE(commandCaption(mode), command);
    QCOMPARE(gameCaption(mode), game);
    // A constant clock and random source; before any selection the quiz is in States mode.
    Quiz quiz {Clock([] { return 0.0; }), RandomSource([] { return 0.0; })};
    QCOMPARE(quiz.mode(), Mode::States);
    quiz.selectMode(mode);
    QCOMPARE(quiz.mode(), mode);
    QCOMPARE(quiz.modeField(marker), studyText);
    // Marker 0 belongs to no record and has no field.
    QCOMPARE(quiz.modeField(0), QString());
}

void QuizFlowTest::questionsAreTheModesFieldsInRecordOrder_data()
{
    QTest::addColumn<Mode>("mode");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("question");

    // The question texts keep their blanks and line breaks exactly as the record fields hold them.
    QTest::newRow("first state") << Mode::States << 0 << "Alabama ";
    QTest::newRow("state with a line break") << Mode::States << 40 << "South\r Dakota ";
    QTest::newRow("last state") << Mode::States << 49 << "Wyoming ";
    QTest::newRow("capital") << Mode::Capitals << 0 << " Montgomery ";
    QTest::newRow("capital with a line break") << Mode::Capitals << 35 << " Oklahoma\rCity ";
    QTest::newRow("city with a line break") << Mode::BiggestCity << 24 << " Kansas\rCity";
    // The two Portland entries are records 19 and 37, the markers the Biggest City scripts answer
    // them with.
    QTest::newRow("Portland in Maine") << Mode::BiggestCity << 18 << " Portland";
    QTest::newRow("Portland in Oregon") << Mode::BiggestCity << 36 << " Portland";
    QTest::newRow("trailing blank kept") << Mode::BiggestCity << 49 << " Cheyenne ";
}

void QuizFlowTest::questionsAreTheModesFieldsInRecordOrder()
{
    QFETCH(Mode, mode);
    QFETCH(int, index);
    QFETCH(QString, question);

    // The scripted game only supplies its seeded dice here; start is called directly, so the start
    // step's checks are skipped.
    ScriptedGame game(mode);
    game.quiz.start();
    QCOMPARE(game.quiz.round().count(), 50);
    QCOMPARE(game.quiz.round().questions().at(index), question);
}

void QuizFlowTest::scriptedRoundsEndInTheirStatistics_data()
{
    QTest::addColumn<Mode>("mode");
    QTest::addColumn<QStringList>("script");
    // Each row's expected lines are placed between the blank lines and header that the test adds.
    QTest::addColumn<QStringList>("expected"); // mode, shots, missed, hits, elapsed
    // The start seconds the finished round reports, rounded half to even from the clock.
    QTest::addColumn<int>("startSeconds");

    // Two misses, "48 miss" and "title 1", make 52 shots, 2 / 52 gives 3.8%, and 460 s is 7.67
    // minutes, shown as 7.7.
    QTest::newRow("states") << Mode::States
                            << QStringList {"ask 46", "start", // "Virginia "
                                   "48 miss", // West Virginia's marker does not take it
                                   "ask 48", "skip", // "West Virginia "
                                   "ask 1", "48 hit", // "Alabama " next
                                   "mode States", "title 1", // the caption shows the product name
                                   "map", "1 hit", "wait 460", "rest"}
                            << QStringList {" Game mode :  States", " Total Shots :  52",
                                   " Missed       :  2    ,   3.8%",
                                   " Hits           :  50   ,   96.2%",
                                   " Elapsed time :  7.7 minutes."}
                            << 36000;
    // One miss in 51 shots gives 1.96%, shown as 2%; 20 s is 0.33 minute, shown as 0.3.
    QTest::newRow("capitals") << Mode::Capitals
                              << QStringList {"ask 25", "start", // " Jefferson\rCity "
                                     "24 miss", "ask 36", "skip", // " Oklahoma\rCity "
                                     "36 hit", "wait 20", "rest 1", "skip", // one left: asked again
                                     "rest"}
                              << QStringList {" Game mode :  Capitals", " Total Shots :  51",
                                     " Missed       :  1    ,   2%",
                                     " Hits           :  50   ,   98%",
                                     " Elapsed time : 0.3 minute."}
                              << 36000;
    // Marker 19 answers both Portland questions because they share the field; three misses in 53
    // shots give 5.7%, and 58 s rounds up to 1 minute.
    QTest::newRow("biggest city, Portland twice on Maine")
        << Mode::BiggestCity
        << QStringList {"ask 19", "start", // Maine's " Portland"
               "ask 37", "19 hit", // Oregon's " Portland"
               "ask 24", "19 hit", // " Jackson"
               "9 miss", "9 miss", "9 miss", // not Jacksonville
               "ask 24", "skip", "24 hit", "0 none", "51 none", "wait 58", "rest"}
        << QStringList {" Game mode :  Biggest City", " Total Shots :  53",
               " Missed       :  3    ,   5.7%", " Hits           :  50   ,   94.3%",
               " Elapsed time :  1 minutes."}
        << 36000;
    // Only two of the ten questions are answered while the title shows the product name, each a
    // miss, and the page names the mode selected last although the questions remain the states.
    QTest::newRow("the page names the mode chosen last")
        << Mode::States
        << QStringList {"start", "rest 10", "mode Capitals", "title 19", "title 37",
               "mode BiggestCity", "wait 300", "skip", "rest"}
        << QStringList {" Game mode :  Biggest City", " Total Shots :  52",
               " Missed       :  2    ,   3.8%", " Hits           :  50   ,   96.2%",
               " Elapsed time :  5 minutes."}
        << 36000;
    // The miss before the start is wiped by the start; after it, only "title 5" misses, although
    // marker 5 holds the question.
    QTest::newRow("the right marker misses while the title shows the name")
        << Mode::States
        << QStringList {"title 1", "ask 5", "start", // "California "
               "mode States", "title 5", "map", "5 hit", "wait 60", "rest"}
        << QStringList {" Game mode :  States", " Total Shots :  51",
               " Missed       :  1    ,   2%", " Hits           :  50   ,   98%",
               " Elapsed time :  1 minutes."}
        << 36000;
    // The misses stop at 32767, making 32817 shots; 50 / 32817 gives 0.15%, shown as .2%.
    QTest::newRow("misses stop at the limit")
        << Mode::States << QStringList {"start", "misses 40000", "wait 2", "rest"}
        << QStringList {" Game mode :  States", " Total Shots :  32817",
               " Missed       :  32767    ,   99.8%", " Hits           :  50   ,   .2%",
               " Elapsed time : 0 minute."}
        << 36000;
    // The second start resets both counts and takes its start from the clock at 36601.5.
    QTest::newRow("a new start abandons the round")
        << Mode::BiggestCity
        << QStringList {"start", "misses 3", "rest 20", "wait 601", "start", "wait 30", "rest"}
        << QStringList {" Game mode :  Biggest City", " Total Shots :  50",
               " Missed       :  0    ,   0%", " Hits           :  50   ,   100%",
               " Elapsed time : 0.5 minute."}
        << 36602; // 36601.5 goes to the even neighbour
}

void QuizFlowTest::scriptedRoundsEndInTheirStatistics()
{
    QFETCH(Mode, mode);
    QFETCH(QStringList, script);
    QFETCH(QStringList, expected);
    QFETCH(int, startSeconds);

    ScriptedGame game(mode);
    // A failed step has already been reported, so the end-of-round checks are skipped.
    game.play(script);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(!game.quiz.hasQuestions());
    QCOMPARE(game.quiz.currentQuestion(), QString());
    QCOMPARE(game.quiz.round().startSeconds(), startSeconds);
    // The page has eleven lines: blank, header, blank, mode, blank, shots, blank, missed, hits,
    // blank and elapsed time.
    QCOMPARE(statisticsLines(game.quiz.summary()),
        QStringList({"", " GAME STATISTICS : ", "", expected.at(0), "", expected.at(1), "",
            expected.at(2), expected.at(3), "", expected.at(4)}));
}

void QuizFlowTest::doubleClicksOutsideARoundAreMisses()
{
    ScriptedGame game(Mode::States);
    // Before any start there is no question to skip.
    QVERIFY(!game.quiz.skip());
    // Outside a round, each of the two "title" double-clicks is a miss, while markers 0 and 51
    // change nothing.
    game.play({"title 5", "0 none", "51 none", "title 50"});
    QCOMPARE(game.quiz.round().missCount(), 2);
    QCOMPARE(game.quiz.round().hitCount(), 0);

    // After the last answer the round is over until the next start.
    game.play({"start", "rest", "title 1"});
    // The start reset the misses, so only the click after the round ended counts.
    QCOMPARE(game.quiz.round().missCount(), 1);
    QVERIFY(!game.quiz.skip());
}

void QuizFlowTest::sameSeedAsksTheSameQuestions_data()
{
    QTest::addColumn<float>("seed");
    QTest::addColumn<float>("otherSeed");

    QTest::newRow("midnight") << 0.0f << 1.0f;
    // Each row pairs a seed with a neighbour one second away, which must lead to a different
    // round.
    QTest::newRow("morning") << 36000.25f << 36001.25f;
    QTest::newRow("last second of the day") << 86399.9f << 86398.9f;
}

void QuizFlowTest::sameSeedAsksTheSameQuestions()
{
    QFETCH(float, seed);
    QFETCH(float, otherSeed);

    // The questions asked in a round answered at once, with every third
    // question skipped first.
    const auto questionsAsked = [](float seed) {
        // A fresh quiz each call, so only the seed decides what is asked.
        Quiz quiz {Clock([] { return 0.0; }), seededRandom(seed)};
        quiz.selectMode(Mode::Capitals);
        quiz.start();
        QStringList asked;
        for (int n = 0; quiz.hasQuestions(); ++n) {
            asked.append(quiz.currentQuestion());
            // Skips happen at n = 0, 3, …, 48, 17 times over the 50 answers, each adding the
            // question it brings.
            if (n % 3 == 0) {
                quiz.skip();
                asked.append(quiz.currentQuestion());
            }
            const QString question = quiz.currentQuestion();
            int own = 1;
            // The first record holding the question is used, so every judgment here is a hit and
            // the loop ends after 50 answers.
            while (fieldOf(own, Mode::Capitals) != question)
                ++own;
            quiz.judge(own);
        }
        return asked;
    };

    const QStringList asked = questionsAsked(seed);
    // 50 answered questions plus the 17 asked after skips.
    QCOMPARE(asked.size(), 50 + 17);
    QCOMPARE(questionsAsked(seed), asked);
    // A seed one second away must change the sequence.
    QVERIFY(questionsAsked(otherSeed) != asked);
}

void QuizFlowTest::monotonicClockMovesOnlyForward()
{
    const double first = monotonicSeconds();
    QTest::qSleep(20);
    const double second = monotonicSeconds();
    // A 20 ms sleep must show at least 19 ms on the monotonic clock.
    QVERIFY2(second - first >= 0.019, qPrintable(QString::number(second - first)));
    // Counted from the program's own start, it fits a round's 32-bit start.
    QVERIFY(first >= 0 && second < 86400);
}

// The quiz needs no application object, so the test's main creates none.
QTEST_APPLESS_MAIN(QuizFlowTest)
#include "tst_quizflow.moc"
