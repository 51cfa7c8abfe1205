// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

#pragma once

#include "data/statedata.h"
#include "map/model/markerfocus.h"
#include "map/model/placement.h"
#include "map/render/maprenderer.h"
#include "map/view/looks.h"

#include <QColor>
#include <QFont>
#include <QRegion>
#include <QTimer>
#include <QWidget>

#include <array>
#include <functional>

namespace Veltrana {

// One windowless text marker over the map: its look, place (twips) and
// position text. The box always fits the caption exactly.
struct Marker {
    QString caption = QStringLiteral("State");
    double fontSize = 15.75; // points
    QColor colour = Qt::black;
    bool visible = false;
    float left = 0; // twips
    float top = 0;
    QString positionText; // its anchor, "x y"
    Anchor anchor; // read from the position text when it is set
    QSize box; // pixels, follows caption and font size

    MarkerLook look() const { return {caption, fontSize, colour}; }
};

// Paints the map picture stretched into its rectangle and the fifty markers
// above it, and reports double-clicks on markers. It never judges anything:
// the window decides what a double-click means. A marker always stands on its
// anchor of the map's rectangle as it was when the marker was last placed:
// changing its look places it again.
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

    const Marker &marker(int i) const { return m_markers.at(size_t(i)); }
    // Caption, size and colour at once, in that order, then the marker is
    // placed again, since its box height moves its top. A pulse running on
    // the marker ends with the old look.
    void setMarkerLook(int i, const MarkerLook &look);
    // Every marker takes the look given for its index, without events
    // running in between.
    void setAllMarkerLooks(const std::function<MarkerLook(int)> &lookFor);
    void setMarkerVisible(int i, bool visible);
    void setAllMarkersVisible(bool visible);
    // Sets marker i's position text and reads its anchor from it.
    void setMarkerPositionText(int i, const QString &text);
    // Gives every marker its state's position text.
    void loadPositions();
    // The marker's box size in twips.
    float markerWidth(int i) const;
    float markerHeight(int i) const;
    // The marker's box in this widget's pixels.
    QRectF markerBox(int i) const;

    // Moves marker i onto its anchor on the current map rectangle, with one
    // repaint of its old and new boxes.
    void placeMarker(int i);
    // Every marker at once, without events running in between.
    void placeAllMarkers();

    // While held, the repaints that moving the map and its markers asks for
    // are gathered and asked for at once when the last hold is released, so
    // that one command ends in one repaint however many markers it moves.
    void holdRepaints();
    void releaseRepaints();

    // The wrong-answer pulse: the marker is drawn growing in ten steps of two
    // points over a few hundred milliseconds. Only its drawing changes.
    void pulse(int i);
    bool isPulsing() const { return m_pulse.isActive(); }
    int pulsingMarker() const { return m_pulse.isActive() ? m_pulseIndex : 0; }

    // Index of the topmost visible marker at pos, or 0. Question marks lie
    // above names, so that an answered name never covers an open question.
    int markerAt(const QPointF &pos) const;
    // Whether marker i is drawn on the upper layer, that of the question marks.
    bool isOnQuestionLayer(int i) const;

    static QFont markerFont(double points);
    static QSize textBox(const QString &caption, double points);

    const MapRenderer &renderer() const { return m_renderer; }

    // The keyboard focus: the marker with the focus ring, or 0. The ring is
    // drawn around the marker wherever it stands and whatever it shows.
    int focusedMarker() const { return m_focused; }
    void setFocusedMarker(int i);
    // Where Tab (forward) or Shift+Tab, or an arrow key, takes the focus
    // from the focused marker, or 0 when nowhere. While question marks
    // show, only they take the focus; on the study map, every marker does;
    // on a text page, none.
    int nextFocus(bool forward) const;
    int focusToward(MarkerFocus::Direction direction) const;
    FocusableMarkers focusableMarkers() const;
    // The box the ring covers, in this widget's pixels.
    QRectF focusRingBox(int i) const;

Q_SIGNALS:
    void markerDoubleClicked(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    Marker &markerRef(int i) { return m_markers.at(size_t(i)); }
    void setMarkerCaption(int i, const QString &caption);
    void setMarkerFontSize(int i, double points);
    void setMarkerColour(int i, const QColor &colour);
    void repaintArea(const QRegion &region);
    void updateMarker(int i, const QRectF &oldBox);
    void refit(int i);
    QRectF boxAt(const Marker &m, const QSize &box) const;
    QRectF pictureTarget() const;
    void paintMarker(QPainter &painter, const Marker &m, double points) const;
    void advancePulse();
    void endPulse();
    void paintLayer(QPainter &painter, const QRectF &exposed, bool questions) const;
    void paintFocusRing(QPainter &painter, const QRectF &exposed) const;

    MapRenderer m_renderer;
    MapRect m_rect;
    bool m_pictureVisible = true;
    bool m_groundOnly = false;
    std::array<Marker, StateCount + 1> m_markers; // one per state record, slot 0 unused
    int m_holds = 0;
    QRegion m_held;
    QTimer m_pulse;
    int m_pulseIndex = 0;
    int m_pulseStep = 0;
    int m_focused = 0;
    const MarkerFocus m_focusRules = MarkerFocus::fromStateData();
};

} // namespace Veltrana
