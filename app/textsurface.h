// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QVector>
#include <QWidget>

namespace Veltrana {

// The window's own drawing surface behind the map: a background colour and
// lines of text printed one under the other from a moving text cursor. The
// printed lines are kept, so they survive any repaint until the next clear.
class TextSurface : public QWidget {
    Q_OBJECT

public:
    explicit TextSurface(QWidget *parent = nullptr);

    static constexpr double PrintPoints = 20.25;
    static QFont printFont();

    QColor backgroundColour() const { return m_background; }
    void setBackgroundColour(const QColor &colour);

    // Erases every printed line and puts the cursor at the top-left corner.
    void clear();
    // Prints at the cursor, then moves it to the start of the next line.
    void printLine(const QString &text);
    // The page is printed: assistive technology is told once. note is read
    // after the page's own text, and shown nowhere.
    void finishPage(const QString &note = QString());
    QString pageNote() const { return m_note; }

    // Every line printed since the last clear, empty ones included.
    QStringList printedLines() const;
    double cursorY() const { return m_cursorY; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    struct PrintedLine {
        double y;
        QString text;
    };

    QColor m_background;
    QColor m_foreground = Qt::white;
    QFont m_font;
    double m_lineHeight = 0;
    double m_ascent = 0;
    double m_cursorY = 0;
    QVector<PrintedLine> m_lines;
    QString m_note;
};

} // namespace Veltrana
