// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

#pragma once

#include "map/model/markerfocus.h"
#include "map/render/maprenderer.h"
#include "map/view/markerlayer.h"

#include <QRegion>
#include <QWidget>

#include <functional>

namespace Veltrana {

// The map page: the map drawn into its rectangle by the renderer and the
// fifty markers above it (markerlayer.h), and the double-clicks on markers,
// which it reports. It never judges anything: the window decides what a
// double-click means. It gathers the repaints a command asks for, and
// repaints when the renderer says a sharper frame is ready.
class MapView : public QWidget {
    Q_OBJECT

public:
    explicit MapView(QWidget *parent = nullptr);

    MapRect mapRect() const { return m_rect; }
    void setMapRect(const MapRect &rect);

    bool isPictureVisible() const { return m_pictureVisible; }
    void setPictureVisible(bool visible);

    // While set, the view paints only the white ground where the map would
    // be, with no markers: a window still placing its markers at start-up
    // shows its first frame at once and draws the map once, complete.
    bool isGroundOnly() const { return m_groundOnly; }
    void setGroundOnly(bool groundOnly);
    // Finishes the drawing ahead of the map's tiles on this thread as well,
    // so that the next paint only copies them: start-up calls it before it
    // shows the map fitted to the window, whose tiles began to be drawn
    // ahead at the first resize.
    void finishDrawingAhead();

    const MarkerLayer &markers() const { return m_markers; }
    const Marker &marker(int i) const { return m_markers.marker(i); }
    // Caption, size and colour at once, then the marker is placed again
    // (MarkerLayer::setLook).
    void setMarkerLook(int i, const MarkerLook &look) { m_markers.setLook(i, look, m_rect); }
    // Every marker takes the look given for its index, without events
    // running in between. The markers' own signals stay silent: the change
    // means one thing, which the window tells.
    void setAllMarkerLooks(const std::function<MarkerLook(int)> &lookFor);
    void setMarkerVisible(int i, bool visible) { m_markers.setVisible(i, visible); }
    // As with the looks, the markers' own signals stay silent.
    void setAllMarkersVisible(bool visible);
    void setMarkerPositionText(int i, const QString &text) { m_markers.setPositionText(i, text); }
    // Gives every marker its state's position text.
    void loadPositions();
    float markerWidth(int i) const { return m_markers.width(i); }
    float markerHeight(int i) const { return m_markers.height(i); }
    QRectF markerBox(int i) const { return m_markers.box(i); }

    // Moves marker i onto its anchor on the current map rectangle, with one
    // repaint of its old and new boxes.
    void placeMarker(int i) { m_markers.place(i, m_rect); }
    // Every marker at once, without events running in between.
    void placeAllMarkers();

    // While held, the repaints that moving the map and its markers asks for
    // are gathered and asked for at once when the last hold is released, so
    // that one command ends in one repaint however many markers it moves.
    void holdRepaints();
    void releaseRepaints();

    void pulse(int i) { m_markers.pulse(i); }
    bool isPulsing() const { return m_markers.isPulsing(); }
    int pulsingMarker() const { return m_markers.pulsingMarker(); }
    int markerAt(const QPointF &pos) const { return m_markers.markerAt(pos); }
    bool isOnQuestionLayer(int i) const { return m_markers.isOnQuestionLayer(i); }

    static QFont markerFont(double points) { return MarkerLayer::font(points); }
    static QSize textBox(const QString &caption, double points)
    {
        return MarkerLayer::textBox(caption, points);
    }

    const MapRenderer &renderer() const { return m_renderer; }

    // The keyboard focus: the marker with the focus ring, or 0.
    int focusedMarker() const { return m_markers.focused(); }
    void setFocusedMarker(int i) { m_markers.setFocused(i); }
    // Where Tab (forward) or Shift+Tab, or an arrow key, takes the focus
    // from the focused marker, or 0 when nowhere. While question marks
    // show, only they take the focus; on the study map, every marker does;
    // on a text page, none.
    int nextFocus(bool forward) const;
    int focusToward(MarkerFocus::Direction direction) const;
    FocusableMarkers focusableMarkers() const;
    QRectF focusRingBox(int i) const { return m_markers.focusRingBox(i); }
    const MarkerFocus &focusRules() const { return m_focusRules; }

    // Answers marker i as a double-click on it does, if it shows: for
    // assistive technology's press.
    void answerMarker(int i);

Q_SIGNALS:
    void markerDoubleClicked(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void repaintArea(const QRegion &region);
    QRectF pictureTarget() const;

    MapRenderer m_renderer;
    MarkerLayer m_markers;
    MapRect m_rect;
    bool m_pictureVisible = true;
    bool m_groundOnly = false;
    int m_holds = 0;
    QRegion m_held;
    const MarkerFocus m_focusRules = MarkerFocus::fromStateData();
};

} // namespace Veltrana
