// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QObject>
#include <QPointer>

#include <chrono>

class QTimer;
class QWidget;

namespace Veltrana {

// The window manager or compositor applies a window's maximized size, with
// its title bar or decorations, only after the window is first shown, and may
// adjust it more than once. From start-up until the player first acts, this
// watch asks for the map to be fitted again after every change of the client
// area's size, so that start-up ends on the window the player sees, however
// late the last adjustment comes. It gives up after a few seconds, when the
// player acts, or when the player takes the window out of the maximized state.
// The seconds count only while the window stands on a usable screen: a window
// that starts without one settles from the moment a screen arrives.
class StartupSettle : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds DefaultPeriod {5000};

    // Watches clientArea's size, and the input and state of its window.
    explicit StartupSettle(QWidget *clientArea, std::chrono::milliseconds period = DefaultPeriod);
    ~StartupSettle() override;

    // Start-up is about to fit the map for the first time: the settling
    // starts, but its seconds do not run yet.
    void begin();
    // Start-up has shown the map on a usable screen: the seconds run from
    // now. A window that waits for a screen leaves them to
    // screenBecameUsable().
    void startCounting();
    // The window has just been shown maximized on a screen that became
    // usable: the settling starts again, counting from now.
    void screenBecameUsable();
    bool isSettling() const { return m_settling; }

Q_SIGNALS:
    // The client area's size changed while settling: fit the map again.
    // Emitted once per turn of the event loop, however many changes came.
    void refitRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void noteResize();
    void stop();
    static bool isPlayerInput(const QEvent *event);

    QPointer<QWidget> m_clientArea;
    QTimer *m_timer = nullptr;
    bool m_settling = false;
    bool m_refitQueued = false;
};

} // namespace Veltrana
