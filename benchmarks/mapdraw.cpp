// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

// Map drawing benchmark: what one paint of the whole window's map costs when
// drawn from the picture and when drawn from the outlines, at 1, 4, 16 and
// 64 times the fitted width and at device pixel ratios 1 and 2, into an
// image the size of a full-HD window's map view. Also the repaint of two
// marker boxes, the reading of the outlines, and how far the outlines drawn
// at the fitted size differ from the picture. These figures decide whether
// the outlines could draw the map at every size.

#include "benchmarks/benchtools.h"

#include "map/mappicture.h"
#include "map/mapvectors.h"

#include <QGuiApplication>
#include <QPainter>
#include <QRegion>

#include <cstdio>
#include <functional>

using namespace Veltrana;
using namespace Veltrana::Bench;

namespace {

const QSize View(1920, 1061); // the map view of a maximized full-HD window

double timed(int rounds, const std::function<void()> &work)
{
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i) {
        const std::int64_t start = nowNs();
        work();
        times.push_back(msBetween(start, nowNs()));
    }
    return median(times);
}

QRectF centred(double zoom)
{
    const QSizeF size(View.width() * zoom, View.height() * zoom);
    return QRectF(
        QPointF((View.width() - size.width()) / 2, (View.height() - size.height()) / 2), size);
}

// The share of pixels differing by more than tolerance in some channel.
double differingShare(const QImage &a, const QImage &b, int tolerance)
{
    qint64 differing = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            const int d = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                std::abs(qBlue(p) - qBlue(q))});
            differing += d > tolerance ? 1 : 0;
        }
    }
    return double(differing) / (double(a.width()) * a.height());
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    int rounds = 30;
    const QStringList args = QCoreApplication::arguments();
    if (const int i = int(args.indexOf(QStringLiteral("--rounds"))); i > 0 && i + 1 < args.size())
        rounds = std::max(1, args.at(i + 1).toInt());

    MapVectors vectors;
    const double parseMs = timed(rounds, [&] { vectors.load(); });
    std::printf("Map drawing, map view %dx%d, %d rounds; outlines: %d points, read in %.2f ms\n",
        View.width(), View.height(), rounds, vectors.pointCount(), parseMs);
    std::printf("  %-5s %-5s %12s %-9s %10s %10s %10s %10s\n", "ratio", "zoom", "device width",
        "game uses", "picture", "outlines", "2 boxes", "2 boxes");
    std::printf("  %-5s %-5s %12s %-9s %10s %10s %10s %10s\n", "", "", "", "", "whole", "whole",
        "picture", "outlines");

    const QRegion whole(QRect(QPoint(0, 0), View));
    const QRegion boxes = QRegion(600, 400, 160, 27) + QRegion(620, 440, 160, 27);
    for (const qreal ratio : {1.0, 2.0}) {
        QImage image(View * ratio, QImage::Format_RGB32);
        image.setDevicePixelRatio(ratio);
        for (const double zoom : {1.0, 4.0, 16.0, 64.0}) {
            const QRectF target = centred(zoom);
            MapPicture picture;
            picture.load();
            const bool usesPicture =
                picture.sourceFor(target.size() * ratio) == MapPicture::Source::Picture;
            const auto drawPicture = [&](const QRegion &area) {
                QPainter p(&image);
                p.setClipRegion(area);
                picture.draw(p, target, QRectF(whole.boundingRect()), area);
            };
            const auto drawOutlines = [&](const QRegion &area) {
                QPainter p(&image);
                p.setClipRegion(area);
                vectors.draw(p, target, area);
            };
            // The picture only where the game draws it; a warm-up paint
            // decodes its copy first.
            double pictureMs = 0, pictureBoxesMs = 0;
            if (usesPicture) {
                drawPicture(whole);
                pictureMs = timed(rounds, [&] { drawPicture(whole); });
                pictureBoxesMs = timed(rounds, [&] { drawPicture(boxes); });
            }
            const double outlinesMs = timed(rounds, [&] { drawOutlines(whole); });
            const double outlinesBoxesMs = timed(rounds, [&] { drawOutlines(boxes); });
            const auto figure = [](bool shown, double ms) {
                return shown ? QString::asprintf("%7.2f ms", ms) : QStringLiteral("         -");
            };
            std::printf("  %-5.0f %4.0fx %9.0f px %-9s %10s %7.2f ms %10s %7.2f ms\n", ratio, zoom,
                target.width() * ratio, usesPicture ? "picture" : "outlines",
                qPrintable(figure(usesPicture, pictureMs)), outlinesMs,
                qPrintable(figure(usesPicture, pictureBoxesMs)), outlinesBoxesMs);
        }
    }

    // Do the outlines look like the picture at the fitted size?
    MapPicture picture;
    picture.load();
    QImage fromPicture(View, QImage::Format_RGB32);
    QImage fromOutlines(View, QImage::Format_RGB32);
    {
        QPainter p(&fromPicture);
        picture.draw(p, centred(1), QRectF(whole.boundingRect()), whole);
    }
    {
        QPainter p(&fromOutlines);
        vectors.draw(p, centred(1), whole);
    }
    std::printf("  fitted at ratio 1: pixels differing by more than 24 of 255 between picture and "
                "outlines: %.2f%%, by more than 64: %.2f%%\n",
        100 * differingShare(fromPicture, fromOutlines, 24),
        100 * differingShare(fromPicture, fromOutlines, 64));
    return 0;
}
