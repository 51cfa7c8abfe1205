// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

// Map drawing benchmark: what one paint of the whole map view costs when
// drawn from the picture, from the outlines straight onto the screen, and
// from the outlines' tiles kept drawn (all of them drawn anew after a zoom,
// a pan that brings new ones into view, two marker boxes copied from them),
// at 1, 4, 16 and 64 times the fitted width, on a full-HD window at device
// pixel ratio 1 and 2 and a 4K window at ratio 1, offscreen. Also the
// reading of the outlines and how far the outlines drawn at the fitted size
// differ from the picture.

#include "benchmarks/benchtools.h"

#include "map/render/maprenderer.h"
#include "map/render/outlinepainter.h"
#include "map/render/outlinerenderer.h"
#include "map/source/outlines.h"

#include <QGuiApplication>
#include <QPainter>
#include <QRegion>

#include <cstdio>
#include <ctime>
#include <functional>

using namespace Veltrana;
using namespace Veltrana::Bench;

namespace {

QSize View(1920, 1061); // the map view of a maximized window

// Processor time of all the process's threads.
std::int64_t cpuNs()
{
    timespec ts {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return std::int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

struct Timing {
    double ms = 0; // median wall time
    double cpuMs = 0; // median processor time, all threads
};

Timing timed(
    int rounds, const std::function<void()> &work, const std::function<void()> &before = {})
{
    std::vector<double> times, cpu;
    for (int i = 0; i < rounds; ++i) {
        if (before)
            before();
        const std::int64_t start = nowNs();
        const std::int64_t startCpu = cpuNs();
        work();
        cpu.push_back(msBetween(startCpu, cpuNs()));
        times.push_back(msBetween(start, nowNs()));
    }
    return {median(times), median(cpu)};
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

    const auto outlines = std::make_shared<MapOutlines>();
    const double parseMs = timed(rounds, [&] { outlines->load(); }).ms;
    std::printf("Map drawing, %d rounds; outlines: %d points, read in %.2f ms\n", rounds,
        outlines->pointCount(), parseMs);
    std::printf("  Whole view from the picture, from the outlines straight, from the outlines' "
                "tiles all drawn anew\n  (processor time of all threads in brackets), a 67-pixel "
                "pan from the tiles kept, two marker boxes\n");
    std::printf("  %-16s %-5s %9s %-9s %9s %9s %18s %16s %9s %9s %9s\n", "view", "zoom", "device",
        "game uses", "picture", "outlines", "tiles anew", "tiles, pan", "stand-in", "2 boxes",
        "2 boxes");
    std::printf("  %-16s %-5s %9s %-9s %9s %9s %18s %16s %9s %9s %9s\n", "", "", "width", "", "",
        "", "", "", "", "picture", "tiles");

    struct Screen {
        QSize view;
        qreal ratio;
    };
    const Screen screens[] = {{{1920, 1061}, 1}, {{1920, 1061}, 2}, {{3840, 2141}, 1}};
    for (const Screen &screen : screens) {
        View = screen.view;
        const qreal ratio = screen.ratio;
        const QRegion whole(QRect(QPoint(0, 0), View));
        const QRegion boxes = QRegion(600, 400, 160, 27) + QRegion(620, 440, 160, 27);
        QImage image(View * ratio, QImage::Format_RGB32);
        image.setDevicePixelRatio(ratio);
        for (const double zoom : {1.0, 4.0, 16.0, 64.0}) {
            const QRectF target = centred(zoom);
            MapRenderer renderer;
            renderer.load();
            const bool usesPicture =
                renderer.sourceFor(target.size() * ratio) == MapRenderer::Source::Picture;
            const auto drawPicture = [&](const QRegion &area) {
                QPainter p(&image);
                p.setClipRegion(area);
                renderer.draw(p, target, QRectF(whole.boundingRect()), area);
            };
            const auto drawOutlines = [&](const QRegion &area) {
                QPainter p(&image);
                p.setClipRegion(area);
                OutlinePainter::draw(p, *outlines, target, area);
            };
            OutlineRenderer tiles;
            const auto drawTiles = [&](const QRectF &at, const QRegion &area) {
                QPainter p(&image);
                p.setClipRegion(area);
                tiles.draw(p, outlines, at, QRectF(whole.boundingRect()), area);
            };
            // The picture only where the game draws it; a warm-up paint
            // decodes its part first.
            Timing pictureWhole, pictureBoxes;
            if (usesPicture) {
                drawPicture(whole);
                pictureWhole = timed(rounds, [&] { drawPicture(whole); });
                pictureBoxes = timed(rounds, [&] { drawPicture(boxes); });
            }
            const Timing outlines = timed(rounds, [&] { drawOutlines(whole); });
            const Timing anew = timed(
                rounds, [&] { drawTiles(target, whole); }, [&] { tiles.clear(); });
            // As "6" moves the map: the whole view is repainted, from the
            // tiles kept where they are still in view.
            const QRectF moved = target.translated(-1000.0 / 15.0, 0);
            const Timing pan = timed(
                rounds, [&] { drawTiles(moved, whole); },
                [&] {
                    tiles.clear();
                    drawTiles(target, whole);
                });
            // As "+" grows the map: the tiles kept stand in, stretched.
            const QRectF grown(target.topLeft(), target.size() + QSizeF(500.0 / 15, 500.0 / 15));
            const Timing standIn = timed(
                rounds, [&] { drawTiles(grown, whole); },
                [&] {
                    tiles.clear();
                    drawTiles(target, whole);
                });
            drawTiles(target, whole);
            const Timing tileBoxes = timed(rounds, [&] { drawTiles(target, boxes); });
            const auto figure = [](bool shown, double ms) {
                return shown ? QString::asprintf("%6.2f ms", ms) : QStringLiteral("        -");
            };
            std::printf("  %4dx%-4d at %-4g %4.0fx %9.0f %-9s %9s %6.2f ms %6.2f ms (%6.2f) "
                        "%6.2f ms (%4.1f) %6.2f ms %9s %6.2f ms\n",
                View.width(), View.height(), ratio, zoom, target.width() * ratio,
                usesPicture ? "picture" : "outlines",
                qPrintable(figure(usesPicture, pictureWhole.ms)), outlines.ms, anew.ms, anew.cpuMs,
                pan.ms, pan.cpuMs, standIn.ms, qPrintable(figure(usesPicture, pictureBoxes.ms)),
                tileBoxes.ms);
        }
    }
    View = QSize(1920, 1061);
    const QRegion whole(QRect(QPoint(0, 0), View));

    // Do the outlines look like the picture at the fitted size?
    MapRenderer renderer;
    renderer.load();
    QImage fromPicture(View, QImage::Format_RGB32);
    QImage fromOutlines(View, QImage::Format_RGB32);
    {
        QPainter p(&fromPicture);
        renderer.draw(p, centred(1), QRectF(whole.boundingRect()), whole);
    }
    {
        QPainter p(&fromOutlines);
        OutlinePainter::draw(p, *outlines, centred(1), whole);
    }
    std::printf("  fitted at ratio 1: pixels differing by more than 24 of 255 between picture and "
                "outlines: %.2f%%, by more than 64: %.2f%%\n",
        100 * differingShare(fromPicture, fromOutlines, 24),
        100 * differingShare(fromPicture, fromOutlines, 64));
    return 0;
}
