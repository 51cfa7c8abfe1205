// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

#include "app/startupsettle.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindowStateChangeEvent>

namespace Veltrana {

StartupSettle::StartupSettle(QWidget *clientArea, std::chrono::milliseconds period)
    : QObject(clientArea)
    , m_clientArea(clientArea)
{
    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    m_timer->setInterval(period);
    connect(m_timer, &QTimer::timeout, this, &StartupSettle::stop);
    // The player's input goes to whichever widget has the focus or the
    // pointer, so the whole application's events are watched.
    qApp->installEventFilter(this);
}

StartupSettle::~StartupSettle() { qApp->removeEventFilter(this); }

void StartupSettle::begin()
{
    m_settling = true;
    m_timer->stop();
}

void StartupSettle::startCounting()
{
    if (m_settling)
        m_timer->start();
}

void StartupSettle::screenBecameUsable()
{
    m_settling = true;
    m_timer->start();
    noteResize();
}

void StartupSettle::stop()
{
    m_settling = false;
    m_timer->stop();
}

void StartupSettle::noteResize()
{
    if (!m_settling || m_refitQueued)
        return;
    m_refitQueued = true;
    QTimer::singleShot(0, this, [this] {
        m_refitQueued = false;
        if (m_settling)
            Q_EMIT refitRequested();
    });
}

bool StartupSettle::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_settling || !m_clientArea || !watched->isWidgetType())
        return false;
    if (watched == m_clientArea && event->type() == QEvent::Resize) {
        noteResize();
        return false;
    }
    const auto *widget = static_cast<QWidget *>(watched);
    if (widget->window() != m_clientArea->window())
        return false;
    if (isPlayerInput(event)) {
        stop();
    } else if (event->type() == QEvent::WindowStateChange && widget->isWindow()) {
        // The player took the window out of the maximized state start-up
        // asked for: its size is the player's from now on.
        const auto *change = static_cast<QWindowStateChangeEvent *>(event);
        if ((change->oldState() & Qt::WindowMaximized) && !widget->isMaximized())
            stop();
    }
    return false;
}

bool StartupSettle::isPlayerInput(const QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::NativeGesture:
    case QEvent::Gesture:
        return true;
    default:
        return false;
    }
}

} // namespace Veltrana
