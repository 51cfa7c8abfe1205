// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

#pragma once

#include "map/model/markerfocus.h"
#include "quiz/quiz.h"

#include <QMainWindow>
#include <QPointer>

#include <array>

class QAction;
class QKeyEvent;
class QMenu;
class QTimer;

namespace Veltrana {

class Announcer;
class MapMover;
class MapView;
class StartupSettle;
class TextSurface;

// The game window. It owns the map, the markers, the text surface, the menus
// and the quiz, turns every key, command and double-click into one named
// action, and shows what the quiz answers as marker looks and the caption.
class GameWindow : public QMainWindow {
    Q_OBJECT

public:
    // Without a clock, rounds are timed on a monotonic clock and the random
    // generator is seeded from the time of day; a clock given here does both.
    explicit GameWindow(Clock clock = {}, RandomSource random = {}, QWidget *parent = nullptr);
    ~GameWindow() override;

    static QString productName() { return QStringLiteral("Veltrana"); }

    // Shows the window maximized, as the program opens it; without a usable
    // screen, at once at a smaller size, maximized when a screen comes.
    void openMaximized();

    // What the player sees. Tests play through the actions, keys and
    // double-clicks and read the game here.
    QAction *action(const QString &name) const; // by object name, "Start" to "Help"
    // The exact question text (the title bar shows line breaks as blanks).
    QString caption() const { return m_caption; }
    QString gameCaption() const;
    bool isModeChecked(Mode mode) const;
    bool hasStarted() const { return m_started; }
    bool isClosing() const { return m_closing; }
    const Quiz &quiz() const { return m_quiz; }
    const QuestionRound &round() const { return m_quiz.round(); }
    MapView *mapView() const { return m_map; }
    MapMover *mover() const { return m_mover; }
    // The marker with the keyboard focus ring, or 0.
    int focusedMarker() const;
    TextSurface *surface() const { return m_surface; }

Q_SIGNALS:
    // Emitted once start-up has shown the map with its fifty markers.
    void startupFinished();

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Commands and actions, as the menus, keys and double-clicks run them.
    void start();
    void selectMode(Mode mode);
    void nextQuestion();
    void judgeDoubleClick(int i);
    void showStatistics();
    void showHelp();
    void showCredits();
    // The dispatch of one typed character.
    void typeCharacter(QChar c);
    // The keys of the marker focus and of the menu bar; false when key is
    // none of them and goes on as a typed character.
    bool runFocusKey(const QKeyEvent &key);
    void focusNextMarker(bool forward);
    void moveMarkerFocus(MarkerFocus::Direction direction);
    void leaveMarkerFocus();
    void answerFocusedMarker();
    void enterMenuBar();
    void focusMarker(int i);
    void fitScreen();
    void centerMap();

    // The map page and its markers.
    void showMap();
    void hideMap();
    // The end of every map command: the question comes back to the title.
    void restoreTitle();
    // Shows what the quiz says the title shows: its question or the name.
    void showTitle();

    void buildMenus();
    void firstActivation();
    void setCaption(const QString &text);
    void printPage(
        const QStringList &lines, const QColor &background, const QString &note = QString());
    void refitWhileSettling();

    // What a screen reader's user hears, beyond what the screen shows. A
    // command's sentences and where the focus is are told once the command
    // is done, and the menu bar's own events with it: first the focus, then
    // the news, or for a page that has just appeared what led to it first.
    void announce(const QString &sentence);
    void requestFocusTell();
    void tell();
    // Tells assistive technology where the focus is: on the page shown, the
    // marker with the ring, or the map.
    void tellFocus();

    TextSurface *m_surface = nullptr;
    Announcer *m_announcer = nullptr;
    QTimer *m_tell = nullptr;
    bool m_focusPending = false;
    MapView *m_map = nullptr;
    MapMover *m_mover = nullptr;
    QMenu *m_gameMenu = nullptr;
    QAction *m_start = nullptr;
    std::array<QAction *, AllModes.size()> m_modes {}; // by mode
    QAction *m_centerMap = nullptr;
    QAction *m_fitScreen = nullptr;
    QAction *m_credits = nullptr;
    QAction *m_help = nullptr;

    Quiz m_quiz;
    QString m_caption;
    bool m_started = false;
    bool m_closing = false;
    // Until the player first acts, the window manager or compositor may still
    // be settling the window's size: start-up's fit follows it.
    StartupSettle *m_settle = nullptr;
};

} // namespace Veltrana
