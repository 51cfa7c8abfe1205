// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

#include "benchmarks/benchtools.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QPaintEvent>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <ctime>

namespace Veltrana::Bench {

// Helpers the benchmarks share for timing, statistics, memory and paint watching. nowNs and
// msBetween turn monotonic clock readings into millisecond spans, and percentile (with median
// built on it) reduces a run's spans to figures. FrameWatcher takes over the paint events of one
// widget, runs each paint itself so the paint can be timed, and adds up the count, time and area
// of the paints until reset. settle lets pending repaints run and then waits for the display
// server.
std::int64_t nowNs()
{
    timespec ts {};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return std::int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

double msBetween(std::int64_t from, std::int64_t to) { return double(to - from) / 1e6; }

double percentile(std::vector<double> values, double fraction)
{
    if (values.empty())
        return std::nan("");
    std::sort(values.begin(), values.end());
    // Interpolates linearly between the two nearest sorted values. For example, with {10, 20, 30,
    // 40} and fraction 0.9, at is 2.7, so the result is 30 + 10 × 0.7 = 37. At fraction 1, above
    // is clamped to the last index.
    const double at = fraction * double(values.size() - 1);
    const size_t below = size_t(std::floor(at));
    const size_t above = std::min(values.size() - 1, below + 1);
    return values[below] + (values[above] - values[below]) * (at - double(below));
}

double median(std::vector<double> values) { return percentile(std::move(values), 0.5); }

Memory memory()
{
    Memory m;
    QFile status(QStringLiteral("/proc/self/status"));
    // If the file cannot be read, both figures stay 0.
    if (!status.open(QIODevice::ReadOnly))
        return m;
    for (const QByteArray &line : status.readAll().split('\n')) {
        // Both keys are six characters long, so mid(6) starts at the value; "   5120 kB" gives
        // 5120, and text that is not a number gives 0.
        const auto value = [&line] { return line.mid(6).trimmed().split(' ').value(0).toLong(); };
        if (line.startsWith("VmHWM:"))
            m.peakKb = value();
        else if (line.startsWith("VmRSS:"))
            m.currentKb = value();
    }
    return m;
}

FrameWatcher::FrameWatcher(QWidget *widget, std::function<void()> afterPaint)
    : m_widget(widget)
    , m_afterPaint(std::move(afterPaint))
{
    m_widget->installEventFilter(this);
}

void FrameWatcher::reset()
{
    m_frames = 0;
    m_paintMs = 0;
    m_painted = QRegion();
}

bool FrameWatcher::eventFilter(QObject *watched, QEvent *event)
{
    // Paints that arrive while one is already being timed are passed on untouched.
    if (watched != m_widget || event->type() != QEvent::Paint || m_inFrame)
        return false;
    // The paint is run from here so that its end can be timed as well.
    m_inFrame = true;
    const std::int64_t start = nowNs();
    m_painted += static_cast<QPaintEvent *>(event)->region();
    // The widget's own event handler does the painting here; returning true afterwards stops the
    // widget from painting the same event a second time.
    static_cast<QObject *>(m_widget)->event(event);
    m_lastEnd = nowNs();
    m_paintMs += msBetween(start, m_lastEnd);
    ++m_frames;
    m_inFrame = false;
    if (m_afterPaint)
        m_afterPaint();
    return true;
}

void settle()
{
    // Posted events such as update() requests are delivered first, so that the repaint they cause
    // is run by processEvents before sync waits for the display server.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QGuiApplication::sync();
}

} // namespace Veltrana::Bench
