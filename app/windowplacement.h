// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QRect>

class QScreen;
class QWidget;

namespace Veltrana {

// Where the window stands on the screen: the size and place it takes when the
// player restores it from maximized, and the screen it can open on.
namespace WindowPlacement {

// The client area in which the help page shows whole, in logical pixels.
constexpr QSize HelpPageSize {800, 500};
// A frame as large as common window managers draw, in device pixels, for a
// window whose own frame is not known yet because it has never been shown.
constexpr QMargins TypicalFrame {4, 30, 4, 4};

// A screen with room for a window: Qt reports a placeholder screen with no
// geometry while no monitor is active.
bool isUsable(const QScreen *screen);
// The window's own screen when it is usable, else the primary screen, else
// any usable one; null when there is none.
QScreen *usableScreen(const QWidget &window);
// The geometry of a restored window on a screen whose available area is
// given: two thirds of that area, at least the minimum size where the area
// allows, never more than the area less the frame, centred with its frame.
QRect restoredGeometry(
    const QRect &available, const QMargins &frame, const QSize &minimum = HelpPageSize);
// Whether a window manager maximizes windows; on a bare X server nothing does.
bool hasWindowManager();

} // namespace WindowPlacement

// Opens a window maximized on a usable screen, with a restored size that keeps
// its whole frame on that screen. Without a usable screen the window is shown
// at once at the help page's size, and it is maximized on the first screen
// that becomes usable.
class MaximizedOpening : public QObject {
    Q_OBJECT

public:
    // minimum: the window's size that shows the help page whole.
    MaximizedOpening(QWidget *window, const QSize &minimum);

    void open();
    bool isWaitingForScreen() const { return m_waiting; }

Q_SIGNALS:
    // The window waited for a screen and has just been maximized on one.
    void shownOnLateScreen();

private:
    void showMaximizedOn(QScreen *screen);
    void watch(QScreen *screen);
    void retry();

    QPointer<QWidget> m_window;
    QSize m_minimum;
    bool m_waiting = false;
    bool m_retryQueued = false;
};

} // namespace Veltrana
