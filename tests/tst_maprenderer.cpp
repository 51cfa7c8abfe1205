// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

#include "map/render/maprenderer.h"
#include "map/source/outlines.h"

#include <QFile>
#include <QImageWriter>
#include <QPainter>
#include <QRegion>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>

using namespace Veltrana;

namespace {

// A picture with detail everywhere, so that any misplaced pixel shows: thin
// dark lines on coloured bands, its sides not multiples of the JPEG blocks.
QImage patternPicture(int width, int height)
{
    // Every pixel is set by the bands, so none is left uninitialised. The hue (x * 7) % 360 gives
    // neighbouring 23-pixel bands clearly different colours: x = 0, 23 and 46 give hues 0, 161 and
    // 322.
    QImage image(width, height, QImage::Format_RGB32);
    QPainter p(&image);
    for (int x = 0; x < width; x += 23)
        p.fillRect(x, 0, 23, height, QColor::fromHsv((x * 7) % 360, 90, 240));
    // A 2-pixel black pen makes the lines sharp edges that show any shift or blur of a pixel.
    p.setPen(QPen(Qt::black, 2));
    // Near-horizontal lines every 37 rows, each dropping by y / 5 across the picture, so no two
    // share a slope. The line at y = 100 runs from (0, 100) to (width, 120).
    for (int y = 5; y < height; y += 37)
        p.drawLine(0, y, width, y + y / 5);
    // Near-vertical lines every 41 columns, leaning left by x / 7. The line at x = 420 runs from
    // 420 at the top to 360 at the bottom.
    for (int x = 11; x < width; x += 41)
        p.drawLine(x, 0, x - x / 7, height);
    return image;
}

// The largest single-channel difference over area, bottom and right edges included as QRect counts
// them. An empty area gives 0. Both images must cover the area.
int largestDifference(const QImage &a, const QImage &b, const QRect &area)
{
    int largest = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)),
                std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
        }
    }
    return largest;
}

// The share of pixels that differ by more than tolerance in some channel.
double differingShare(const QImage &a, const QImage &b, int tolerance)
{
    // Counted as a 64-bit integer so that large pictures cannot overflow the tally.
    qint64 differing = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            differing += std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                             std::abs(qBlue(p) - qBlue(q))})
                    > tolerance
                ? 1
                : 0;
        }
    }
    // Divides by a's pixel count, so b must be at least as large as a. One differing pixel out of
    // 60000 gives about 0.0000167.
    return double(differing) / (double(a.width()) * a.height());
}

// Draws the renderer into an image of viewport logical pixels at the given device pixel ratio.
// Magenta marks any pixel the renderer left unpainted.
QImage drawnView(MapRenderer &renderer, const QSize &viewport, const QRectF &target,
    const QRegion &exposed = QRegion(), qreal ratio = 1)
{
    // The buffer is in device pixels. A 300 x 200 viewport at ratio 1.5 gives 450 x 300.
    // setDevicePixelRatio then lets the painter keep working in logical coordinates.
    QImage view(viewport * ratio, QImage::Format_RGB32);
    view.setDevicePixelRatio(ratio);
    view.fill(Qt::magenta);
    QPainter p(&view);
    const QRect whole(QPoint(0, 0), viewport);
    // An empty exposed region stands for the whole viewport. The same area is both clipped and
    // passed to draw, so painting stays inside it while the renderer is told what it needs to
    // cover.
    const QRegion area = exposed.isEmpty() ? QRegion(whole) : exposed;
    p.setClipRegion(area);
    renderer.draw(p, target, QRectF(whole), area);
    return view;
}

// Collects the warnings given while it lives.
class WarningLog {
public:
    // Only one log can be live at a time, because s_log holds a single instance. A nested log
    // would take over collection, and its destructor sets s_log back to null.
    WarningLog()
    {
        s_log = this;
        // The previous handler is saved and put back in the destructor, so messages outside the
        // log's lifetime reach the usual output again.
        m_previous = qInstallMessageHandler(collect);
    }
    ~WarningLog()
    {
        qInstallMessageHandler(m_previous);
        s_log = nullptr;
    }
    QStringList warnings;

private:
    static void collect(QtMsgType type, const QMessageLogContext &, const QString &text)
    {
        // Only warnings are kept. Other message types are dropped while the log lives; they are
        // not passed on to the previous handler.
        if (type == QtWarningMsg && s_log)
            s_log->warnings.append(text);
    }
    static inline WarningLog *s_log = nullptr;
    QtMessageHandler m_previous = nullptr;
};

// Returns an empty path when opening fails or the write is short, so callers check with isEmpty.
// Truncate lets later rows overwrite a file of the same name.
QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        return {};
    return path;
}

} // namespace

class MapRendererTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void eachSizeIsDrawnFromTheSmallestCopyThatCoversIt_data();
    void eachSizeIsDrawnFromTheSmallestCopyThatCoversIt();
    void aDecodedPartHasTheSamePixelsAsTheWholeCopy_data();
    void aDecodedPartHasTheSamePixelsAsTheWholeCopy();
    void theMapIsDrawnWhereTheWholePictureStretchedWouldBe_data();
    void theMapIsDrawnWhereTheWholePictureStretchedWouldBe();
    void aPartialRepaintMatchesTheWholeRepaint();
    void memoryStaysWithinTheBudgetHoweverFarTheMapIsZoomed();
    void theMapIsDrawnFromThePictureUpToItsSizeInDevicePixelsAndFromOutlinesBeyond_data();
    void theMapIsDrawnFromThePictureUpToItsSizeInDevicePixelsAndFromOutlinesBeyond();
    void aHighResolutionScreenGetsTheMapAtItsOwnResolution_data();
    void aHighResolutionScreenGetsTheMapAtItsOwnResolution();
    void theDecoderSaysWhatItCouldNotDecode_data();
    void theDecoderSaysWhatItCouldNotDecode();
    void damagedPicturesAreReportedOnceAndDrawnAsFarAsTheyGo_data();
    void damagedPicturesAreReportedOnceAndDrawnAsFarAsTheyGo();
    void aPictureThatCannotBeReadIsDrawnFromItsOutlines();

private:
    // Every file the tests write goes in here, and the directory and its contents are removed when
    // the test object is destroyed.
    QTemporaryDir m_dir;
    QString m_patternPath;
    QByteArray m_patternBytes;
    QImage m_pattern;
};

void MapRendererTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // 1203 x 805 is not a multiple of 8 in either side, so partial JPEG blocks lie along the right
    // and bottom edges.
    m_pattern = patternPicture(1203, 805);
    m_patternPath = m_dir.filePath(QStringLiteral("pattern.jpg"));
    QImageWriter writer(m_patternPath, "jpeg");
    writer.setQuality(95);
    QVERIFY(writer.write(m_pattern));
    QFile file(m_patternPath);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The raw bytes are kept so that the data functions, which run after initTestCase, can build
    // damaged variants from them.
    m_patternBytes = file.readAll();
}

void MapRendererTest::eachSizeIsDrawnFromTheSmallestCopyThatCoversIt_data()
{
    QTest::addColumn<QSizeF>("target");
    QTest::addColumn<int>("scale");
    QTest::addColumn<QSize>("copy");

    // The built-in picture is 3304 x 2078; a copy may be enlarged by a fifth.
    QTest::newRow("fitted to a full-HD window") << QSizeF(1920, 1061) << 4 << QSize(1652, 1039);
    // The copy's sides are the picture's scaled by scale/8 and rounded up: 2078 * 2 / 8 = 519.5
    // becomes 520. A 1.2 margin on 826 x 520 covers 991 x 624, which holds 800 x 570. Scale 1
    // covers only 495 wide, so it is too small.
    QTest::newRow("fitted to 800 x 600") << QSizeF(800, 570) << 2 << QSize(826, 520);
    QTest::newRow("exactly the half copy") << QSizeF(1652, 1039) << 4 << QSize(1652, 1039);
    QTest::newRow("a fifth wider than the half copy")
        << QSizeF(1982, 1039) << 4 << QSize(1652, 1039);
    // 1652 * 1.2 = 1982.4, so a width of 1982 still uses the half copy but 1990 needs the 5/8
    // copy. In the next row, 1039 * 1.2 = 1246.8 is below 1250.
    QTest::newRow("more than a fifth wider") << QSizeF(1990, 1039) << 5 << QSize(2065, 1299);
    QTest::newRow("more than a fifth taller") << QSizeF(1652, 1250) << 5 << QSize(2065, 1299);
    QTest::newRow("a fifth wider than the 5/8 copy")
        << QSizeF(2478, 1299) << 5 << QSize(2065, 1299);
    // 2065 * 1.2 = 2478. Past that width the expected scale is 8, with no row expecting scale 6 or
    // 7.
    QTest::newRow("more than that skips to the full size")
        << QSizeF(2500, 1299) << 8 << QSize(3304, 2078);
    QTest::newRow("tiny") << QSizeF(120, 80) << 1 << QSize(413, 260);
    QTest::newRow("enlarged past the picture") << QSizeF(20000, 12000) << 8 << QSize(3304, 2078);
}

void MapRendererTest::eachSizeIsDrawnFromTheSmallestCopyThatCoversIt()
{
    QFETCH(QSizeF, target);
    QFETCH(int, scale);
    QFETCH(QSize, copy);
    MapRenderer renderer;
    QVERIFY(renderer.load());
    QCOMPARE(renderer.sourceSize(), QSize(3304, 2078));
    QCOMPARE(renderer.picture().scaleFor(target), scale);
    QCOMPARE(renderer.picture().scaledSize(scale), copy);
    // The decoder agrees on the copy's size.
    QCOMPARE(renderer.picture().decode(scale, QRect(0, 0, 3, 3)).isNull(), false);
    QRect decoded;
    // The request overhangs the copy's bottom-right corner by 8 pixels. The returned area must
    // stop at the copy's last row and column, which shows that the decoder's copy size equals
    // scaledSize.
    renderer.picture().decode(scale, QRect(copy.width() - 2, copy.height() - 2, 10, 10), &decoded);
    QCOMPARE(decoded.bottom(), copy.height() - 1);
    QCOMPARE(decoded.right(), copy.width() - 1);
}

void MapRendererTest::aDecodedPartHasTheSamePixelsAsTheWholeCopy_data()
{
    QTest::addColumn<int>("scale");
    QTest::addColumn<QRect>("part");

    // Scale 8 is the full picture. For each scale there is one corner part, one part off the
    // 8-pixel grid and one part crossing the edge.
    for (int scale : {1, 3, 5, 8}) {
        const QByteArray s = QByteArray::number(scale) + "/8 ";
        QTest::newRow(s + "top-left corner") << scale << QRect(0, 0, 17, 9);
        QTest::newRow(s + "inside, off the block grid")
            << scale << QRect(37 * scale, 21 * scale, 61, 45);
        // 1203 * scale / 8 is integer division. For scale 3 the part starts at (438, 294) and its
        // 50 x 50 extent runs well past the copy's edge.
        QTest::newRow(s + "over the bottom-right edge")
            << scale << QRect(1203 * scale / 8 - 13, 805 * scale / 8 - 7, 50, 50);
    }
}

void MapRendererTest::aDecodedPartHasTheSamePixelsAsTheWholeCopy()
{
    QFETCH(int, scale);
    QFETCH(QRect, part);
    MapRenderer renderer;
    QVERIFY(renderer.load(m_patternPath));
    const QRect all(QPoint(0, 0), renderer.picture().scaledSize(scale));
    QRect wholeArea;
    const QImage whole = renderer.picture().decode(scale, all, &wholeArea);
    // Asking for the whole copy must return exactly the whole copy.
    QCOMPARE(wholeArea, all);
    QCOMPARE(whole.size(), all.size());

    QRect decoded;
    const QImage image = renderer.picture().decode(scale, part, &decoded);
    // The decoded area may be larger than asked, but it must cover the part clipped to the copy
    // and never leave the copy. Its pixels must then match the same area of the whole decode.
    QVERIFY(decoded.contains(part.intersected(all)));
    QVERIFY(all.contains(decoded));
    QCOMPARE(image.size(), decoded.size());
    QCOMPARE(image, whole.copy(decoded));
}

void MapRendererTest::theMapIsDrawnWhereTheWholePictureStretchedWouldBe_data()
{
    QTest::addColumn<double>("zoom");
    // A centre of (0.5, 0.5) puts the middle of the map at the middle of the viewport.
    QTest::addColumn<QPointF>("centre"); // share of the picture shown in the middle

    QTest::newRow("fitted") << 1.0 << QPointF(0.5, 0.5);
    QTest::newRow("3 times, off centre") << 3.0 << QPointF(0.31, 0.77);
    QTest::newRow("20 times, near the bottom-right") << 20.0 << QPointF(0.97, 0.93);
    QTest::newRow("64 times, near the top-left") << 64.0 << QPointF(0.02, 0.03);
}

void MapRendererTest::theMapIsDrawnWhereTheWholePictureStretchedWouldBe()
{
    QFETCH(double, zoom);
    QFETCH(QPointF, centre);
    const QSize viewport(320, 200);
    const QSizeF size(viewport.width() * zoom, viewport.height() * zoom);
    // The map is placed so the centre share lands mid-viewport. For zoom 3 and x = 0.31: width
    // 960, left = 160 - 0.31 * 960 = -137.6.
    const QRectF target(viewport.width() / 2.0 - centre.x() * size.width(),
        viewport.height() / 2.0 - centre.y() * size.height(), size.width(), size.height());

    MapRenderer renderer;
    QVERIFY(renderer.load(m_patternPath));
    const QImage view = drawnView(renderer, viewport, target);

    // The same copy decoded whole and stretched by the painter in one go.
    const int scale = renderer.picture().scaleFor(target.size());
    const QImage copy =
        renderer.picture().decode(scale, QRect(QPoint(0, 0), renderer.picture().scaledSize(scale)));
    // The factor maps 1203 * scale / FullScale copy pixels onto the target's width. A copy whose
    // size was rounded up overhangs slightly, and the clip to target cuts that off.
    const double kx = target.width() * MapRenderer::FullScale / (1203.0 * scale);
    const double ky = target.height() * MapRenderer::FullScale / (805.0 * scale);
    QImage expected(viewport, QImage::Format_RGB32);
    expected.fill(Qt::magenta);
    QPainter p(&expected);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.setClipRect(target);
    p.drawImage(QRectF(target.topLeft(), QSizeF(copy.width() * kx, copy.height() * ky)), copy);
    p.end();

    // Away from the picture's own border, where a sliver of a pixel may
    // round either way, every pixel matches.
    const QRect inner =
        target.toAlignedRect().adjusted(1, 1, -1, -1).intersected(QRect(QPoint(0, 0), viewport));
    QVERIFY(!inner.isEmpty());
    // A channel may differ by at most 2, which allows for small rounding differences in smoothing.
    QVERIFY2(largestDifference(view, expected, inner) <= 2,
        qPrintable(QString::number(largestDifference(view, expected, inner))));
}

void MapRendererTest::aPartialRepaintMatchesTheWholeRepaint()
{
    const QSize viewport(400, 250);
    // Fractional offsets and sizes put the repaint boundaries between source pixels, where a
    // partial drawing could otherwise shift.
    const QRectF target(-513.25, -207.5, 1800.5, 1210.25);
    MapRenderer renderer;
    QVERIFY(renderer.load(m_patternPath));
    const QImage whole = drawnView(renderer, viewport, target);
    // A marker's old and new boxes, as a move repaints them.
    const QRegion boxes = QRegion(37, 41, 83, 27) + QRegion(301, 170, 61, 27);
    const QImage part = drawnView(renderer, viewport, target, boxes);
    // Iterating a QRegion yields its rectangles, so each box is compared on its own.
    for (const QRect &r : boxes)
        QVERIFY2(largestDifference(whole, part, r) <= 1,
            qPrintable(QString::number(largestDifference(whole, part, r))));
    // Nothing outside them was touched.
    QCOMPARE(part.pixel(10, 10), QColor(Qt::magenta).rgb());
    QCOMPARE(part.pixel(200, 120), QColor(Qt::magenta).rgb());
}

void MapRendererTest::memoryStaysWithinTheBudgetHoweverFarTheMapIsZoomed()
{
    // A picture larger than what one small window may keep decoded.
    const QString path = m_dir.filePath(QStringLiteral("large.jpg"));
    QVERIFY(patternPicture(2600, 1700).save(path, "jpeg", 90));
    MapRenderer renderer;
    QVERIFY(renderer.load(path));
    const QSize viewport(300, 200);
    const qint64 budget = renderer.picture().cacheBudget(QSizeF(viewport));
    // At RGB32 the whole picture is 2600 * 1700 * 4 = 17,680,000 bytes. That must exceed the
    // budget, or the test would prove nothing.
    QVERIFY(qint64(2600) * 1700 * 4 > budget);

    // "+" grows the map by 500 twips (about 33 pixels) a side; every 20th
    // press the map is also moved so that new parts come into view.
    QRectF target(0, 0, viewport.width(), viewport.height());
    qint64 largest = 0;
    for (int press = 1; press <= 300; ++press) {
        // After 300 presses the map has grown from 300 x 200 to about 10290 x 10190.
        target.setSize(target.size() + QSizeF(33.3, 33.3));
        if (press % 20 == 0)
            target.moveLeft(target.left() - target.width() / 9);
        drawnView(renderer, viewport, target);
        // The cache is sampled after every draw, and the largest value seen is checked. The final
        // check for a value above zero shows that caching took place at all.
        largest = std::max(largest, renderer.picture().cachedBytes());
    }
    QVERIFY2(largest <= budget, qPrintable(QStringLiteral("%1 > %2").arg(largest).arg(budget)));
    QVERIFY(largest > 0);
}

void MapRendererTest::
    theMapIsDrawnFromThePictureUpToItsSizeInDevicePixelsAndFromOutlinesBeyond_data()
{
    QTest::addColumn<qreal>("ratio"); // device pixels per logical pixel
    QTest::addColumn<QSizeF>("size"); // the map's, in logical pixels
    QTest::addColumn<bool>("outlines");

    // At ratio 1 the picture serves sizes up to 3304 x 2078; one pixel more in either side
    // switches to outlines.
    QTest::newRow("1x, fitted to full HD") << 1.0 << QSizeF(1920, 1061) << false;
    QTest::newRow("1x, the picture's size") << 1.0 << QSizeF(3304, 2078) << false;
    QTest::newRow("1x, a pixel wider") << 1.0 << QSizeF(3305, 2078) << true;
    QTest::newRow("1x, a pixel taller") << 1.0 << QSizeF(3304, 2079) << true;
    QTest::newRow("1x, 64 times full HD") << 1.0 << QSizeF(122880, 67904) << true;
    QTest::newRow("1.5x, fitted to 1280 x 720") << 1.5 << QSizeF(1280, 700) << false;
    // 1652 * 2 = 3304 device pixels still fits the picture, while 1653 * 2 = 3306 does not. Full
    // HD at 2x is 3840 wide. At 1.5x, 1280 x 700 becomes 1920 x 1050, which fits.
    QTest::newRow("2x, half the picture's size") << 2.0 << QSizeF(1652, 1039) << false;
    QTest::newRow("2x, a pixel wider") << 2.0 << QSizeF(1653, 1039) << true;
    QTest::newRow("2x, fitted to full HD") << 2.0 << QSizeF(1920, 1061) << true;
}

void MapRendererTest::theMapIsDrawnFromThePictureUpToItsSizeInDevicePixelsAndFromOutlinesBeyond()
{
    QFETCH(qreal, ratio);
    QFETCH(QSizeF, size);
    QFETCH(bool, outlines);
    MapRenderer renderer;
    QVERIFY(renderer.load());
    QVERIFY(renderer.hasOutlines());
    const auto expected = outlines ? MapRenderer::Source::Outlines : MapRenderer::Source::Picture;
    // sourceFor is given device pixels, so it is compared with the same choice made during a real
    // draw at that ratio.
    QCOMPARE(renderer.sourceFor(size * ratio), expected);

    const QImage view =
        drawnView(renderer, QSize(200, 150), QRectF(QPointF(-10, -10), size), QRegion(), ratio);
    QCOMPARE(renderer.lastSource(), expected);
    // The outlines are read only once a drawing needs them.
    QCOMPARE(renderer.outlinesRead(), outlines);
    // The map's middle must be painted, whichever source was used.
    QCOMPARE(view.pixel(100, 75) == QColor(Qt::magenta).rgb(), false);
}

void MapRendererTest::aHighResolutionScreenGetsTheMapAtItsOwnResolution_data()
{
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<QRectF>("target"); // logical pixels

    // 800 x 503 at 2x is 1600 x 1006 device pixels, within the picture. 3000 wide at 1.5x is 4500,
    // beyond it, so the outlines rows use the outlines.
    const QRectF picture(-105.5, -40.25, 800, 503);
    const QRectF outlines(-2705.5, -520.25, 3000, 1887);
    QTest::newRow("picture at 2x") << 2.0 << picture;
    QTest::newRow("picture at 1.5x") << 1.5 << picture;
    QTest::newRow("outlines at 2x") << 2.0 << outlines;
    QTest::newRow("outlines at 1.25x") << 1.25 << QRectF(-4705.5, -720.25, 5000, 3145);
    QTest::newRow("outlines at 1.5x") << 1.5 << outlines;
    QTest::newRow("outlines at 3x") << 3.0 << outlines;
}

void MapRendererTest::aHighResolutionScreenGetsTheMapAtItsOwnResolution()
{
    QFETCH(qreal, ratio);
    QFETCH(QRectF, target);
    // The same map on a high-resolution screen, and on a 1x screen as many
    // times larger: the same device pixels, not an enlarged 1x drawing.
    const QSize viewport(300, 200);
    MapRenderer hiDpiMap;
    QVERIFY(hiDpiMap.load());
    const QImage hiDpi = drawnView(hiDpiMap, viewport, target, QRegion(), ratio);
    MapRenderer plainMap;
    QVERIFY(plainMap.load());
    // The plain map is drawn at 1x with the target and viewport both scaled by ratio, so both
    // images have the same device pixel size.
    const QRectF enlarged(target.topLeft() * ratio, target.size() * ratio);
    const QImage plain = drawnView(plainMap, viewport * ratio, enlarged);
    QCOMPARE(hiDpiMap.lastSource(), plainMap.lastSource());
    QCOMPARE(hiDpi.size(), plain.size());
    // Antialiasing may round a sharp corner of a border differently.
    const double share = differingShare(hiDpi, plain, 16);
    QVERIFY2(share < 0.002, qPrintable(QString::number(share)));
}

void MapRendererTest::theDecoderSaysWhatItCouldNotDecode_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("decodes");
    QTest::addColumn<bool>("intact");

    QTest::newRow("intact") << m_patternBytes << true << true;
    QTest::newRow("empty") << QByteArray() << false << false;
    QTest::newRow("not a JPEG") << QByteArray("GIF89a not a picture at all") << false << false;
    QTest::newRow("cut in the middle")
        << m_patternBytes.left(m_patternBytes.size() / 2) << true << false;
    // The position of the first scan's marker. Keeping 20 bytes past it leaves a full header with
    // almost no image data.
    const qsizetype scan = m_patternBytes.indexOf("\xff\xda");
    QTest::newRow("header only") << m_patternBytes.left(scan + 20) << true << false;
}

void MapRendererTest::theDecoderSaysWhatItCouldNotDecode()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, decodes);
    QFETCH(bool, intact);
    const QRect wanted(100, 50, 400, 300);
    // At scale 4 the 1203 x 805 pattern becomes 602 x 403 (601.5 and 402.5 rounded up), which
    // explains the bounds in the check below.
    const DecodedPart part = decodeJpeg(bytes, 4, wanted);
    QCOMPARE(part.image.isNull(), !decodes);
    QCOMPARE(part.problem.isEmpty(), intact);
    if (decodes) {
        // A decode that has a problem may still return an image, and it must then cover the wanted
        // part within the copy.
        QVERIFY(part.area.contains(wanted.intersected(QRect(0, 0, 602, 403))));
        QCOMPARE(part.image.size(), part.area.size());
    }
}

void MapRendererTest::damagedPicturesAreReportedOnceAndDrawnAsFarAsTheyGo_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("loads");

    QTest::newRow("empty") << QByteArray() << false;
    QTest::newRow("not a JPEG") << QByteArray("GIF89a not a picture at all") << false;
    const qsizetype scan = m_patternBytes.indexOf("\xff\xda");
    QTest::newRow("header only") << m_patternBytes.left(scan + 20) << true;
    QTest::newRow("cut in the middle") << m_patternBytes.left(m_patternBytes.size() / 2) << true;
    QByteArray scrambled = m_patternBytes;
    // Only bytes from a third of the way in are flipped, every 97th one, so the header survives
    // and load still succeeds.
    for (qsizetype i = scrambled.size() / 3; i < scrambled.size(); i += 97)
        scrambled[i] = char(scrambled[i] ^ 0x5a);
    QTest::newRow("scrambled data") << scrambled << true;
}

void MapRendererTest::damagedPicturesAreReportedOnceAndDrawnAsFarAsTheyGo()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, loads);
    // Every row writes to the same name, and Truncate replaces the previous row's bytes.
    const QString path = writeFile(m_dir, QStringLiteral("damaged.jpg"), bytes);
    QVERIFY(!path.isEmpty());

    // The log must exist before load, so that a warning raised while loading is collected.
    WarningLog log;
    MapRenderer renderer;
    QCOMPARE(renderer.load(path), loads);
    QCOMPARE(renderer.isNull(), !loads);
    // Zoomed in and moved, so that more than one part gets decoded.
    drawnView(renderer, QSize(200, 150), QRectF(-20, -10, 260, 170));
    // The second target enlarges the map and moves it, so different parts are needed. Even so,
    // exactly one warning is expected across load and both draws.
    const QImage view = drawnView(renderer, QSize(200, 150), QRectF(-620, -410, 900, 600));
    QCOMPARE(log.warnings.size(), 1);
    QVERIFY2(log.warnings.front().contains(path), qPrintable(log.warnings.front()));
    // What cannot be read leaves white ground; what can is drawn as far as
    // it goes.
    if (!loads) {
        // A picture that does not load falls back to the white ground; magenta would mean nothing
        // was drawn.
        QCOMPARE(renderer.lastSource(), MapRenderer::Source::Ground);
        QCOMPARE(view.pixel(100, 75), QColor(Qt::white).rgb());
    } else {
        // A damaged picture that loads may leave parts as ground, but the middle pixel must be
        // painted.
        QVERIFY(renderer.lastSource() == MapRenderer::Source::Picture
            || renderer.lastSource() == MapRenderer::Source::Ground);
        QVERIFY(view.pixel(100, 75) != QColor(Qt::magenta).rgb());
    }
}

void MapRendererTest::aPictureThatCannotBeReadIsDrawnFromItsOutlines()
{
    // A broken picture with the built-in map's outlines beside it.
    QFile outlines(MapOutlines::defaultPath());
    QVERIFY(outlines.open(QIODevice::ReadOnly));
    QVERIFY(!writeFile(m_dir, QStringLiteral("broken.vec"), outlines.readAll()).isEmpty());
    const QString path =
        writeFile(m_dir, QStringLiteral("broken.jpg"), m_patternBytes.left(100) + "garbage");
    QVERIFY(!path.isEmpty());

    WarningLog log;
    MapRenderer renderer;
    QVERIFY(!renderer.load(path));
    QVERIFY(renderer.hasOutlines());
    // 330 x 208 is close to a tenth of 3304 x 2078, so the map fills the viewport with almost its
    // own shape.
    const QSize viewport(330, 208);
    const QImage view = drawnView(renderer, viewport, QRectF(QPointF(0, 0), viewport));
    QCOMPARE(renderer.lastSource(), MapRenderer::Source::Outlines);
    // A single warning, and it must mention the outlines in use.
    QCOMPARE(log.warnings.size(), 1);
    QVERIFY2(log.warnings.front().contains(QStringLiteral("outlines")),
        qPrintable(log.warnings.front()));
    // Kansas, in the middle of the map, in a state's light colour.
    const QRgb kansas = view.pixel(int(0.45 * viewport.width()), int(0.49 * viewport.height()));
    // Not white and with a grey level above 150: a light state fill rather than the ground or a
    // dark border line.
    QVERIFY(kansas != QColor(Qt::white).rgb() && qGray(kansas) > 150);
}

QTEST_MAIN(MapRendererTest)
#include "tst_maprenderer.moc"
