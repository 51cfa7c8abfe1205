// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

#include "app/windowplacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <cmath>

#if VELTRANA_XCB && QT_CONFIG(xcb)
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#endif

namespace Veltrana {

namespace WindowPlacement {

bool isUsable(const QScreen *screen) { return screen && !screen->availableGeometry().isEmpty(); }

QScreen *usableScreen(const QWidget &window)
{
    if (isUsable(window.screen()))
        return window.screen();
    if (isUsable(QGuiApplication::primaryScreen()))
        return QGuiApplication::primaryScreen();
    const auto screens = QGuiApplication::screens();
    for (QScreen *screen : screens) {
        if (isUsable(screen))
            return screen;
    }
    return nullptr;
}

QRect restoredGeometry(const QRect &available, const QMargins &frame, const QSize &minimum)
{
    const QSize room = available.size().shrunkBy(frame).expandedTo(QSize(1, 1));
    const QSize size = (available.size() * 2 / 3).expandedTo(minimum).boundedTo(room);
    const QSize outer = size.grownBy(frame);
    const QPoint corner = available.topLeft()
        + QPoint(
            (available.width() - outer.width()) / 2, (available.height() - outer.height()) / 2);
    return QRect(corner + QPoint(frame.left(), frame.top()), size);
}

#if VELTRANA_XCB && QT_CONFIG(xcb)
namespace {

struct FreeReply {
    void operator()(void *reply) const { std::free(reply); }
};

// The window named by a window's _NET_SUPPORTING_WM_CHECK, or none.
xcb_window_t checkWindow(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t check)
{
    const std::unique_ptr<xcb_get_property_reply_t, FreeReply> reply(
        xcb_get_property_reply(connection,
            xcb_get_property(connection, 0, window, check, XCB_ATOM_WINDOW, 0, 1), nullptr));
    if (!reply || reply->type != XCB_ATOM_WINDOW || xcb_get_property_value_length(reply.get()) < 4)
        return XCB_NONE;
    return *static_cast<const xcb_window_t *>(xcb_get_property_value(reply.get()));
}

} // namespace
#endif

bool hasWindowManager()
{
#if VELTRANA_XCB && QT_CONFIG(xcb)
    // Other platforms maximize by themselves (the offscreen one as well,
    // though it may offer an X11 interface of its own without a connection).
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return true;
    const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return true;
    static constexpr char Name[] = "_NET_SUPPORTING_WM_CHECK";
    const std::unique_ptr<xcb_intern_atom_reply_t, FreeReply> atom(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 1, sizeof Name - 1, Name), nullptr));
    if (!atom || atom->atom == XCB_NONE)
        return false;
    // A window manager names a window of its own on the root window, and that
    // window names itself; a stale name left by one that ended does not.
    for (auto roots = xcb_setup_roots_iterator(xcb_get_setup(connection)); roots.rem;
         xcb_screen_next(&roots)) {
        const xcb_window_t own = checkWindow(connection, roots.data->root, atom->atom);
        if (own != XCB_NONE && checkWindow(connection, own, atom->atom) == own)
            return true;
    }
    return false;
#else
    return true;
#endif
}

} // namespace WindowPlacement

using namespace WindowPlacement;

namespace {

// The frame of a window that has been shown, in logical pixels; before that,
// a typical one.
QMargins frameOf(const QWidget &window, const QScreen &screen)
{
    const QRect inner = window.geometry();
    const QRect outer = window.frameGeometry();
    const QMargins frame(inner.left() - outer.left(), inner.top() - outer.top(),
        outer.right() - inner.right(), outer.bottom() - inner.bottom());
    if (window.isVisible() && !frame.isNull())
        return frame;
    const qreal ratio = screen.devicePixelRatio();
    const auto logical = [ratio](int device) { return int(std::ceil(device / ratio)); };
    return QMargins(logical(TypicalFrame.left()), logical(TypicalFrame.top()),
        logical(TypicalFrame.right()), logical(TypicalFrame.bottom()));
}

} // namespace

MaximizedOpening::MaximizedOpening(QWidget *window, const QSize &minimum)
    : QObject(window)
    , m_window(window)
    , m_minimum(minimum)
{
}

void MaximizedOpening::open()
{
    if (QScreen *screen = usableScreen(*m_window)) {
        showMaximizedOn(screen);
        return;
    }
    // No monitor is active yet: a window the player can see, rather than one
    // that waits unmapped for a screen that may never come.
    m_waiting = true;
    m_window->resize(m_minimum);
    m_window->show();
    connect(qGuiApp, &QGuiApplication::screenAdded, this, [this](QScreen *screen) {
        watch(screen);
        retry();
    });
    const auto screens = QGuiApplication::screens();
    for (QScreen *screen : screens)
        watch(screen);
}

void MaximizedOpening::watch(QScreen *screen)
{
    connect(screen, &QScreen::geometryChanged, this, &MaximizedOpening::retry);
    connect(screen, &QScreen::availableGeometryChanged, this, &MaximizedOpening::retry);
}

// Runs once Qt has finished its own changes of the screen list, which come
// one after another as an output gets a mode.
void MaximizedOpening::retry()
{
    if (!m_waiting || m_retryQueued)
        return;
    m_retryQueued = true;
    QTimer::singleShot(0, this, [this] {
        m_retryQueued = false;
        // A window the player closed meanwhile stays closed.
        const bool open = m_window && m_window->isVisible();
        QScreen *screen = m_waiting && open ? usableScreen(*m_window) : nullptr;
        if (!screen)
            return;
        m_waiting = false;
        disconnect(qGuiApp, nullptr, this, nullptr);
        const auto screens = QGuiApplication::screens();
        for (QScreen *each : screens)
            disconnect(each, nullptr, this, nullptr);
        showMaximizedOn(screen);
        Q_EMIT shownOnLateScreen();
    });
}

void MaximizedOpening::showMaximizedOn(QScreen *screen)
{
    QWidget &window = *m_window;
    if (window.windowHandle() && window.windowHandle()->screen() != screen)
        window.windowHandle()->setScreen(screen);
    // What the window manager maximizes is the restored window; without a
    // window manager no maximize request has any effect, so the window is
    // given the screen's available area itself.
    window.setGeometry(hasWindowManager()
            ? restoredGeometry(screen->availableGeometry(), frameOf(window, *screen), m_minimum)
            : screen->availableGeometry());
    window.showMaximized();
}

} // namespace Veltrana
