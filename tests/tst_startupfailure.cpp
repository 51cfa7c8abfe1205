// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

#include "app/startupfailure.h"

#include <QTest>

using namespace Veltrana;

// The sentence printed when the window system cannot start: the display
// sentence only when the plug-in asked for exists, so that the display is
// what failed; otherwise one that names what was asked for and what exists.
class StartupFailureTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void theSentenceNamesWhatFailed_data();
    void theSentenceNamesWhatFailed();
    void theInstalledPlugInsAreReadFromQtsFolder();
};

void StartupFailureTest::theSentenceNamesWhatFailed_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("environment");
    QTest::addColumn<QStringList>("installed");
    QTest::addColumn<bool>("noDisplay");
    QTest::addColumn<QStringList>("named");
    // The same three installed names serve most rows, and where they are expected in the sentence
    // they appear as "offscreen, wayland, xcb".
    const QStringList installed {"offscreen", "wayland", "xcb"};
    const QStringList program {"veltrana"};
    QTest::newRow("Qt's default, no display")
        << program << QString() << installed << true << QStringList();
    QTest::newRow("xcb, whose display cannot be reached")
        << program << "xcb" << installed << true << QStringList();
    // Options after a colon are dropped, so "xcb:nograb" asks for xcb, which exists, and the
    // display is blamed.
    QTest::newRow("options after a colon")
        << program << "xcb:nograb" << installed << true << QStringList();
    // In a semicolon list, one existing name is enough for the display sentence.
    QTest::newRow("a list whose second name exists")
        << program << "nosuch;wayland" << installed << true << QStringList();
    QTest::newRow("a name that does not exist")
        << program << "nosuch" << installed << false
        << QStringList {"\"nosuch\"", "offscreen, wayland, xcb"};
    // Each missing name is quoted and the names are joined with ", ", with "other:opt" named as
    // "other".
    QTest::newRow("a list of names that do not exist")
        << program << "nosuch;other:opt" << installed << false
        << QStringList {"\"nosuch\", \"other\"", "offscreen, wayland, xcb"};
    // The -platform argument wins over the environment: "nosuch" is named although the environment
    // asks for xcb.
    QTest::newRow("the argument before the environment") << QStringList {"veltrana", "-platform",
        "nosuch"} << "xcb" << installed << false << QStringList {"\"nosuch\""};
    // The same holds with two dashes, so xcb is asked for and the environment's "nosuch" is
    // ignored.
    QTest::newRow("the argument with two dashes") << QStringList {"veltrana", "--platform", "xcb"}
                                                  << "nosuch" << installed << true << QStringList();
    // With nothing installed the folder is named; "/plugins/platforms" is part of the folder
    // passed below.
    QTest::newRow("no plug-in installed at all") << program << "xcb" << QStringList() << false
                                                 << QStringList {"\"xcb\"", "/plugins/platforms"};
}

void StartupFailureTest::theSentenceNamesWhatFailed()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, environment);
    QFETCH(QStringList, installed);
    QFETCH(bool, noDisplay);
    QFETCH(QStringList, named);
    // requestedPlatforms reads the request from the arguments and the environment, and message()
    // turns it, the installed names and the folder into the sentence.
    const QString sentence =
        StartupFailure::message(StartupFailure::requestedPlatforms(arguments, environment),
            installed, QStringLiteral("/opt/qt/plugins/platforms"));
    // In every case the sentence is one line: it starts with the program's name, ends in a period
    // and a newline, and holds no other newline.
    QVERIFY2(sentence.startsWith(QLatin1String("Veltrana ")), qPrintable(sentence));
    QVERIFY(sentence.endsWith(QLatin1String(".\n")));
    QCOMPARE(sentence.count(QLatin1Char('\n')), 1);
    QCOMPARE(sentence.contains(QLatin1String("needs a graphical display")), noDisplay);
    for (const QString &name : std::as_const(named))
        QVERIFY2(sentence.contains(name), qPrintable(sentence));
}

void StartupFailureTest::theInstalledPlugInsAreReadFromQtsFolder()
{
    // The offscreen plug-in this test runs on is among them, under its own
    // name rather than its file's.
    const QStringList installed = StartupFailure::installedPlatforms();
    QVERIFY2(installed.contains(QLatin1String("offscreen")), qPrintable(installed.join(',')));
    QVERIFY(!installed.contains(QLatin1String("libqoffscreen.so")));
}

QTEST_MAIN(StartupFailureTest)
#include "tst_startupfailure.moc"
