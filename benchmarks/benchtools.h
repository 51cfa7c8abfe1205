// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QObject>
#include <QRegion>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <vector>

class QWidget;

namespace Veltrana::Bench {

// Nanoseconds on the system's monotonic clock, comparable across processes.
std::int64_t nowNs();
double msBetween(std::int64_t from, std::int64_t to);

double median(std::vector<double> values);
double percentile(std::vector<double> values, double fraction);

// Resident memory of this process in kB, from /proc/self/status.
struct Memory {
    long peakKb = 0; // VmHWM
    long currentKb = 0; // VmRSS
};
Memory memory();

// Watches the paints of one widget: how many, how long, which area, and
// calls back after each one.
class FrameWatcher : public QObject {
public:
    explicit FrameWatcher(QWidget *widget, std::function<void()> afterPaint = {});

    int frames() const { return m_frames; }
    double paintMs() const { return m_paintMs; }
    // The area the watched child painted since the last reset, in pixels.
    QRegion paintedRegion() const { return m_painted; }
    std::int64_t lastFrameEndNs() const { return m_lastEnd; }
    void reset();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_widget;
    std::function<void()> m_afterPaint;
    int m_frames = 0;
    double m_paintMs = 0;
    QRegion m_painted;
    std::int64_t m_lastEnd = 0;
    bool m_inFrame = false;
};

// Lets every posted event run (the pending repaint included) and waits until
// the display server has received everything drawn so far.
void settle();

} // namespace Veltrana::Bench
