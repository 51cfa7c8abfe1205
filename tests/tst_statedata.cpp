// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

#include "data/statedata.h"

#include <QRegularExpression>
#include <QTest>

using namespace Veltrana;

// Checks the state table through the free functions the data header exposes: the records, their
// split fields, the positions and the blanks and carriage returns kept inside the fields.
class StateDataTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Rows cover the first and last records and each way a carriage return or blank sits in a
    // field, so a split or trim change shows up here first.
    void recordsSplitIntoUntrimmedFields_data();
    void recordsSplitIntoUntrimmedFields();
    void everyRecordAndPositionIsWellFormed();
    void lineBreaksStandInsideTenNamesOnly();
    void onlyPortlandRepeatsWithinAColumn();
};

void StateDataTest::recordsSplitIntoUntrimmedFields_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("capital");
    QTest::addColumn<QString>("city");

    // Fields keep the blanks around the '-' separator: the name ends with one, the capital has one
    // on each side and the city starts with one.
    QTest::newRow("Alabama") << 1 << "Alabama "
                             << " Montgomery "
                             << " Birmingham";
    QTest::newRow("Missouri") << 25 << "Missouri "
                              << " Jefferson\rCity "
                              << " Kansas\rCity";
    QTest::newRow("North Dakota") << 34 << "North\rDakota "
                                  << " Bismarck "
                                  << " Fargo";
    QTest::newRow("Oklahoma") << 36 << "Oklahoma "
                              << " Oklahoma\rCity "
                              << " Oklahoma\rCity";
    // South Dakota's break is followed by a blank, so the name holds both a carriage return and a
    // space.
    QTest::newRow("South Dakota") << 41 << "South\r Dakota "
                                  << " Pierre "
                                  << " Sioux Falls";
    QTest::newRow("West Virginia") << 48 << "West Virginia "
                                   << " Charleston "
                                   << " Charleston";
    // Wyoming's city keeps a trailing blank that the other last fields lack; that blank tells it
    // apart from " Cheyenne" elsewhere.
    QTest::newRow("Wyoming") << 50 << "Wyoming "
                             << " Cheyenne "
                             << " Cheyenne ";
}

void StateDataTest::recordsSplitIntoUntrimmedFields()
{
    QFETCH(int, index);
    QFETCH(QString, name);
    QFETCH(QString, capital);
    QFETCH(QString, city);

    // Both routes to a field must agree: splitting the whole record, and asking stateField for
    // column 0, 1 or 2.
    QCOMPARE(splitFields(stateRecord(index)), QStringList({name, capital, city}));
    QCOMPARE(stateField(index, 0), name);
    QCOMPARE(stateField(index, 1), capital);
    QCOMPARE(stateField(index, 2), city);
}

void StateDataTest::everyRecordAndPositionIsWellFormed()
{
    // One or two digits, one blank, then one or two digits; "3 47" and "9 8" both match.
    const QRegularExpression position(QStringLiteral("^\\d{1,2} \\d{1,2}$"));
    for (int i = 1; i <= StateCount; ++i) {
        QCOMPARE(splitFields(stateRecord(i)).size(), 3);
        QVERIFY2(position.match(positionText(i)).hasMatch(), qPrintable(positionText(i)));
    }
    QCOMPARE(positionText(5), QStringLiteral("3 47"));
    QCOMPARE(positionText(47), QStringLiteral("9 8"));
    // Indexes 0 and 51 fall outside 1..StateCount and give empty text rather than another record.
    QVERIFY(stateRecord(0).isEmpty() && stateRecord(51).isEmpty() && positionText(51).isEmpty());
    QVERIFY(
        stateField(0, 0).isEmpty() && stateField(1, 3).isEmpty() && stateField(1, -1).isEmpty());
}

void StateDataTest::lineBreaksStandInsideTenNamesOnly()
{
    int breaks = 0;
    QList<int> records;
    for (int i = 1; i <= StateCount; ++i) {
        const int n = int(stateRecord(i).count(QLatin1Char('\r')));
        breaks += n;
        if (n > 0)
            records.append(i);
    }
    // Ten breaks in seven records: Missouri and Oklahoma have two each and the two Dakotas one
    // each, which leaves four for records 28, 31 and 44.
    QCOMPARE(breaks, 10);
    QCOMPARE(records, QList<int>({25, 28, 31, 34, 36, 41, 44}));
    // A record without breaks shows the full layout: the fields joined by '-', with the blanks
    // around it belonging to the fields.
    QCOMPARE(stateRecord(33), QStringLiteral("North Carolina - Raleigh - Charlotte"));
}

void StateDataTest::onlyPortlandRepeatsWithinAColumn()
{
    // For each column, a value seen before goes to repeated, so a value that appeared three times
    // would be listed there twice.
    for (int k = 0; k < 3; ++k) {
        QStringList seen;
        QStringList repeated;
        for (int i = 1; i <= StateCount; ++i) {
            const QString field = splitFields(stateRecord(i)).at(k);
            (seen.contains(field) ? repeated : seen).append(field);
        }
        // Only the city column repeats, and only " Portland"; Charleston and Oklahoma City repeat
        // across columns, not within one, and " Cheyenne " differs from " Cheyenne" by its
        // trailing blank.
        QCOMPARE(repeated, k == 2 ? QStringList {QStringLiteral(" Portland")} : QStringList());
    }
}

QTEST_APPLESS_MAIN(StateDataTest)
#include "tst_statedata.moc"
