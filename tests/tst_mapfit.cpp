// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

#include "data/statedata.h"
#include "map/source/outlines.h"

#include <QColor>
#include <QFile>
#include <QImage>
#include <QSet>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstdlib>

using namespace Veltrana;

// Checks the built-in map picture and its outlines against the marker
// positions: each marker must stand on its own state. The state colours come
// from the table that tools/mapgen writes beside the picture.

namespace {

constexpr int PictureWidth = 3304;
constexpr int PictureHeight = 2078;

// The anchors that lie in the water just off their own state's coast rather
// than on it: Delaware, Maryland, New Jersey, New York (in Lake Ontario) and
// Rhode Island. Every other anchor lies on its state.
const QSet<int> Offshore = {8, 20, 30, 32, 39};

// 2.5 % of the picture's width: how far an offshore anchor may be from its state.
constexpr int OffshoreReach = PictureWidth / 40;

// 0.3 % of the picture's width: how deep inside its state an anchor lies.
constexpr double LeastDepth = 0.003 * PictureWidth;

QPoint anchorPixel(int i)
{
    const QStringList numbers = positionText(i).split(QLatin1Char(' '));
    return QPoint(int(std::floor(numbers.at(0).toDouble() * PictureWidth / 100)),
        int(std::floor(numbers.at(1).toDouble() * PictureHeight / 100)));
}

int colourDistance(QRgb a, QRgb b)
{
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
        std::abs(qBlue(a) - qBlue(b))});
}

bool isWhite(QRgb c) { return qRed(c) >= 240 && qGreen(c) >= 240 && qBlue(c) >= 240; }

// The anchor in the picture's pixels, unrounded.
QPointF anchorPoint(int i)
{
    const QStringList numbers = positionText(i).split(QLatin1Char(' '));
    return QPointF(numbers.at(0).toDouble() * PictureWidth / 100,
        numbers.at(1).toDouble() * PictureHeight / 100);
}

// Even-odd rule over all the rings of a state, as its fill is drawn.
bool outlineContains(const MapOutlines::Layer &state, const QPointF &p)
{
    bool inside = false;
    for (const MapOutlines::Path &ring : state.paths) {
        const std::vector<QPointF> &v = ring.points;
        for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
            if ((v[i].y() > p.y()) != (v[j].y() > p.y())
                && p.x()
                    < (v[j].x() - v[i].x()) * (p.y() - v[i].y()) / (v[j].y() - v[i].y()) + v[i].x())
                inside = !inside;
        }
    }
    return inside;
}

double outlineDistance(const MapOutlines::Layer &state, const QPointF &p)
{
    double best = 1e300;
    for (const MapOutlines::Path &ring : state.paths) {
        const std::vector<QPointF> &v = ring.points;
        for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
            const QPointF d = v[i] - v[j];
            const double length2 = QPointF::dotProduct(d, d);
            const double t = length2 > 0
                ? std::clamp(QPointF::dotProduct(p - v[j], d) / length2, 0.0, 1.0)
                : 0.0;
            const QPointF e = v[j] + d * t - p;
            best = std::min(best, std::hypot(e.x(), e.y()));
        }
    }
    return best;
}

// The states whose outline holds p.
QList<int> statesHolding(const MapOutlines &vectors, const QPointF &p)
{
    QList<int> holding;
    for (int i = 1; i <= StateCount; ++i) {
        if (outlineContains(*vectors.stateLayer(i), p))
            holding.append(i);
    }
    return holding;
}

struct JpegHeader {
    bool baseline = false;
    bool progressive = false;
    int width = 0;
    int height = 0;
    int components = 0;
    int densityUnits = -1;
    int xDensity = 0;
    int yDensity = 0;
};

// Walks the marker segments up to the first scan.
JpegHeader readJpegHeader(const QByteArray &data)
{
    JpegHeader header;
    const auto byte = [&](qsizetype i) { return i < data.size() ? uchar(data.at(i)) : 0; };
    const auto word = [&](qsizetype i) { return byte(i) << 8 | byte(i + 1); };
    if (word(0) != 0xffd8)
        return header;
    qsizetype pos = 2;
    while (pos + 4 <= data.size() && byte(pos) == 0xff) {
        const int marker = byte(pos + 1);
        const int length = word(pos + 2);
        const qsizetype body = pos + 4;
        if (marker == 0xda)
            break;
        if (marker == 0xe0 && data.mid(body, 5) == QByteArray("JFIF", 5)) {
            header.densityUnits = byte(body + 7);
            header.xDensity = word(body + 8);
            header.yDensity = word(body + 10);
        } else if (marker == 0xc0 || marker == 0xc2) {
            header.baseline = marker == 0xc0;
            header.progressive = marker == 0xc2;
            header.height = word(body + 1);
            header.width = word(body + 3);
            header.components = byte(body + 5);
        }
        pos += 2 + length;
    }
    return header;
}

} // namespace

class MapFitTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void thePictureIsABaselineColourJpegAt96Dpi();
    void theOutlinesHoldEveryStateInItsTabledColour();
    void theGroundIsWhiteAllRoundThePicture();
    void eachMarkerStandsOnItsOwnState_data();
    void eachMarkerStandsOnItsOwnState();
    void offshoreMarkersStandInOpenWaterNextToTheirState_data();
    void offshoreMarkersStandInOpenWaterNextToTheirState();

private:
    // The palette colour nearest to c.
    QRgb nearestStateColour(QRgb c) const;

    QByteArray m_bytes;
    QImage m_picture;
    QRgb m_colours[StateCount + 1] = {};
    QList<QRgb> m_palette;
    MapOutlines m_vectors;
};

void MapFitTest::initTestCase()
{
    QFile picture(QStringLiteral(":/map/usmap.jpg"));
    QVERIFY(picture.open(QIODevice::ReadOnly));
    m_bytes = picture.readAll();
    QVERIFY(m_picture.loadFromData(m_bytes, "JPEG"));
    m_picture = m_picture.convertToFormat(QImage::Format_RGB32);

    QFile table(QStringLiteral(VELTRANA_MAP_ASSETS "/state-colours.txt"));
    QVERIFY2(table.open(QIODevice::ReadOnly | QIODevice::Text), qPrintable(table.fileName()));
    int rows = 0;
    while (!table.atEnd()) {
        const QString line = QString::fromUtf8(table.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        // index red green blue name
        const QStringList f = line.split(QLatin1Char(' '));
        QVERIFY2(f.size() >= 5, qPrintable(line));
        const int i = f.at(0).toInt();
        QVERIFY2(i >= 1 && i <= StateCount && m_colours[i] == 0, qPrintable(line));
        m_colours[i] = qRgb(f.at(1).toInt(), f.at(2).toInt(), f.at(3).toInt());
        if (!m_palette.contains(m_colours[i]))
            m_palette.append(m_colours[i]);
        ++rows;
    }
    QCOMPARE(rows, StateCount);

    QVERIFY2(m_vectors.load(), qPrintable(m_vectors.errorString()));
}

QRgb MapFitTest::nearestStateColour(QRgb c) const
{
    return *std::min_element(m_palette.begin(), m_palette.end(),
        [c](QRgb a, QRgb b) { return colourDistance(a, c) < colourDistance(b, c); });
}

void MapFitTest::thePictureIsABaselineColourJpegAt96Dpi()
{
    const JpegHeader header = readJpegHeader(m_bytes);
    QVERIFY(header.baseline);
    QVERIFY(!header.progressive);
    QCOMPARE(header.width, PictureWidth);
    QCOMPARE(header.height, PictureHeight);
    QCOMPARE(header.components, 3);
    QCOMPARE(header.densityUnits, 1); // dots per inch
    QCOMPARE(header.xDensity, 96);
    QCOMPARE(header.yDensity, 96);
    QCOMPARE(m_picture.size(), QSize(PictureWidth, PictureHeight));
    QVERIFY2(m_bytes.size() <= 1100 * 1000, qPrintable(QString::number(m_bytes.size())));
}

void MapFitTest::theOutlinesHoldEveryStateInItsTabledColour()
{
    QCOMPARE(m_vectors.sourceSize(), QSize(PictureWidth, PictureHeight));
    for (int i = 1; i <= StateCount; ++i) {
        const MapOutlines::Layer *state = m_vectors.stateLayer(i);
        QVERIFY2(state && !state->paths.empty(), qPrintable(QString::number(i)));
        QCOMPARE(state->colour.rgb(), m_colours[i]);
    }
}

void MapFitTest::theGroundIsWhiteAllRoundThePicture()
{
    // Nothing is cut at the picture's edges: a white band runs all round.
    const int band = 8;
    const QRect inner = m_picture.rect().adjusted(band, band, -band, -band);
    for (int y = 0; y < PictureHeight; ++y) {
        for (int x = 0; x < PictureWidth; ++x) {
            if (!inner.contains(x, y) && !isWhite(m_picture.pixel(x, y)))
                QFAIL(qPrintable(QStringLiteral("not white at %1,%2").arg(x).arg(y)));
        }
    }
}

void MapFitTest::eachMarkerStandsOnItsOwnState_data()
{
    QTest::addColumn<int>("index");
    for (int i = 1; i <= StateCount; ++i) {
        if (!Offshore.contains(i))
            QTest::newRow(qPrintable(splitFields(stateRecord(i)).at(0).trimmed())) << i;
    }
}

void MapFitTest::eachMarkerStandsOnItsOwnState()
{
    QFETCH(int, index);
    const QPoint anchor = anchorPixel(index);
    // The whole neighbourhood has the state's flat colour, so the anchor is
    // clear of every outline.
    const int radius = 6;
    for (int dy = -radius; dy <= radius; ++dy) {
        for (int dx = -radius; dx <= radius; ++dx) {
            const QPoint p = anchor + QPoint(dx, dy);
            const QRgb c = m_picture.pixel(p);
            if (nearestStateColour(c) != m_colours[index]
                || colourDistance(c, m_colours[index]) > 12)
                QFAIL(qPrintable(QStringLiteral("%1 at %2,%3 is not the state's %4")
                                     .arg(QColor(c).name())
                                     .arg(p.x())
                                     .arg(p.y())
                                     .arg(QColor(m_colours[index]).name())));
        }
    }

    // The outlines agree: the anchor lies well inside its own state's
    // outline and in no other.
    const QPointF point = anchorPoint(index);
    QCOMPARE(statesHolding(m_vectors, point), QList<int> {index});
    const double depth = outlineDistance(*m_vectors.stateLayer(index), point);
    QVERIFY2(depth >= LeastDepth, qPrintable(QString::number(depth)));
}

void MapFitTest::offshoreMarkersStandInOpenWaterNextToTheirState_data()
{
    QTest::addColumn<int>("index");
    for (int i = 1; i <= StateCount; ++i) {
        if (Offshore.contains(i))
            QTest::newRow(qPrintable(splitFields(stateRecord(i)).at(0).trimmed())) << i;
    }
}

void MapFitTest::offshoreMarkersStandInOpenWaterNextToTheirState()
{
    QFETCH(int, index);
    const QPoint anchor = anchorPixel(index);
    for (int dy = -2; dy <= 2; ++dy) {
        for (int dx = -2; dx <= 2; ++dx)
            QVERIFY(isWhite(m_picture.pixel(anchor + QPoint(dx, dy))));
    }
    // The state's colour, flat over a few pixels, within reach.
    bool found = false;
    for (int dy = -OffshoreReach; dy <= OffshoreReach && !found; ++dy) {
        for (int dx = -OffshoreReach; dx <= OffshoreReach && !found; ++dx) {
            if (dx * dx + dy * dy > OffshoreReach * OffshoreReach)
                continue;
            const QPoint p = anchor + QPoint(dx, dy);
            found = colourDistance(m_picture.pixel(p), m_colours[index]) <= 6
                && colourDistance(m_picture.pixel(p + QPoint(2, 2)), m_colours[index]) <= 6;
        }
    }
    QVERIFY(found);

    // The outlines agree: in no state, and within reach of its own.
    const QPointF point = anchorPoint(index);
    QCOMPARE(statesHolding(m_vectors, point), QList<int> {});
    const double distance = outlineDistance(*m_vectors.stateLayer(index), point);
    QVERIFY2(distance <= OffshoreReach, qPrintable(QString::number(distance)));
}

QTEST_MAIN(MapFitTest)
#include "tst_mapfit.moc"
