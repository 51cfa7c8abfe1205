// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

#include "map/view/mapaccessible.h"

#include "data/statedata.h"
#include "map/model/markerplaces.h"
#include "map/view/mapview.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>
#include <QWindow>

#include <array>

namespace Veltrana {

namespace {

// The pane's one name, given to the base class and returned again by text() for Name, so both
// report the same words.
const QString MapName = QStringLiteral("Map of the United States");

// An open marker is one that shows and sits on the question layer; only such markers are read by
// where they lie rather than by their caption.
bool isOpen(const MapView &view, int i)
{
    return view.marker(i).visible && view.isOnQuestionLayer(i);
}

// Where the markers stand, from their own anchors.
MarkerPlaces placesOf(const MapView &view)
{
    // Slot 0 keeps a default Anchor, so that anchors.at(i) lines up with marker i for i from 1 to
    // StateCount.
    std::array<Anchor, StateCount + 1> anchors {};
    for (int i = 1; i <= StateCount; ++i)
        anchors.at(std::size_t(i)) = view.marker(i).anchor;
    return MarkerPlaces(anchors);
}

// The child index of marker i: its place in the reading order, which tells
// nothing of the answers (the markers' own order is alphabetical).
int childIndexOf(const MapView &view, int i)
{
    // A linear search that gives -1 when i is not in the reading order. For example, if the order
    // begins {5, 2}, marker 2 is child 1. A -1 passed on to child() gives nullptr.
    const std::vector<int> &order = view.focusRules().readingOrder();
    for (std::size_t k = 0; k < order.size(); ++k) {
        if (order[k] == i)
            return int(k);
    }
    return -1;
}

// One marker as a button: created on demand, kept by Qt's registry under an
// id until the map's own interface goes.
class MarkerInterface : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    // The view is held through a QPointer, so once it is destroyed each method returns empty
    // values and isValid() turns false, rather than reading a dead widget.
    MarkerInterface(MapView *view, int i)
        : m_view(view)
        , m_index(i)
    {
    }

    bool isValid() const override { return !m_view.isNull(); }
    // The marker has no QObject of its own; it is reached only through its parent, the view's
    // pane.
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_view ? m_view->window()->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override
    {
        return m_view ? QAccessible::queryAccessibleInterface(m_view.data()) : nullptr;
    }
    // A marker is a leaf: it has no children at any index or point.
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessible::Role role() const override { return QAccessible::Button; }

    QString text(QAccessible::Text t) const override
    {
        if (!m_view)
            return {};
        if (t == QAccessible::Name)
            return MapAccessible::markerName(*m_view, m_index);
        if (t == QAccessible::Description)
            return MapAccessible::markerDescription(*m_view, m_index);
        return {};
    }
    // Names come from the view's markers, so a set request is ignored.
    void setText(QAccessible::Text, const QString &) override { }

    QRect rect() const override
    {
        if (!m_view)
            return {};
        // The marker's box in view pixels, rounded out to whole pixels, is moved to screen
        // coordinates by its top-left corner; its size is unchanged.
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
        // A visible marker is still offscreen when its box lies wholly outside the view, as when
        // the map has been moved past it.
        s.offscreen =
            s.invisible || !m_view->rect().intersects(m_view->markerBox(m_index).toAlignedRect());
        return s;
    }

    // Only the action interface is exposed, so assistive technology can press the button; any
    // other type gives nullptr.
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface *>(this);
        return nullptr;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }
    // Any name other than the one press action is ignored, and so is a press after the view has
    // gone.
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
// children in reading order. It has the focus while it shows and no marker
// has the ring.
class MapInterface : public QAccessibleWidget {
public:
    explicit MapInterface(MapView *view)
        : QAccessibleWidget(view, QAccessible::Pane, MapName)
    {
    }
    // Deletes each marker interface that child() registered; a zero id was never created.
    ~MapInterface() override
    {
        for (const QAccessible::Id id : m_ids)
            if (id != 0)
                QAccessible::deleteAccessibleInterface(id);
    }

    MapView *view() const { return static_cast<MapView *>(widget()); }

    int childCount() const override { return StateCount; }
    // Marker interfaces are made lazily. The first request for an index registers one for the
    // marker at that place in the reading order and caches its id, and later requests return the
    // same interface.
    QAccessibleInterface *child(int index) const override
    {
        if (index < 0 || index >= StateCount)
            return nullptr;
        QAccessible::Id &id = m_ids.at(std::size_t(index));
        if (id == 0) {
            const int marker = view()->focusRules().readingOrder().at(std::size_t(index));
            id = QAccessible::registerAccessibleInterface(new MarkerInterface(view(), marker));
        }
        return QAccessible::accessibleInterface(id);
    }
    // Only children already created can match, and a foreign interface gives -1.
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        for (int k = 0; k < StateCount; ++k)
            if (m_ids.at(std::size_t(k)) != 0
                && QAccessible::accessibleInterface(m_ids.at(std::size_t(k))) == child)
                return k;
        return -1;
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        // The point arrives in screen coordinates and is mapped into the view; a result not above
        // zero means no marker lies there.
        const int i = view()->markerAt(view()->mapFromGlobal(QPoint(x, y)));
        return i > 0 ? child(childIndexOf(*view(), i)) : nullptr;
    }
    // With no marker focused (0) there is no focus child, so the pane itself holds the focus.
    QAccessibleInterface *focusChild() const override
    {
        const int i = view()->focusedMarker();
        return i > 0 ? child(childIndexOf(*view(), i)) : nullptr;
    }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return MapName;
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        // The map counts as shown only while the widget is visible and its picture shows, not a
        // text page.
        const bool shown = view()->isVisible() && view()->isPictureVisible();
        s.invisible = !shown;
        s.offscreen = !shown;
        s.focusable = shown;
        s.focused = shown && view()->focusedMarker() == 0 && view()->window()->isActiveWindow();
        return s;
    }

private:
    // The array is mutable because the const child() fills it. A zero id means not yet registered.
    mutable std::array<QAccessible::Id, StateCount> m_ids {};
};

QAccessibleInterface *mapFactory(const QString &, QObject *object)
{
    // Only a MapView gets an interface here; other objects get nullptr and are left to Qt's other
    // factories.
    if (auto *view = qobject_cast<MapView *>(object))
        return new MapInterface(view);
    return nullptr;
}

void send(MapView *view, int i, QAccessible::Event type)
{
    // Nothing is built while no assistive technology listens, and indexes outside 1 to StateCount
    // are dropped.
    if (!QAccessible::isActive() || i < 1 || i > StateCount)
        return;
    QAccessibleEvent event(view, type);
    // The child is named by reading-order index, the same numbering child() uses.
    event.setChild(childIndexOf(*view, i));
    QAccessible::updateAccessibility(&event);
}

void sendState(MapView *view, int i, QAccessible::State changed)
{
    if (!QAccessible::isActive() || i < 1 || i > StateCount)
        return;
    QAccessibleStateChangeEvent event(view, changed);
    event.setChild(childIndexOf(*view, i));
    QAccessible::updateAccessibility(&event);
}

// Focused, invisible and offscreen are all marked as changed, so a listener reads the marker's
// state afresh.
void markerStateChanged(MapView *view, int i)
{
    QAccessible::State changed;
    changed.focused = true;
    changed.invisible = true;
    changed.offscreen = true;
    sendState(view, i, changed);
}

} // namespace

void MapAccessible::attach(MapView *view)
{
    // The static initialiser runs once per process, so the factory is installed once however many
    // views attach.
    static const bool installed = [] {
        QAccessible::installFactory(mapFactory);
        return true;
    }();
    Q_UNUSED(installed);
    const MarkerLayer *markers = &view->markers();
    // Each connection has view as its context, so it ends when the view is destroyed.
    QObject::connect(markers, &MarkerLayer::captionChanged, view,
        [view](int i) { send(view, i, QAccessible::NameChanged); });
    QObject::connect(markers, &MarkerLayer::visibilityChanged, view,
        [view](int i) { markerStateChanged(view, i); });
    // Zero stands for no marker. The marker that loses the focus gets a state change, and the one
    // that gains it gets a focus event.
    QObject::connect(markers, &MarkerLayer::focusMoved, view, [view](int from, int to) {
        if (from != 0)
            markerStateChanged(view, from);
        if (to != 0)
            markerFocused(view, to);
    });
}

QString MapAccessible::markerName(const MapView &view, int i)
{
    // An open marker names only its region, so its answer is never spoken.
    if (isOpen(view, i))
        return QStringLiteral("Unanswered marker, ") + placesOf(view).region(i);
    // A capital or a city is read with its state; a state is read alone.
    const QString caption = spokenName(view.marker(i).caption);
    const QString state = spokenName(stateField(i, 0));
    // Given spoken caption C and state S, this reads "C, S". It reads just C when S is empty or
    // equal to C.
    return caption == state || state.isEmpty() ? caption : caption + QStringLiteral(", ") + state;
}

QString MapAccessible::markerDescription(const MapView &view, int i)
{
    const MarkerPlaces places = placesOf(view);
    if (!isOpen(view, i))
        return places.region(i);
    // Markers that are hidden or still open give an empty string; answered ones give their spoken
    // caption.
    const auto answered = [&view](int j) {
        const Marker &m = view.marker(j);
        return m.visible && !view.isOnQuestionLayer(j) ? spokenName(m.caption) : QString();
    };
    // Counts the open markers across all fifty for the closing "N left".
    int open = 0;
    for (int j = 1; j <= StateCount; ++j)
        open += isOpen(view, j) ? 1 : 0;
    QStringList parts;
    const QString neighbours = places.answeredNeighbours(i, answered);
    if (!neighbours.isEmpty())
        parts << neighbours;
    // For example: "neighbours; row and place; 12 left". The first part is left out when no
    // answered marker is near.
    parts << places.rowAndPlace(i) << QStringLiteral("%1 left").arg(open);
    return parts.join(QStringLiteral("; "));
}

void MapAccessible::markerFocused(MapView *view, int i)
{
    QAccessible::State focused;
    focused.focused = true;
    // The state change goes before the focus event.
    sendState(view, i, focused);
    send(view, i, QAccessible::Focus);
}

void MapAccessible::mapFocused(MapView *view)
{
    if (!QAccessible::isActive())
        return;
    // With no child set, the event names the pane itself.
    QAccessibleEvent event(view, QAccessible::Focus);
    QAccessible::updateAccessibility(&event);
}

void MapAccessible::mapShownChanged(MapView *view, bool shown)
{
    if (!QAccessible::isActive())
        return;
    QAccessibleEvent event(view, shown ? QAccessible::ObjectShow : QAccessible::ObjectHide);
    QAccessible::updateAccessibility(&event);
}

} // namespace Veltrana
