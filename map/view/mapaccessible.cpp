// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

#include "map/view/mapaccessible.h"

#include "data/statedata.h"
#include "map/view/mapview.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>
#include <QWindow>

#include <array>

namespace Veltrana {

namespace {

// One marker as a button: created on demand, kept by Qt's registry under an
// id until the map's own interface goes.
class MarkerInterface : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    MarkerInterface(MapView *view, int i)
        : m_view(view)
        , m_index(i)
    {
    }

    bool isValid() const override { return !m_view.isNull(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_view ? m_view->window()->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override
    {
        return m_view ? QAccessible::queryAccessibleInterface(m_view.data()) : nullptr;
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessible::Role role() const override { return QAccessible::Button; }

    QString text(QAccessible::Text t) const override
    {
        if (!m_view || t != QAccessible::Name)
            return {};
        return MapAccessible::markerName(m_view->marker(m_index).caption);
    }
    void setText(QAccessible::Text, const QString &) override { }

    QRect rect() const override
    {
        if (!m_view)
            return {};
        const QRect box = m_view->markerBox(m_index).toAlignedRect();
        return QRect(m_view->mapToGlobal(box.topLeft()), box.size());
    }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!m_view)
            return s;
        s.focusable = true;
        s.focused = m_view->focusedMarker() == m_index;
        s.invisible = !m_view->marker(m_index).visible || !m_view->isVisible();
        s.offscreen =
            s.invisible || !m_view->rect().intersects(m_view->markerBox(m_index).toAlignedRect());
        return s;
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface *>(this);
        return nullptr;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }
    void doAction(const QString &name) override
    {
        if (m_view && name == pressAction())
            m_view->answerMarker(m_index);
    }

private:
    QPointer<MapView> m_view;
    int m_index;
};

// The map: a pane named for what it shows, with the fifty markers as its
// children in index order.
class MapInterface : public QAccessibleWidget {
public:
    explicit MapInterface(MapView *view)
        : QAccessibleWidget(view, QAccessible::Pane, QStringLiteral("Map of the United States"))
    {
    }
    ~MapInterface() override
    {
        for (const QAccessible::Id id : m_ids)
            if (id != 0)
                QAccessible::deleteAccessibleInterface(id);
    }

    MapView *view() const { return static_cast<MapView *>(widget()); }

    int childCount() const override { return StateCount; }
    QAccessibleInterface *child(int index) const override
    {
        if (index < 0 || index >= StateCount)
            return nullptr;
        QAccessible::Id &id = m_ids.at(size_t(index));
        if (id == 0)
            id = QAccessible::registerAccessibleInterface(new MarkerInterface(view(), index + 1));
        return QAccessible::accessibleInterface(id);
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        for (int k = 0; k < StateCount; ++k)
            if (m_ids.at(size_t(k)) != 0
                && QAccessible::accessibleInterface(m_ids.at(size_t(k))) == child)
                return k;
        return -1;
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        const int i = view()->markerAt(view()->mapFromGlobal(QPoint(x, y)));
        return i > 0 ? child(i - 1) : nullptr;
    }
    QAccessibleInterface *focusChild() const override
    {
        const int i = view()->focusedMarker();
        return i > 0 ? child(i - 1) : nullptr;
    }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return QStringLiteral("Map of the United States");
        return QAccessibleWidget::text(t);
    }

private:
    mutable std::array<QAccessible::Id, StateCount> m_ids {};
};

QAccessibleInterface *mapFactory(const QString &, QObject *object)
{
    if (auto *view = qobject_cast<MapView *>(object))
        return new MapInterface(view);
    return nullptr;
}

void send(MapView *view, int i, QAccessible::Event type)
{
    if (!QAccessible::isActive() || i < 1 || i > StateCount)
        return;
    QAccessibleEvent event(view, type);
    event.setChild(i - 1);
    QAccessible::updateAccessibility(&event);
}

void markerStateChanged(MapView *view, int i)
{
    if (!QAccessible::isActive() || i < 1 || i > StateCount)
        return;
    QAccessible::State changed;
    changed.focused = true;
    changed.invisible = true;
    changed.offscreen = true;
    QAccessibleStateChangeEvent event(view, changed);
    event.setChild(i - 1);
    QAccessible::updateAccessibility(&event);
}

} // namespace

void MapAccessible::attach(MapView *view)
{
    static const bool installed = [] {
        QAccessible::installFactory(mapFactory);
        return true;
    }();
    Q_UNUSED(installed);
    const MarkerLayer *markers = &view->markers();
    QObject::connect(markers, &MarkerLayer::captionChanged, view,
        [view](int i) { send(view, i, QAccessible::NameChanged); });
    QObject::connect(markers, &MarkerLayer::visibilityChanged, view,
        [view](int i) { markerStateChanged(view, i); });
    QObject::connect(markers, &MarkerLayer::focusMoved, view, [view](int from, int to) {
        if (from != 0)
            markerStateChanged(view, from);
        if (to != 0)
            markerFocused(view, to);
    });
}

QString MapAccessible::markerName(const QString &caption)
{
    if (caption == QLatin1String("?"))
        return QStringLiteral("Unanswered marker");
    QString name = caption;
    name.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return name.simplified();
}

void MapAccessible::markerFocused(MapView *view, int i)
{
    if (!QAccessible::isActive() || i < 1 || i > StateCount)
        return;
    QAccessible::State focused;
    focused.focused = true;
    QAccessibleStateChangeEvent change(view, focused);
    change.setChild(i - 1);
    QAccessible::updateAccessibility(&change);
    send(view, i, QAccessible::Focus);
}

} // namespace Veltrana
