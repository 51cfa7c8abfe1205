// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

#pragma once

#include "data/statedata.h"
#include "map/mappicture.h"
#include "map/placement.h"

#include <QColor>
#include <QFont>
#include <QTimer>
#include <QWidget>

#include <array>

namespace Veltrana {

// One windowless text marker over the map: its caption, look, place (twips)
// and position text. The box always fits the caption exactly.
struct Marker {
    QString caption = QStringLiteral("State");
    double fontSize = 15.75; // points
    QColor colour = Qt::black;
    bool visible = false;
    float left = 0; // twips
    float top = 0;
    QString positionText; // its anchor, "x y"
    QSize box; // pixels, follows caption and font size
};

// Paints the map picture stretched into its rectangle and the fifty markers
// above it, and reports double-clicks on markers. It never judges anything:
// the window decides what a double-click means.
class MapView : public QWidget {
    Q_OBJECT

public:
    explicit MapView(QWidget *parent = nullptr);

    MapRect mapRect() const { return m_rect; }
    void setMapRect(const MapRect &rect);

    bool isPictureVisible() const { return m_pictureVisible; }
    void setPictureVisible(bool visible);

    const Marker &marker(int i) const { return m_markers.at(size_t(i)); }
    void setMarkerCaption(int i, const QString &caption);
    void setMarkerFontSize(int i, double points);
    void setMarkerColour(int i, const QColor &colour);
    // Caption, size and colour at once, in that order. A pulse running on
    // the marker ends with the old look.
    void setMarkerLook(int i, const QString &caption, double points, const QColor &colour);
    void setMarkerVisible(int i, bool visible);
    void setMarkerPositionText(int i, const QString &text);
    void setMarkerLeft(int i, float left);
    void setMarkerTop(int i, float top);
    // The marker's box size in twips.
    float markerWidth(int i) const;
    float markerHeight(int i) const;
    // The marker's box in this widget's pixels.
    QRectF markerBox(int i) const;

    // Moves marker i onto its anchor on the current map rectangle.
    void placeMarker(int i);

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

    const MapPicture &picture() const { return m_picture; }

    // The keyboard focus: the marker with the focus ring, or 0. The ring is
    // drawn around the marker wherever it stands and whatever it shows.
    int focusedMarker() const { return m_focused; }
    void setFocusedMarker(int i);
    // The box the ring covers, in this widget's pixels.
    QRectF focusRingBox(int i) const;

Q_SIGNALS:
    void markerDoubleClicked(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    Marker &markerRef(int i) { return m_markers.at(size_t(i)); }
    void updateMarker(int i, const QRectF &oldBox);
    void refit(int i);
    QRectF boxAt(const Marker &m, const QSize &box) const;
    QRectF pictureTarget() const;
    void paintMarker(QPainter &painter, const Marker &m, double points) const;
    void advancePulse();
    void endPulse();
    void paintLayer(QPainter &painter, const QRectF &exposed, bool questions) const;
    void paintFocusRing(QPainter &painter, const QRectF &exposed) const;

    MapPicture m_picture;
    MapRect m_rect;
    bool m_pictureVisible = true;
    std::array<Marker, StateCount + 1> m_markers; // one per state record, slot 0 unused
    QTimer m_pulse;
    int m_pulseIndex = 0;
    int m_pulseStep = 0;
    int m_focused = 0;
};

} // namespace Veltrana
