// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

#include "app/textsurface.h"
#include "app/surfaceaccessible.h"

#include "map/view/looks.h"

#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>

#include <cmath>

namespace Veltrana {

QFont TextSurface::printFont() { return gameFont(PrintPoints); }

TextSurface::TextSurface(QWidget *parent)
    : QWidget(parent)
    , m_background(Colours::darkBlue())
    , m_font(printFont())
{
    // The font is fixed, so line height and ascent are measured once. Each line's y is its top,
    // and its baseline is y plus the ascent.
    const QFontMetricsF metrics(m_font);
    m_lineHeight = metrics.height();
    m_ascent = metrics.ascent();
    // paintEvent fills the whole exposed rectangle itself, so Qt does not need to clear it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    SurfaceAccessible::install();
}

void TextSurface::setBackgroundColour(const QColor &colour)
{
    if (colour == m_background)
        return;
    m_background = colour;
    update();
}

void TextSurface::clear()
{
    // A repaint and the accessibility notice happen only if lines were printed, so clearing an
    // already empty surface does neither.
    if (!m_lines.isEmpty())
        update();
    const bool hadText = !m_lines.isEmpty();
    m_lines.clear();
    m_note.clear();
    m_cursorY = 0;
    if (hadText)
        SurfaceAccessible::textChanged(this);
}

void TextSurface::printLine(const QString &text)
{
    // Each line is stored at the current cursor, so with a line height of 30 the lines sit at y 0,
    // 30, 60. Empty lines are kept for printedLines() but need no repaint.
    m_lines.append({m_cursorY, text});
    if (!text.isEmpty())
        update(QRectF(0, m_cursorY, width(), m_lineHeight).toAlignedRect());
    m_cursorY += m_lineHeight;
}

void TextSurface::finishPage(const QString &note)
{
    m_note = note;
    SurfaceAccessible::textChanged(this);
}

QStringList TextSurface::printedLines() const
{
    QStringList lines;
    for (const PrintedLine &line : m_lines)
        lines.append(line.text);
    return lines;
}

void TextSurface::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), m_background);
    if (m_lines.isEmpty())
        return;
    painter.setFont(m_font);
    painter.setPen(m_foreground);
    for (const PrintedLine &line : m_lines) {
        // The loop skips blank lines and any line that lies wholly outside the rectangle being
        // repainted.
        if (line.text.isEmpty() || line.y > event->rect().bottom()
            || line.y + m_lineHeight < event->rect().top())
            continue;
        painter.drawText(QPointF(0, line.y + m_ascent), line.text);
    }
}

} // namespace Veltrana
