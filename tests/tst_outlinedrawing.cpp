// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

#include "map/render/maprenderer.h"
#include "map/render/outlinepainter.h"
#include "map/render/outlinerenderer.h"
#include "map/source/outlines.h"

#include <QFile>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <cmath>

using namespace Veltrana;

namespace {

constexpr int PictureWidth = 3304;
constexpr int PictureHeight = 2078;

int channelDifference(QRgb a, QRgb b)
{
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
        std::abs(qBlue(a) - qBlue(b))});
}

bool isDark(QRgb c) { return qGray(c) < 100; }

// Pixels dark in one image with no dark pixel within one pixel in the other.
int unmatchedDarkPixels(const QImage &from, const QImage &in)
{
    int unmatched = 0;
    for (int y = 1; y < from.height() - 1; ++y) {
        for (int x = 1; x < from.width() - 1; ++x) {
            if (!isDark(from.pixel(x, y)))
                continue;
            bool found = false;
            for (int dy = -1; dy <= 1 && !found; ++dy) {
                for (int dx = -1; dx <= 1 && !found; ++dx)
                    found = isDark(in.pixel(x + dx, y + dy));
            }
            unmatched += found ? 0 : 1;
        }
    }
    return unmatched;
}

QImage drawn(const MapOutlines &outlines, const QSize &size, const QRectF &target, qreal ratio = 1,
    const QRegion &exposed = QRegion(), Qt::GlobalColor ground = Qt::magenta)
{
    QImage image(size * ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(ground);
    QPainter p(&image);
    const QRegion area = exposed.isEmpty() ? QRegion(QRect(QPoint(0, 0), size)) : exposed;
    p.setClipRegion(area);
    OutlinePainter::draw(p, outlines, target, area);
    return image;
}

// The whole map stretched by the painter's own transformation, nothing
// clipped: what drawing only the visible part must look like.
QImage drawnWhole(const MapOutlines &outlines, const QSize &size, const QRectF &target)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::magenta);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setClipRect(target);
    p.fillRect(target, Qt::white);
    const double kx = target.width() / PictureWidth;
    const double ky = target.height() / PictureHeight;
    const double scale = std::sqrt(kx * ky);
    for (const MapOutlines::Layer &layer : outlines.layers()) {
        QPainterPath path;
        path.setFillRule(Qt::OddEvenFill);
        for (const MapOutlines::Path &line : layer.paths) {
            QPolygonF polygon;
            for (const QPointF &point : line.points)
                polygon.append(
                    QPointF(target.left() + point.x() * kx, target.top() + point.y() * ky));
            path.addPolygon(polygon);
            if (line.closed)
                path.closeSubpath();
        }
        if (layer.kind == MapOutlines::Layer::Fill) {
            p.fillPath(path, layer.colour);
        } else {
            const double width = layer.border ? OutlinePainter::borderWidth(layer.width, scale)
                                              : layer.width * scale;
            p.strokePath(path, OutlinePainter::pen(layer, width, 1));
        }
    }
    return image;
}

// The map drawn through kept tiles. On white ground, as in the game, the
// map's edge pixels look the same whether or not the map covers them whole.
QImage drawnFromTiles(OutlineRenderer &renderer, const std::shared_ptr<const MapOutlines> &outlines,
    const QSize &size, const QRectF &target, qreal ratio, const QRegion &exposed = QRegion(),
    Qt::GlobalColor ground = Qt::white)
{
    QImage image(size * ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(ground);
    QPainter p(&image);
    // Unclipped, the tiles are written straight into the image's pixels;
    // clipped, they are drawn through the painter.
    const QRegion area = exposed.isEmpty() ? QRegion(QRect(QPoint(0, 0), size)) : exposed;
    if (!exposed.isEmpty())
        p.setClipRegion(area);
    renderer.draw(p, outlines, target, QRectF(QPointF(0, 0), size), area);
    return image;
}

// Pixels of a and b (same size) differing by more than tolerance.
int differing(const QImage &a, const QImage &b, int tolerance = 8)
{
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x)
            count += channelDifference(a.pixel(x, y), b.pixel(x, y)) > tolerance ? 1 : 0;
    }
    return count;
}

// The map zoom times the view's width, its point at centre (shares of its
// width and height) at the view's centre, moved by offGrid pixels.
QRectF mapAround(const QSize &view, double zoom, const QPointF &centre, const QPointF &offGrid = {})
{
    const QSizeF size(view.width() * zoom, view.width() * zoom * PictureHeight / PictureWidth);
    return QRectF(QPointF(view.width() / 2.0 - centre.x() * size.width(),
                      view.height() / 2.0 - centre.y() * size.height())
            + offGrid,
        size);
}

} // namespace

class OutlineDrawingTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void theOutlinesAtThePicturesSizeLookLikeThePicture();
    void drawingOnlyTheVisiblePartChangesNothing_data();
    void drawingOnlyTheVisiblePartChangesNothing();
    void bordersKeepASensibleWidthOnScreen_data();
    void bordersKeepASensibleWidthOnScreen();
    void tilesKeptDrawTheSameMapAsDrawingStraight_data();
    void tilesKeptDrawTheSameMapAsDrawingStraight();
    void aNewSizeEndsDrawnFromItsOwnTiles();
    void sparseOutlinesDrawnInBandsMatchDrawingStraight_data();
    void sparseOutlinesDrawnInBandsMatchDrawingStraight();
    void damagedDataIsRefused_data();
    void damagedDataIsRefused();

private:
    QByteArray m_bytes;
    std::shared_ptr<MapOutlines> m_outlines = std::make_shared<MapOutlines>();
};

void OutlineDrawingTest::initTestCase()
{
    QFile file(MapOutlines::defaultPath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    m_bytes = file.readAll();
    QVERIFY2(m_outlines->parse(m_bytes), qPrintable(m_outlines->errorString()));
    QCOMPARE(m_outlines->sourceSize(), QSize(PictureWidth, PictureHeight));
}

void OutlineDrawingTest::theOutlinesAtThePicturesSizeLookLikeThePicture()
{
    const QSize size(PictureWidth, PictureHeight);
    const QImage outlines = drawn(*m_outlines, size, QRectF(QPointF(0, 0), size));
    QImage picture;
    QVERIFY(picture.load(MapRenderer::defaultPath()));
    picture = picture.convertToFormat(QImage::Format_RGB32);
    QCOMPARE(picture.size(), size);

    // Flat colours within the JPEG's own noise nearly everywhere; what
    // differs more lies along the borders, where the JPEG blurs its edges.
    constexpr int Noise = 24;
    qint64 noisy = 0;
    for (int y = 0; y < size.height(); ++y) {
        const auto *a = reinterpret_cast<const QRgb *>(outlines.constScanLine(y));
        const auto *b = reinterpret_cast<const QRgb *>(picture.constScanLine(y));
        for (int x = 0; x < size.width(); ++x)
            noisy += channelDifference(a[x], b[x]) > Noise ? 1 : 0;
    }
    const double share = double(noisy) / (double(size.width()) * size.height());
    QVERIFY2(share < 0.005, qPrintable(QString::number(share)));

    // Every border pixel of one has a border pixel within a pixel in the other.
    QCOMPARE(unmatchedDarkPixels(outlines, picture), 0);
    QCOMPARE(unmatchedDarkPixels(picture, outlines), 0);
}

void OutlineDrawingTest::drawingOnlyTheVisiblePartChangesNothing_data()
{
    QTest::addColumn<double>("zoom");
    QTest::addColumn<QPointF>("centre"); // share of the map in the middle of the view

    QTest::newRow("fitted") << 1.0 << QPointF(0.5, 0.5);
    QTest::newRow("4 times, the Four Corners") << 4.0 << QPointF(0.24, 0.5);
    QTest::newRow("8 times, New England") << 8.0 << QPointF(0.93, 0.26);
    QTest::newRow("8 times, the District of Columbia") << 8.0 << QPointF(0.885, 0.46);
    QTest::newRow("8 times, half off the map") << 8.0 << QPointF(0.99, 0.05);
}

void OutlineDrawingTest::drawingOnlyTheVisiblePartChangesNothing()
{
    QFETCH(double, zoom);
    QFETCH(QPointF, centre);
    const QSize view(480, 300);
    const QRectF target = mapAround(view, zoom, centre);

    const QImage expected = drawnWhole(*m_outlines, view, target);
    const QImage whole = drawn(*m_outlines, view, target);
    int largest = 0;
    for (int y = 0; y < view.height(); ++y) {
        for (int x = 0; x < view.width(); ++x)
            largest = std::max(largest, channelDifference(whole.pixel(x, y), expected.pixel(x, y)));
    }
    QVERIFY2(largest <= 8, qPrintable(QString::number(largest)));

    // Repainting two marker boxes gives the same pixels as the whole view.
    const QRegion boxes = QRegion(37, 41, 83, 27) + QRegion(301, 170, 61, 27);
    const QImage part = drawn(*m_outlines, view, target, 1, boxes);
    for (const QRect &r : boxes) {
        for (int y = r.top(); y <= r.bottom(); ++y) {
            for (int x = r.left(); x <= r.right(); ++x)
                QVERIFY(channelDifference(part.pixel(x, y), whole.pixel(x, y)) <= 8);
        }
    }
    QCOMPARE(part.pixel(200, 120), QColor(Qt::magenta).rgb());
}

void OutlineDrawingTest::bordersKeepASensibleWidthOnScreen_data()
{
    QTest::addColumn<double>("scale"); // device pixels per picture pixel
    QTest::addColumn<double>("least");
    QTest::addColumn<double>("most");

    // Up to the picture's size exactly the picture's 2.6 pixels, scaled.
    QTest::newRow("half size") << 0.5 << 1.3 << 1.3;
    QTest::newRow("the picture's size") << 1.0 << 2.6 << 2.6;
    QTest::newRow("just past it") << 1.01 << 2.6 << 2.64;
    // Beyond, still a line, never a band.
    QTest::newRow("8 times on a 1920 screen") << 4.65 << 3.0 << 6.0;
    QTest::newRow("64 times on a 1920 screen") << 37.2 << 4.0 << 10.0;
    QTest::newRow("64 times on a 3x screen") << 111.6 << 4.0 << 12.0;
}

void OutlineDrawingTest::bordersKeepASensibleWidthOnScreen()
{
    QFETCH(double, scale);
    QFETCH(double, least);
    QFETCH(double, most);
    const double width = OutlinePainter::borderWidth(2.6, scale);
    QVERIFY2(width >= least - 1e-9 && width <= most + 1e-9, qPrintable(QString::number(width)));
}

void OutlineDrawingTest::tilesKeptDrawTheSameMapAsDrawingStraight_data()
{
    QTest::addColumn<double>("zoom");
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<QPointF>("pan"); // device pixels, after the first paint

    QTest::newRow("fitted") << 1.0 << qreal(1) << QPointF(67, 0);
    QTest::newRow("fitted, ratio 2") << 1.0 << qreal(2) << QPointF(0, -134);
    QTest::newRow("4 times, ratio 1.25") << 4.0 << qreal(1.25) << QPointF(-200, 35);
    QTest::newRow("64 times, ratio 2") << 64.0 << qreal(2) << QPointF(10, 10);
}

void OutlineDrawingTest::tilesKeptDrawTheSameMapAsDrawingStraight()
{
    // Tiles meet without seams, the exposed part alone is painted, and a pan
    // by whole device pixels moves them exactly.
    QFETCH(double, zoom);
    QFETCH(qreal, ratio);
    QFETCH(QPointF, pan);
    const QSize view(400, 260);
    // A start off the pixel grid, so that the tiles' grid is too.
    const QRectF target = mapAround(view, zoom, QPointF(0.45, 0.3), QPointF(0.3, 0.7));
    OutlineRenderer tiles;
    tiles.setStraightFrom(1e9); // tiles however sparse the outlines
    QCOMPARE(differing(drawnFromTiles(tiles, m_outlines, view, target, ratio),
                 drawn(*m_outlines, view, target, ratio, {}, Qt::white)),
        0);
    QVERIFY(tiles.lastDrawn() > 0);

    const QRectF moved = target.translated(pan / ratio);
    QCOMPARE(differing(drawnFromTiles(tiles, m_outlines, view, moved, ratio),
                 drawn(*m_outlines, view, moved, ratio, {}, Qt::white)),
        0);
    QVERIFY(tiles.tileCount() <= OutlineRenderer::budget(QSizeF(view) * ratio));

    // Two marker boxes are copied from the tiles kept, nothing else painted.
    const QRegion boxes = QRegion(37, 41, 83, 27) + QRegion(301, 170, 61, 27);
    const QImage part = drawnFromTiles(tiles, m_outlines, view, moved, ratio, boxes);
    QCOMPARE(tiles.lastDrawn(), 0);
    QCOMPARE(differing(part, drawn(*m_outlines, view, moved, ratio, boxes, Qt::white)), 0);
    const QImage onMagenta =
        drawnFromTiles(tiles, m_outlines, view, moved, ratio, boxes, Qt::magenta);
    QCOMPARE(onMagenta.pixel(int(200 * ratio), int(120 * ratio)), QColor(Qt::magenta).rgb());
}

void OutlineDrawingTest::aNewSizeEndsDrawnFromItsOwnTiles()
{
    // While the tiles of a new size are drawn ahead, the old ones stand in
    // (and every pixel is painted); once they are ready, the map is drawn
    // from them exactly.
    const QSize view(800, 500);
    const QRectF fitted(0, 0, view.width(), view.height());
    OutlineRenderer tiles;
    tiles.setStraightFrom(1e9);
    tiles.setQuickDrawMs(0); // however quickly they would be drawn
    std::atomic<int> readies {0};
    QObject::connect(&tiles, &OutlineRenderer::tilesReady, [&readies] { ++readies; });
    drawnFromTiles(tiles, m_outlines, view, fitted, 2);

    const QRectF grown(-10, -5, view.width() + 33.3, view.height() + 33.3);
    const auto paintsEverything = [](const QImage &image) {
        for (int y = 0; y < image.height(); y += 7) {
            for (int x = 0; x < image.width(); x += 7) {
                if (image.pixel(x, y) == QColor(Qt::magenta).rgb())
                    return false;
            }
        }
        return true;
    };
    const qint64 oneSize = tiles.bytes();
    QVERIFY(paintsEverything(drawnFromTiles(tiles, m_outlines, view, grown, 2, {}, Qt::magenta)));
    QVERIFY(tiles.isShowingStandIn());
    // Once the frame is out, the new size is drawn with the old tiles'
    // memory, a coarse copy of them standing in meanwhile.
    QVERIFY(tiles.isDrawingAheadQueued());
    QCoreApplication::sendPostedEvents(&tiles, QEvent::MetaCall);
    QVERIFY2(tiles.bytes() <= oneSize * 14 / 10,
        qPrintable(QStringLiteral("%1 of %2").arg(tiles.bytes()).arg(oneSize)));
    const QRectF further(-12, -6, view.width() + 40, view.height() + 40);
    const QImage coarse = drawnFromTiles(tiles, m_outlines, view, further, 2, {}, Qt::magenta);
    QVERIFY(tiles.isShowingStandIn() || readies.load() > 0);
    QVERIFY(paintsEverything(coarse));
    QTRY_COMPARE(readies.load(), 1);
    const QImage sharp = drawnFromTiles(tiles, m_outlines, view, grown, 2);
    QVERIFY(!tiles.isShowingStandIn());
    QCOMPARE(differing(sharp, drawn(*m_outlines, view, grown, 2, {}, Qt::white)), 0);

    // Where the old tiles never reached (a map enlarged four times is
    // fitted again), the new size is drawn at once.
    const QRectF enlarged(-600, -400, view.width() * 4, view.height() * 4);
    const auto settledAt = [&](const QRectF &target) {
        drawnFromTiles(tiles, m_outlines, view, target, 2);
        return !tiles.isShowingStandIn();
    };
    QTRY_VERIFY(settledAt(enlarged));
    QCOMPARE(differing(drawnFromTiles(tiles, m_outlines, view, fitted, 2),
                 drawn(*m_outlines, view, fitted, 2, {}, Qt::white)),
        0);
    QVERIFY(!tiles.isShowingStandIn());
}

void OutlineDrawingTest::sparseOutlinesDrawnInBandsMatchDrawingStraight_data()
{
    QTest::addColumn<double>("zoom");
    QTest::addColumn<qreal>("ratio");

    QTest::newRow("16 times") << 16.0 << qreal(1);
    QTest::newRow("64 times, ratio 2") << 64.0 << qreal(2);
    QTest::newRow("16 times, ratio 1.25") << 16.0 << qreal(1.25); // one band
}

void OutlineDrawingTest::sparseOutlinesDrawnInBandsMatchDrawingStraight()
{
    // Sparse outlines are drawn without tiles, in two bands on two cores
    // where the pixels allow: they meet without a seam.
    QFETCH(double, zoom);
    QFETCH(qreal, ratio);
    const QSize view(700, 480);
    const QRectF target = mapAround(view, zoom, QPointF(0.31, 0.42), QPointF(0.3, 0.7));
    OutlineRenderer tiles;
    tiles.setStraightFrom(0);
    QCOMPARE(differing(drawnFromTiles(tiles, m_outlines, view, target, ratio, {}, Qt::magenta),
                 drawn(*m_outlines, view, target, ratio, {}, Qt::white)),
        0);
    QCOMPARE(tiles.tileCount(), 0);
}

void OutlineDrawingTest::damagedDataIsRefused_data()
{
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("empty") << QByteArray();
    QTest::newRow("not map data") << QByteArray("GIF89a not outlines at all");
    QTest::newRow("cut in the middle") << m_bytes.left(m_bytes.size() / 2);
    QTest::newRow("one byte short") << m_bytes.left(m_bytes.size() - 1);
    QTest::newRow("more at the end") << m_bytes + QByteArray(3, '\0');
    QByteArray version = m_bytes;
    version[4] = 9;
    QTest::newRow("a later version") << version;
}

void OutlineDrawingTest::damagedDataIsRefused()
{
    QFETCH(QByteArray, bytes);
    MapOutlines vectors;
    QVERIFY(!vectors.parse(bytes));
    QVERIFY(vectors.isNull());
    QVERIFY(!vectors.errorString().isEmpty());
    // Drawing what could not be read draws nothing.
    const QImage view = drawn(vectors, QSize(80, 60), QRectF(0, 0, 80, 60));
    QCOMPARE(view.pixel(40, 30), QColor(Qt::magenta).rgb());
}

QTEST_MAIN(OutlineDrawingTest)
#include "tst_outlinedrawing.moc"
