// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

// Start-up benchmark: launches the game's first-frame program, the same
// game without the map's outlines (picture only), and the empty window
// yardstick by turns, each many times, timing every run from outside,
// from just before the process is spawned to the moment its first complete
// frame reached the display (which the child reports on the same monotonic
// clock) and to its exit. Prints medians and the in-process breakdown.

#include "benchmarks/benchtools.h"

#include "map/render/maprenderer.h"

#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QString>

#include <cstdio>
#include <functional>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// The child gets this process's own environment, so settings such as QT_QPA_PLATFORM, which the
// summary reports, apply to every program it launches.
extern char **environ;

using namespace Veltrana::Bench;

namespace {

// One launch: spawned and exited are nowNs() readings taken here, and values holds the key=value
// pairs the child printed, whose timestamps at() measures from spawned.
struct Run {
    std::int64_t spawned = 0;
    std::int64_t exited = 0;
    double cpuMs = 0; // user and system time of the whole process
    QHash<QString, QString> values;
};

// Runs one program and reads the single line it prints.
bool launch(const QString &program, Run &run)
{
    // The child's standard output goes into the write end, out[1], and this process reads the
    // child's line from the read end, out[0].
    int out[2];
    if (pipe(out) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    // The child keeps no copy of the read end it never uses.
    posix_spawn_file_actions_addclose(&actions, out[0]);
    // argv points into path, so path must outlive the posix_spawn call.
    const QByteArray path = program.toLocal8Bit();
    char *argv[] = {const_cast<char *>(path.constData()), nullptr};
    pid_t pid = 0;
    // Stamped just before spawning, so exec and library loading count toward every figure.
    run.spawned = nowNs();
    // posix_spawn returns an error number instead of setting errno; nonzero means no child is
    // running, so there is nothing to read or reap.
    const int failed = posix_spawn(&pid, path.constData(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // Closing the parent's write end matters: while it stays open, the read loop below never sees
    // end-of-file.
    close(out[1]);
    if (failed) {
        close(out[0]);
        return false;
    }
    QByteArray text;
    char buffer[4096];
    ssize_t n = 0;
    // Reading to end-of-file before wait4 drains the pipe while the child runs, so the child never
    // blocks on a full pipe; end-of-file comes once the child's output is closed, normally at its
    // exit.
    while ((n = read(out[0], buffer, sizeof buffer)) > 0)
        text.append(buffer, int(n));
    close(out[0]);
    int status = 0;
    rusage usage {};
    // wait4 both reaps the child and fills usage with its processor times; exited is stamped
    // afterwards, so it includes the reaping.
    wait4(pid, &status, 0, &usage);
    run.exited = nowNs();
    // For example, 1 s and 250000 us give 1250 ms.
    const auto ms = [](const timeval &t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
    run.cpuMs = ms(usage.ru_utime) + ms(usage.ru_stime);
    // Tokens are split at single blanks, as in "frame=123 size=800x600"; a token without '=' or
    // starting with '=' is skipped, and a repeated key keeps its last value.
    for (const QByteArray &pair : text.trimmed().split(' ')) {
        const int eq = pair.indexOf('=');
        if (eq > 0)
            run.values.insert(
                QString::fromLatin1(pair.left(eq)), QString::fromLatin1(pair.mid(eq + 1)));
    }
    // A crash, a nonzero exit or no frame key all count as failure, and main then stops the whole
    // benchmark.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0
        && run.values.contains(QStringLiteral("frame"));
}

double at(const Run &run, const char *key)
{
    // A missing key reads as 0, which is then passed to msBetween like any other timestamp.
    return msBetween(run.spawned, run.values.value(QString::fromLatin1(key)).toLongLong());
}

double span(const Run &run, const char *from, const char *to)
{
    // The spawn time cancels out: with main at 40 ms and app at 65 ms, the span is 25 ms.
    return at(run, to) - at(run, from);
}

// One program to launch, with its label and the runs kept after the warm-ups.
struct Series {
    QString name;
    QString program;
    std::vector<Run> runs;
};

void printFigure(const char *label, const std::vector<double> &values)
{
    std::printf("  %-44s median %7.1f ms   (p10 %6.1f, p90 %6.1f)\n", label, median(values),
        percentile(values, 0.1), percentile(values, 0.9));
}

// One figure per kept run, in run order, ready for median and percentile.
std::vector<double> collect(const Series &s, const std::function<double(const Run &)> &f)
{
    std::vector<double> values;
    for (const Run &run : s.runs)
        values.push_back(f(run));
    return values;
}

// The game decodes the picture's copy on a thread of its own while the
// window is built; here the same decoding is timed alone.
void printDecoding(const QString &fittedMap, double ratio)
{
    // fittedMap is the child's "map" value, "WxH"; any other form, or a renderer that cannot load,
    // prints nothing.
    const QStringList sides = fittedMap.split(QLatin1Char('x'));
    Veltrana::MapRenderer renderer;
    if (sides.size() != 2 || !renderer.load())
        return;
    // Device pixels, with ratios below 1 taken as 1: "960x600" at ratio 2 gives 1920x1200.
    const QSizeF device = QSizeF(sides[0].toDouble(), sides[1].toDouble()) * std::max(1.0, ratio);
    // Only a map drawn from the picture pays for decoding.
    if (renderer.sourceFor(device) != Veltrana::MapRenderer::Source::Picture) {
        std::printf("the fitted %s map is drawn from the outlines: no picture decoding\n",
            qPrintable(fittedMap));
        return;
    }
    // The scale is chosen the way the renderer chooses it for this device size, and the whole copy
    // at that scale is decoded, as the game does on its own thread.
    const int scale = renderer.picture().scaleFor(device);
    const QRect whole(QPoint(0, 0), renderer.picture().scaledSize(scale));
    std::vector<double> times;
    for (int i = 0; i < 21; ++i) {
        const std::int64_t start = nowNs();
        renderer.picture().decode(scale, whole);
        times.push_back(msBetween(start, nowNs()));
    }
    std::printf("picture decoding for the fitted %s map: the %d/8 copy, %dx%d, median %.1f ms\n",
        qPrintable(fittedMap), scale, whole.width(), whole.height(), median(times));
}

} // namespace

int main(int argc, char *argv[])
{
    // No window is opened here; the application object supplies the directory and the arguments.
    QCoreApplication app(argc, argv);
    const QString dir = QCoreApplication::applicationDirPath();
    int runs = 30;
    const QStringList args = QCoreApplication::arguments();
    // The option needs a following value, and i > 0 skips the program name; a value that is not a
    // number reads as 0 and becomes 1.
    if (const int i = int(args.indexOf(QStringLiteral("--runs"))); i > 0 && i + 1 < args.size())
        runs = std::max(1, args.at(i + 1).toInt());
    // Each program runs this many extra times first, and those runs are dropped.
    constexpr int WarmUps = 3;

    std::vector<Series> series {
        {QStringLiteral("game window"), dir + QStringLiteral("/veltrana_firstframe"), {}},
        {QStringLiteral("game window, picture only (no outlines built in)"),
            dir + QStringLiteral("/veltrana_firstframe_pictureonly"), {}},
        {QStringLiteral("empty main window"), dir + QStringLiteral("/veltrana_emptywindow"), {}}};
    // Each round launches every series once, in the listed order.
    for (int i = 0; i < WarmUps + runs; ++i) {
        // Taking turns spreads the machine's noise evenly over both.
        for (Series &s : series) {
            Run run;
            // Any failed launch, warm-ups included, ends the benchmark with status 1.
            if (!launch(s.program, run)) {
                std::fprintf(stderr, "%s did not report a frame\n", qPrintable(s.program));
                return 1;
            }
            if (i >= WarmUps)
                s.runs.push_back(run);
        }
    }

    // Always present, since runs is at least 1 and every kept round adds a run to each series.
    const Run &sample = series.front().runs.front();
    std::printf("Start-up, %d runs each (after %d warm-ups), window %s, device pixel ratio %s, "
                "platform %s\n",
        runs, WarmUps, qPrintable(sample.values.value(QStringLiteral("size"))),
        qPrintable(sample.values.value(QStringLiteral("ratio"))),
        qgetenv("QT_QPA_PLATFORM").isEmpty() ? "xcb" : qgetenv("QT_QPA_PLATFORM").constData());
    for (const Series &s : series) {
        // Read from the first kept run only; a program that prints no source gets a bare heading.
        const QString source = s.runs.front().values.value(QStringLiteral("source"));
        std::printf("%s%s\n", qPrintable(s.name),
            source.isEmpty()
                ? ""
                : qPrintable(QStringLiteral(": first frame drawn from the ") + source));
        printFigure("process start -> first complete frame shown",
            collect(s, [](const Run &r) { return at(r, "frame"); }));
        printFigure("process start -> process ended",
            collect(s, [](const Run &r) { return msBetween(r.spawned, r.exited); }));
        // The indented rows split the time to the first frame: main, then main to app, app to
        // window, window to show, show to started, started to frame, consecutive stamps that add
        // up to the first row.
        printFigure("  exec and loading, until main()",
            collect(s, [](const Run &r) { return at(r, "main"); }));
        printFigure(
            "  QApplication", collect(s, [](const Run &r) { return span(r, "main", "app"); }));
        printFigure(
            "  window creation", collect(s, [](const Run &r) { return span(r, "app", "window"); }));
        printFigure("  show", collect(s, [](const Run &r) { return span(r, "window", "show"); }));
        printFigure("  first placement (fit, positions, States)",
            collect(s, [](const Run &r) { return span(r, "show", "started"); }));
        printFigure("  first complete frame: paint, flush, shown",
            collect(s, [](const Run &r) { return span(r, "started", "frame"); }));
        // framepaintms is already a duration, not a timestamp, so it is read as it is.
        printFigure("    of which the map view's paints", collect(s, [](const Run &r) {
            return r.values.value(QStringLiteral("framepaintms")).toDouble();
        }));
        printFigure("  first paint of any kind, from process start",
            collect(s, [](const Run &r) { return at(r, "firstpaint"); }));
        printFigure("processor time of the whole process, all threads",
            collect(s, [](const Run &r) { return r.cpuMs; }));
        const std::vector<double> peak = collect(s, [](const Run &r) {
            // Kilobytes to megabytes.
            return r.values.value(QStringLiteral("peakkb")).toDouble() / 1024.0;
        });
        std::printf(
            "  %-44s median %7.1f MB\n", "peak resident memory at the first frame", median(peak));
    }
    // Ratios of medians: 300 ms against 280 ms prints 1.071.
    const auto frame = [](const Run &r) { return at(r, "frame"); };
    std::printf("game / picture-only game, first complete frame: %.3f\n",
        median(collect(series[0], frame)) / median(collect(series[1], frame)));
    std::printf("game / empty window, first complete frame: %.2f\n",
        median(collect(series[0], frame)) / median(collect(series[2], frame)));
    // Decoding is timed in this process for the sample run's map size and ratio.
    printDecoding(sample.values.value(QStringLiteral("map")),
        sample.values.value(QStringLiteral("ratio")).toDouble());
    return 0;
}
