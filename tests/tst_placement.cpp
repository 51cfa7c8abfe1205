// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

#include "map/model/navigation.h"
#include "map/model/placement.h"

#include <QTest>

#include <clocale>
#include <string>

using namespace Veltrana;

// Registers MapRect with the meta-type system so it can serve as a QTest data column and be
// fetched with QFETCH.
Q_DECLARE_METATYPE(Veltrana::MapRect)

class PlacementTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void positionTextsParseLikeTheirLeadingNumbers_data();
    void positionTextsParseLikeTheirLeadingNumbers();
    void positionTextsParseAlikeUnderADecimalCommaLocale();
    void markersSitOnTheirAnchorInWholeTwips_data();
    void markersSitOnTheirAnchorInWholeTwips();
    void typedCharactersRunTheirNavigationRule_data();
    void typedCharactersRunTheirNavigationRule();
    void otherCharactersHaveNoNavigationRule_data();
    void otherCharactersHaveNoNavigationRule();
    void zoomHasNoLargestSizeAndStopsShrinkingAtTheSmallest();
    void centringKeepsHalfTwips();
};

void PlacementTest::positionTextsParseLikeTheirLeadingNumbers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");

    // The text is split into words at single spaces. Each word counts as its leading number, and a
    // missing or non-numeric word counts as 0.
    QTest::newRow("two digits") << "67 68" << 67.0 << 68.0;
    QTest::newRow("one digit") << "9 8" << 9.0 << 8.0;
    QTest::newRow("outer blanks trimmed") << "  3 47 " << 3.0 << 47.0;
    // The second blank produces an empty second word, so y reads 0 and the 68 is never reached.
    QTest::newRow("two blanks leave an empty word") << "67  68" << 67.0 << 0.0;
    QTest::newRow("empty") << "" << 0.0 << 0.0;
    QTest::newRow("one number") << "42" << 42.0 << 0.0;
    QTest::newRow("leading number of a word") << "12abc 7.5x" << 12.0 << 7.5;
    // Neither "abc" nor a lone "-" starts with a number, so both coordinates are 0.
    QTest::newRow("no number") << "abc -" << 0.0 << 0.0;
    QTest::newRow("signs") << "-4 +6" << -4.0 << 6.0;
}

void PlacementTest::positionTextsParseLikeTheirLeadingNumbers()
{
    QFETCH(QString, text);
    QFETCH(double, x);
    QFETCH(double, y);
    const Anchor a = parseAnchor(text);
    QCOMPARE(a.x, x);
    QCOMPARE(a.y, y);
}

void PlacementTest::positionTextsParseAlikeUnderADecimalCommaLocale()
{
    // As a Qt program runs for a player in Germany or France: the C library
    // follows the environment's locale, whose decimal point is a comma.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    const char *comma = nullptr;
    // Locale names differ between systems, so several spellings are tried and the first one that
    // installs is kept.
    for (const char *name : {"de_DE.UTF-8", "fr_FR.UTF-8", "de_DE.utf8", "fr_FR.utf8"}) {
        if (std::setlocale(LC_ALL, name)) {
            comma = name;
            break;
        }
    }
    if (!comma)
        QSKIP("no German or French locale is installed (test.sh generates one)");
    const Anchor a = parseAnchor(QStringLiteral("67.5 68.25"));
    const Anchor b = parseAnchor(QStringLiteral(".5 5.x"));
    // The locale is restored before any QCOMPARE, because a failing compare returns from the
    // function and would leave the comma locale in place.
    std::setlocale(LC_ALL, previous.c_str());
    QCOMPARE(a.x, 67.5);
    QCOMPARE(a.y, 68.25);
    // ".5" with no leading digit and "5." with a trailing point must still parse with a dot, even
    // though the locale's decimal mark is a comma.
    QCOMPARE(b.x, 0.5);
    QCOMPARE(b.y, 5.0);
}

void PlacementTest::markersSitOnTheirAnchorInWholeTwips_data()
{
    QTest::addColumn<MapRect>("map");
    QTest::addColumn<QString>("text");
    QTest::addColumn<float>("height");
    QTest::addColumn<float>("left");
    QTest::addColumn<float>("top");

    // The anchor is read as percentages of the map. Left is 0 + 900·67/100 = 603. Top is
    // 500·68/100 = 340, minus half of the 40 height, giving 320.
    QTest::newRow("900 x 500 map")
        << MapRect {0, 0, 900, 500} << "67 68" << 40.0f << 603.0f << 320.0f;
    // 101·50/100 = 50.5 rounds to the even 50, while 103·50/100 = 51.5 rounds to the even 52.
    QTest::newRow("half goes down to even")
        << MapRect {0, 0, 101, 100} << "50 0" << 0.0f << 50.0f << 0.0f;
    QTest::newRow("half goes up to even")
        << MapRect {0, 0, 103, 100} << "50 0" << 0.0f << 52.0f << 0.0f;
    // Half of a height of 3 is 1.5, which rounds to 2, so the top is 0 − 2 = −2.
    QTest::newRow("half height rounds to even")
        << MapRect {0, 0, 100, 100} << "0 0" << 3.0f << 0.0f << -2.0f;
    QTest::newRow("empty text: left edge, centred on top edge")
        << MapRect {150, 300, 9000, 6000} << "" << 450.0f << 150.0f << 75.0f;
    // Left is −1000 + 20000·3/100 = −400. Top is 2000 + 10000·47/100 − 600/2 = 6400.
    QTest::newRow("offset map") << MapRect {-1000, 2000, 20000, 10000} << "3 47" << 600.0f
                                << -400.0f << 6400.0f;
}

void PlacementTest::markersSitOnTheirAnchorInWholeTwips()
{
    QFETCH(MapRect, map);
    QFETCH(QString, text);
    QFETCH(float, height);
    QFETCH(float, left);
    QFETCH(float, top);
    const Anchor anchor = parseAnchor(text);
    QCOMPARE(markerLeft(map, anchor), left);
    QCOMPARE(markerTop(map, anchor, height), top);
}

void PlacementTest::typedCharactersRunTheirNavigationRule_data()
{
    QTest::addColumn<QChar>("key");
    QTest::addColumn<MapRect>("before");
    QTest::addColumn<MapRect>("after");

    // Per these rows, '+' grows each side by 500 and '-' shrinks each side by 500. The digits move
    // the rectangle by 1000 twips, with '2' and '6' increasing top and left respectively.
    const MapRect r {100, 200, 20000, 12000};
    QTest::newRow("+") << QChar('+') << r << MapRect {100, 200, 20500, 12500};
    QTest::newRow("- allowed") << QChar('-') << r << MapRect {100, 200, 19500, 11500};
    // Both sides are above 9000 before the step, so the step is taken, even though it takes the
    // height below 9000.
    QTest::newRow("- just above the limit")
        << QChar('-') << MapRect {0, 0, 9001, 9400} << MapRect {0, 0, 8501, 8900};
    // When either side is already at 9000, '-' returns the rectangle unchanged.
    QTest::newRow("- refused, height at the limit")
        << QChar('-') << MapRect {0, 0, 20000, 9000} << MapRect {0, 0, 20000, 9000};
    QTest::newRow("- refused, width at the limit")
        << QChar('-') << MapRect {0, 0, 9000, 20000} << MapRect {0, 0, 9000, 20000};
    QTest::newRow("2 moves down") << QChar('2') << r << MapRect {100, 1200, 20000, 12000};
    QTest::newRow("8 moves up") << QChar('8') << r << MapRect {100, -800, 20000, 12000};
    QTest::newRow("4 moves left") << QChar('4') << r << MapRect {-900, 200, 20000, 12000};
    QTest::newRow("6 moves right") << QChar('6') << r << MapRect {1100, 200, 20000, 12000};
}

void PlacementTest::typedCharactersRunTheirNavigationRule()
{
    QFETCH(QChar, key);
    QFETCH(MapRect, before);
    QFETCH(MapRect, after);
    const Navigation::Rule rule = Navigation::ruleFor(key);
    // A character with no rule yields an empty Rule, which tests false. It must be non-empty
    // before it is called.
    QVERIFY(rule);
    QVERIFY(rule(before) == after);
}

void PlacementTest::otherCharactersHaveNoNavigationRule_data()
{
    QTest::addColumn<QChar>("key");
    // This covers the keypad '5', other digits, letters, controls, and the look-alikes U+FF0B and
    // U+2212 for '+' and '-'. Rows are named by their code point in four hex digits.
    for (const char16_t c : {u'5', u'0', u'1', u'a', u' ', u'\r', u'*', u'=', u'\uff0b', u'\u2212'})
        QTest::newRow(qPrintable(QStringLiteral("U+%1").arg(int(c), 4, 16, QLatin1Char('0'))))
            << QChar(c);
}

void PlacementTest::otherCharactersHaveNoNavigationRule()
{
    QFETCH(QChar, key);
    QVERIFY(!Navigation::ruleFor(key));
}

void PlacementTest::zoomHasNoLargestSizeAndStopsShrinkingAtTheSmallest()
{
    // Starting from 28800 × 15600, a thousand zoom-ins add 500 per side each time, giving 528800 ×
    // 515600, so no upper limit is ever hit.
    MapRect r = Navigation::fitted(28800, 15600);
    for (int i = 0; i < 1000; ++i)
        r = Navigation::zoomIn(r);
    QCOMPARE(r.width, 528800.0f);
    QCOMPARE(r.height, 515600.0f);
    // Shrinking stops at the first step that takes a side to 9000 or below.
    for (int i = 0; i < 2000; ++i)
        r = Navigation::zoomOut(r);
    // From 515600, 1014 steps of 500 reach a height of 8600. The width drops by the same 507000 to
    // 21800, and the remaining iterations are refused.
    QCOMPARE(r.height, 8600.0f);
    QCOMPARE(r.width, 21800.0f);
}

void PlacementTest::centringKeepsHalfTwips()
{
    // Centring in 3000 × 1000 gives a left of (3000 − 1001)/2 = 999.5, with the half kept rather
    // than rounded, and a top of (1000 − 2000)/2 = −500.
    const MapRect centred = Navigation::centred(MapRect {0, 0, 1001, 2000}, 3000, 1000);
    QCOMPARE(centred.left, 999.5f);
    QCOMPARE(centred.top, -500.0f);
}

// No application object is created, since these functions work on plain values.
QTEST_APPLESS_MAIN(PlacementTest)
#include "tst_placement.moc"
