// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

#include "data/statedata.h"
#include "quiz/quiz.h"
#include "quiz/round.h"
#include "quiz/statistics.h"

#include <QTest>

#include <type_traits>

using namespace Veltrana;

// The clock and the dice cannot be passed in each other's place.
static_assert(!std::is_convertible_v<Clock, RandomSource>);
// Neither callback type converts to the other, even though both are built from a lambda.
static_assert(!std::is_convertible_v<RandomSource, Clock>);
// Swapping the clock and the random source in Quiz's constructor does not compile.
static_assert(!std::is_constructible_v<Quiz, RandomSource, Clock>);

// Registering Mode lets statisticsPageSumsUpTheRound_data use it as a column type.
Q_DECLARE_METATYPE(Veltrana::Mode)

class QuizRulesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void numbersAreWrittenPlainWithASignPlace_data();
    void numbersAreWrittenPlainWithASignPlace();
    void oneDecimalRoundsHalvesToEven_data();
    void oneDecimalRoundsHalvesToEven();
    void statisticsPageSumsUpTheRound_data();
    void statisticsPageSumsUpTheRound();
    void statisticsPageNeedsAShotAndTimesRoundsPastMidnight();
    void answersMatchWholeFieldsOfTheMarkersRecord_data();
    void answersMatchWholeFieldsOfTheMarkersRecord();
    void questionsArePickedByTheWholePartOfRTimesCount();
    void missesStopAtTheLimit();
    void startSecondsRoundHalvesToEven();
};

// Values without a minus sign get a leading blank in its place, a zero before the decimal point is
// dropped, negative zero prints as " 0", and large values are written out in full without an
// exponent.
void QuizRulesTest::numbersAreWrittenPlainWithASignPlace_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");

    QTest::newRow("3") << 3.0 << " 3";
    QTest::newRow("33.3") << 33.3 << " 33.3";
    QTest::newRow("100") << 100.0 << " 100";
    QTest::newRow("0") << 0.0 << " 0";
    QTest::newRow("negative zero") << -0.0 << " 0";
    QTest::newRow("0.5") << 0.5 << " .5";
    QTest::newRow("-0.5") << -0.5 << "-.5";
    QTest::newRow("-12.25") << -12.25 << "-12.25";
    // One third shows 15 significant digits.
    QTest::newRow("1/3") << 1.0 / 3.0 << " .333333333333333";
    QTest::newRow("large") << 123456789012.0 << " 123456789012";
    QTest::newRow("no exponent") << 1e20 << " 100000000000000000000";
}

void QuizRulesTest::numbersAreWrittenPlainWithASignPlace()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(numberText(value), text);
}

// 6.25 is 62.5 tenths and goes to the even 62; 100 / 51 is 1.96 and rounds to 2.0.
void QuizRulesTest::oneDecimalRoundsHalvesToEven_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("rounded");

    QTest::newRow("6.25") << 6.25 << 6.2;
    QTest::newRow("6.35 is 63.5 tenths") << 6.35 << 6.4;
    QTest::newRow("68.75") << 68.75 << 68.8;
    QTest::newRow("31.25") << 31.25 << 31.2;
    QTest::newRow("1.96") << 100.0 / 51.0 << 2.0;
}

void QuizRulesTest::oneDecimalRoundsHalvesToEven()
{
    QFETCH(double, value);
    QFETCH(double, rounded);
    // QCOMPARE compares doubles fuzzily, so 6.2 need not match bit for bit.
    QCOMPARE(roundToOneDecimal(value), rounded);
}

void QuizRulesTest::statisticsPageSumsUpTheRound_data()
{
    QTest::addColumn<int>("hits");
    QTest::addColumn<int>("misses");
    QTest::addColumn<double>("seconds");
    QTest::addColumn<Mode>("mode");
    QTest::addColumn<QStringList>("expected"); // mode, shots, missed, hits, elapsed

    // 10 of 60 shots is 16.67%, shown as 16.7%; 460 s is 7.67 minutes, shown as 7.7.
    QTest::newRow("50/10 in 7:40")
        << 50 << 10 << 460.0 << Mode::Capitals
        << QStringList {" Game mode :  Capitals", " Total Shots :  60",
               " Missed       :  10    ,   16.7%", " Hits           :  50   ,   83.3%",
               " Elapsed time :  7.7 minutes."};
    QTest::newRow("no misses") << 50 << 0 << 300.0 << Mode::States
                               << QStringList {" Game mode :  States", " Total Shots :  50",
                                      " Missed       :  0    ,   0%",
                                      " Hits           :  50   ,   100%",
                                      " Elapsed time :  5 minutes."};
    QTest::newRow("one miss") << 50 << 1 << 60.0 << Mode::States
                              << QStringList {" Game mode :  States", " Total Shots :  51",
                                     " Missed       :  1    ,   2%",
                                     " Hits           :  50   ,   98%",
                                     " Elapsed time :  1 minutes."};
    // 110 / 160 is 68.75% and 50 / 160 is 31.25%; halving to even gives 68.8 and 31.2.
    QTest::newRow("halves to even")
        << 50 << 110 << 20.0 << Mode::BiggestCity
        << QStringList {" Game mode :  Biggest City", " Total Shots :  160",
               " Missed       :  110    ,   68.8%", " Hits           :  50   ,   31.2%",
               " Elapsed time : 0.3 minute."};
    // Under a minute the time reads with a leading zero and "minute", so 2 s shows as "0 minute.".
    QTest::newRow("2 seconds") << 50 << 0 << 2.0 << Mode::States
                               << QStringList {" Game mode :  States", " Total Shots :  50",
                                      " Missed       :  0    ,   0%",
                                      " Hits           :  50   ,   100%",
                                      " Elapsed time : 0 minute."};
    // 58 s is 0.97 minute, rounded to 1, which already takes the " 1 minutes." form.
    QTest::newRow("58 seconds round up to a minute")
        << 50 << 0 << 58.0 << Mode::States
        << QStringList {" Game mode :  States", " Total Shots :  50",
               " Missed       :  0    ,   0%", " Hits           :  50   ,   100%",
               " Elapsed time :  1 minutes."};
    QTest::newRow("30 seconds") << 50 << 0 << 30.0 << Mode::States
                                << QStringList {" Game mode :  States", " Total Shots :  50",
                                       " Missed       :  0    ,   0%",
                                       " Hits           :  50   ,   100%",
                                       " Elapsed time : 0.5 minute."};
}

void QuizRulesTest::statisticsPageSumsUpTheRound()
{
    QFETCH(int, hits);
    QFETCH(int, misses);
    QFETCH(double, seconds);
    QFETCH(Mode, mode);
    QFETCH(QStringList, expected);

    RoundSummary summary;
    summary.mode = mode;
    summary.hits = hits;
    summary.misses = misses;
    // Only the difference between now and startSeconds enters the elapsed time.
    summary.startSeconds = 36000;
    summary.now = 36000 + seconds;
    const QStringList lines = statisticsLines(summary);
    QCOMPARE(lines,
        QStringList({"", " GAME STATISTICS : ", "", expected.at(0), "", expected.at(1), "",
            expected.at(2), expected.at(3), "", expected.at(4)}));
}

void QuizRulesTest::statisticsPageNeedsAShotAndTimesRoundsPastMidnight()
{
    // A summary with no hits and no misses has no page at all.
    QVERIFY(statisticsLines(RoundSummary {}).isEmpty());

    // A round that ran past midnight counts the time it really took, and a
    // start rounded up past the end is no negative time.
    QCOMPARE(elapsedSeconds(30.0, 86370), 60.0);
    // A start of 101 against a clock at 100.6 gives zero, not −0.4.
    QCOMPARE(elapsedSeconds(100.6, 101), 0.0);
    // 60 s before midnight and 120 after make 180 s, shown as 3 minutes.
    RoundSummary overnight {Mode::States, 50, 0, 86340, 120.0};
    QCOMPARE(statisticsLines(overnight).last(), QStringLiteral(" Elapsed time :  3 minutes."));
}

void QuizRulesTest::answersMatchWholeFieldsOfTheMarkersRecord_data()
{
    QTest::addColumn<QString>("question");
    QTest::addColumn<int>("marker");
    QTest::addColumn<bool>("correct");

    // A question must equal one whole field of the marker's record, blanks, line breaks and case
    // included.
    QTest::newRow("own state") << "Virginia " << 46 << true;
    QTest::newRow("Virginia is not West Virginia") << "Virginia " << 48 << false;
    QTest::newRow("West Virginia") << "West Virginia " << 48 << true;
    QTest::newRow("Portland in Maine") << " Portland" << 19 << true;
    QTest::newRow("Portland in Oregon") << " Portland" << 37 << true;
    QTest::newRow("Jackson is not Jacksonville") << " Jackson" << 9 << false;
    QTest::newRow("Jackson") << " Jackson" << 24 << true;
    QTest::newRow("line break in a capital") << " Oklahoma\rCity " << 36 << true;
    QTest::newRow("line break differs from blank") << " Oklahoma City " << 36 << false;
    QTest::newRow("case matters") << "Kansas " << 4 << false;
    // A text spanning two fields matches neither of them.
    QTest::newRow("across fields") << "Alabama - Montgomery" << 1 << false;
    QTest::newRow("product name") << "Veltrana" << 1 << false;
    QTest::newRow("empty") << "" << 1 << false;
    // Without its trailing blank "Alabama" equals no field of record 1.
    QTest::newRow("trimmed text") << "Alabama" << 1 << false;
}

void QuizRulesTest::answersMatchWholeFieldsOfTheMarkersRecord()
{
    QFETCH(QString, question);
    QFETCH(int, marker);
    QFETCH(bool, correct);
    QCOMPARE(isCorrectAnswer(question, stateRecord(marker)), correct);
}

void QuizRulesTest::questionsArePickedByTheWholePartOfRTimesCount()
{
    double r = 0.0;
    // r is read at each pick, so setting it before skip chooses the next index as the whole part
    // of r × count.
    Quiz quiz {Clock([] { return 0.0; }), RandomSource([&r] { return r; })};
    quiz.start();
    QCOMPARE(quiz.round().currentIndex(), 0);
    // 0.999999 × 50 = 49.99995, whose whole part is 49, the last question.
    r = 0.999999;
    QVERIFY(quiz.skip());
    QCOMPARE(quiz.round().currentIndex(), 49);
    // 0.5 × 50 = 25, the question of record 26, which is the part of its record before the first
    // '-'.
    r = 0.5;
    QVERIFY(quiz.skip());
    QCOMPARE(quiz.currentQuestion(), stateRecord(26).split('-').at(0));
    QCOMPARE(quiz.judge(26), Verdict::Hit);
    QCOMPARE(quiz.round().count(), 49);
    // A generator straying outside [0, 1) still picks a question of the list.
    r = 1.0;
    // With 49 questions, 1.0 would give index 49, one past the end; the pick lands on 48 instead.
    QVERIFY(quiz.skip());
    QCOMPARE(quiz.round().currentIndex(), 48);
    // A negative draw lands on the first question.
    r = -0.25;
    QVERIFY(quiz.skip());
    QCOMPARE(quiz.round().currentIndex(), 0);

    RandomSource random = seededRandom(1234.5f);
    // The seeded generator stays in [0, 1) over every one of 10000 draws.
    for (int i = 0; i < 10000; ++i) {
        const double r = random();
        QVERIFY(r >= 0.0 && r < 1.0);
    }
}

void QuizRulesTest::missesStopAtTheLimit()
{
    // A draw of 0 always picks index 0, so the question stays "Alabama ", which marker 2 never
    // answers.
    Quiz quiz {Clock([] { return 0.0; }), RandomSource([] { return 0.0; })};
    quiz.start();
    QCOMPARE(quiz.currentQuestion(), QStringLiteral("Alabama "));
    for (int i = 0; i < 40000; ++i)
        quiz.judge(2);
    // 40000 misses stop at the limit instead of growing past it.
    QCOMPARE(quiz.round().missCount(), QuestionRound::MissLimit);
    // A new start sets the miss count back to zero.
    quiz.start();
    QCOMPARE(quiz.round().missCount(), 0);
}

void QuizRulesTest::startSecondsRoundHalvesToEven()
{
    // 100.5 goes down to the even 100, 101.5 up to the even 102.
    QCOMPARE(wholeSecondsHalfEven(100.5), 100);
    QCOMPARE(wholeSecondsHalfEven(101.5), 102);
    // A time just before midnight rounds to 86400, not to 0.
    QCOMPARE(wholeSecondsHalfEven(86399.7), 86400);
}

// The rules need no application object, so the test's main creates none.
QTEST_APPLESS_MAIN(QuizRulesTest)
#include "tst_quizrules.moc"
