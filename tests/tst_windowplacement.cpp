// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

#include "app/windowplacement.h"

#include <QTest>

using namespace Veltrana;

// The restored window on screens of every kind: its whole frame on the
// screen's available area, centred, two thirds of that area, and the help
// page's size wherever the area leaves room for it.
class WindowPlacementTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void theRestoredWindowFitsWithItsFrame_data();
    void theRestoredWindowFitsWithItsFrame();
};

// Each row gives an available area, the window frame's margins and a minimum client size, together
// with the client size the restored window is expected to get, for example 1920x1080 giving two
// thirds, 1280x720.
void WindowPlacementTest::theRestoredWindowFitsWithItsFrame_data()
{
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QMargins>("frame");
    QTest::addColumn<QSize>("minimum");
    QTest::addColumn<QSize>("size");
    // Frame margins of one pixel at the sides, 20 on top and 5 below, so each frame adds 2 to the
    // width and 25 to the height.
    const QMargins openbox(1, 20, 1, 5);
    const QSize help = WindowPlacement::HelpPageSize;
    QTest::newRow("full HD under openbox")
        << QRect(0, 0, 1920, 1080) << openbox << help << QSize(1280, 720);
    // Two thirds of 1048 is 698.67, and the expected size rounds it to 699.
    QTest::newRow("below a panel")
        << QRect(0, 32, 1920, 1048) << openbox << help << QSize(1280, 699);
    QTest::newRow("the second of two monitors")
        << QRect(1920, 0, 3840, 2160) << openbox << help << QSize(2560, 1440);
    // Two thirds of 1024x600 is only about 683x400, so the minimum of 800x500 is expected instead.
    QTest::newRow("a netbook: the help page's size")
        << QRect(0, 0, 1024, 600) << openbox << help << QSize(800, 500);
    QTest::newRow("full HD at scale 2")
        << QRect(0, 0, 960, 540) << QMargins(4, 20, 4, 4) << help << QSize(800, 500);
    // 540 less 40 and 8 of frame leaves 492, below the minimum height of 500, and the height that
    // fits is expected.
    QTest::newRow("full HD at scale 2, under a big frame: the height it leaves")
        << QRect(0, 0, 960, 540) << QMargins(8, 40, 8, 8) << help << QSize(800, 492);
    QTest::newRow("a netbook: the help page below a menu bar")
        << QRect(0, 0, 1024, 600) << openbox << QSize(800, 522) << QSize(800, 522);
    // Neither two thirds nor the minimum fits here, so the client is the area less the frame:
    // 640-2 by 480-25.
    QTest::newRow("smaller than the help page")
        << QRect(0, 0, 640, 480) << openbox << help << QSize(638, 455);
    // Two thirds of 1080x1920 is 720x1280, and only the width is raised to the minimum of 800.
    QTest::newRow("a portrait monitor left of the primary")
        << QRect(-1080, 0, 1080, 1920) << openbox << help << QSize(800, 1280);
    QTest::newRow("an odd size with no frame")
        << QRect(7, 3, 1367, 767) << QMargins() << help << QSize(911, 511);
}

void WindowPlacementTest::theRestoredWindowFitsWithItsFrame()
{
    QFETCH(QRect, available);
    QFETCH(QMargins, frame);
    QFETCH(QSize, minimum);
    QFETCH(QSize, size);
    // The returned rectangle is the client area, without the frame.
    const QRect client = WindowPlacement::restoredGeometry(available, frame, minimum);
    QCOMPARE(client.size(), size);
    // The frame is added back to check that the whole outer rectangle, not just the client, lies
    // on the screen.
    const QRect outer = client.marginsAdded(frame);
    QVERIFY2(available.contains(outer),
        qPrintable(QStringLiteral("the frame %1,%2 %3x%4 runs off the screen")
                       .arg(outer.x())
                       .arg(outer.y())
                       .arg(outer.width())
                       .arg(outer.height())));
    // Centred, to within the half pixel of an odd difference.
    const QPoint offCentre = outer.center() - available.center();
    QVERIFY(std::abs(offCentre.x()) <= 1 && std::abs(offCentre.y()) <= 1);
}

QTEST_MAIN(WindowPlacementTest)
#include "tst_windowplacement.moc"
