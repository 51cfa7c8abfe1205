// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

#pragma once

#include "data/statedata.h"
#include "map/model/placement.h"
#include "map/view/looks.h"

#include <QColor>
#include <QObject>
#include <QRectF>
#include <QRegion>
#include <QSize>
#include <QString>
#include <QTimer>

#include <array>
#include <functional>

class QFont;
class QPainter;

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

// The fifty markers over the map: what each shows, where it stands, the
// wrong-answer pulse and the keyboard's focus ring, and their painting above
// the map. A marker always stands on its anchor of the map's rectangle as it
// was when it was last placed: changing its look places it again. Each
// change asks for the repaint of the boxes it touched, through the function
// the view gives, and the signals say what changed for assistive
// technology. It is no widget: the map view owns it. GUI thread only.
class MarkerLayer : public QObject {
    Q_OBJECT

public:
    using Repaint = std::function<void(const QRegion &)>;

    explicit MarkerLayer(Repaint repaint, QObject *parent = nullptr);

    static QFont font(double points);
    static QSize textBox(const QString &caption, double points);

    const Marker &marker(int i) const { return m_markers.at(std::size_t(i)); }
    // Caption, size and colour at once, in that order, then the marker is
    // placed again on map, since its box height moves its top. A pulse
    // running on the marker ends with the old look.
    void setLook(int i, const MarkerLook &look, const MapRect &map);
    void setVisible(int i, bool visible);
    // Sets marker i's position text and reads its anchor from it.
    void setPositionText(int i, const QString &text);
    // Moves marker i onto its anchor on map, with one repaint of its old and
    // new boxes.
    void place(int i, const MapRect &map);

    // The marker's box size in twips, and its box in the view's pixels.
    float width(int i) const;
    float height(int i) const;
    QRectF box(int i) const;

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

    // The marker with the focus ring, or 0. The ring is drawn around the
    // marker wherever it stands and whatever it shows.
    int focused() const { return m_focused; }
    void setFocused(int i);
    // The box the ring covers, in the view's pixels.
    QRectF focusRingBox(int i) const;

    // Paints the markers that reach exposed: names first, question marks
    // above them, the focus ring on top.
    void paint(QPainter &painter, const QRectF &exposed) const;

Q_SIGNALS:
    void captionChanged(int i);
    void visibilityChanged(int i);
    // The focus ring moved from marker from to marker to (0 for none).
    void focusMoved(int from, int to);

private:
    Marker &markerRef(int i) { return m_markers.at(std::size_t(i)); }
    void setCaption(int i, const QString &caption);
    void setFontSize(int i, double points);
    void setColour(int i, const QColor &colour);
    void repaintBoxes(int i, const QRectF &oldBox);
    void refit(int i);
    QRectF boxAt(const Marker &m, const QSize &box) const;
    void paintMarker(QPainter &painter, const Marker &m, double points) const;
    void paintLayer(QPainter &painter, const QRectF &exposed, bool questions) const;
    void paintFocusRing(QPainter &painter, const QRectF &exposed) const;
    void advancePulse();
    void endPulse();

    Repaint m_repaint;
    std::array<Marker, StateCount + 1> m_markers; // one per state record, slot 0 unused
    QTimer m_pulse;
    int m_pulseIndex = 0;
    int m_pulseStep = 0;
    int m_focused = 0;
};

} // namespace Veltrana
