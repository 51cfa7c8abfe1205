// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

#include "app/gamewindow.h"
#include "map/model/navigation.h"

#include "app/announcer.h"
#include "app/keys.h"
#include "app/narration.h"
#include "app/pages.h"
#include "app/startupsettle.h"
#include "app/surfaceaccessible.h"
#include "app/textsurface.h"
#include "app/windowplacement.h"
#include "map/view/mapaccessible.h"
#include "map/view/mapmover.h"
#include "map/view/mappointerinput.h"
#include "map/view/mapview.h"
#include "quiz/statistics.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

#include <utility>

namespace Veltrana {

namespace {

// Where the map stands before start-up fits it to the window.
constexpr MapRect DesignMapRect {5520.0f, 2160.0f, 69165.0f, 43485.0f};

// The menu commands' object names, by mode.
constexpr std::array<const char *, AllModes.size()> ModeCommandNames {
    "States", "Capitals", "Biggest"};

// Rounds are timed on a clock that no change of the system time can move.
Clock roundClock(const Clock &given) { return given ? given : Clock(monotonicSeconds); }

// When the window loads, the generator is seeded from the time of day.
RandomSource generator(const Clock &given, RandomSource random)
{
    if (random)
        return random;
    return seededRandom(float(given ? given() : secondsSinceMidnight()));
}

} // namespace

GameWindow::GameWindow(Clock clock, RandomSource random, QWidget *parent)
    : QMainWindow(parent)
    , m_quiz(roundClock(clock), generator(clock, std::move(random)))
{
    // The map view starts decoding its picture in the background as it is
    // built; built first, it does so before the fonts are loaded.
    m_map = new MapView;
    MapAccessible::attach(m_map);
    m_surface = new TextSurface(this);
    setCentralWidget(m_surface);
    m_map->setParent(m_surface);
    auto *layout = new QGridLayout(m_surface);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_map);
    m_map->setMapRect(DesignMapRect);
    // The first frame shows the white ground; the map is drawn once the
    // first placement has put every marker in place.
    m_map->setGroundOnly(true);
    connect(m_map, &MapView::markerDoubleClicked, this, &GameWindow::judgeDoubleClick);
    m_mover = new MapMover(m_map);
    connect(m_mover, &MapMover::moved, this, &GameWindow::restoreTitle);
    // The wheel, the touchpad, gestures and drags go straight to the mover;
    // the caption comes back when it says the markers are placed.
    auto *pointer = new MapPointerInput(m_map);
    connect(pointer, &MapPointerInput::rectRequested, m_mover, &MapMover::moveTo);
    connect(pointer, &MapPointerInput::dragStepRequested, m_mover, &MapMover::dragTo);
    connect(pointer, &MapPointerInput::dragFinished, m_mover, &MapMover::finishDrag);

    m_announcer = new Announcer(this);
    m_tell = new QTimer(this);
    m_tell->setSingleShot(true);
    connect(m_tell, &QTimer::timeout, this, &GameWindow::tell);
    buildMenus();
    setCaption(productName());
    // Read by screen readers after the window's name.
    setAccessibleDescription(Narration::howToPlay());
    setWindowIcon(QIcon(QStringLiteral(":/app/veltrana.png")));
    // The design's client area, 7110 x 5160 twips, below the menu bar.
    resize(474, 344 + menuBar()->sizeHint().height());

    qApp->installEventFilter(this);
    // Installed after the window's own filter, the settle watch sees every
    // key before the window's dispatch takes it.
    m_settle = new StartupSettle(m_surface);
    connect(m_settle, &StartupSettle::refitRequested, this, &GameWindow::refitWhileSettling);
}

GameWindow::~GameWindow() { qApp->removeEventFilter(this); }

void GameWindow::buildMenus()
{
    QMenuBar *bar = menuBar();
    Keys::useDesktopMenuBarKeys(bar);
    m_start = bar->addAction(QStringLiteral("Start"));
    m_start->setObjectName(QStringLiteral("Start"));
    m_gameMenu = bar->addMenu(Veltrana::gameCaption(Mode::States));
    m_gameMenu->setObjectName(QStringLiteral("Game"));
    for (const Mode mode : AllModes) {
        QAction *command = m_gameMenu->addAction(commandCaption(mode));
        command->setObjectName(QString::fromLatin1(ModeCommandNames.at(size_t(mode))));
        command->setCheckable(true);
        command->setChecked(mode == Mode::States);
        connect(command, &QAction::triggered, this, [this, mode] {
            selectMode(mode);
            announce(Narration::mode(mode));
        });
        m_modes.at(size_t(mode)) = command;
    }
    m_centerMap = bar->addAction(QStringLiteral("Center map"));
    m_centerMap->setObjectName(QStringLiteral("CenterMap"));
    m_fitScreen = bar->addAction(QStringLiteral("Fit screen"));
    m_fitScreen->setObjectName(QStringLiteral("FitScreen"));
    m_credits = bar->addAction(QStringLiteral("Credits"));
    m_credits->setObjectName(QStringLiteral("Credits"));
    m_help = bar->addAction(QStringLiteral("Help"));
    m_help->setObjectName(QStringLiteral("Help"));

    // After any menu command, the focus is told again: for a screen reader
    // the menu bar has it last.
    connect(bar, &QMenuBar::triggered, this, &GameWindow::requestFocusTell);
    connect(m_start, &QAction::triggered, this, &GameWindow::start);
    connect(m_centerMap, &QAction::triggered, this, &GameWindow::centerMap);
    connect(m_fitScreen, &QAction::triggered, this, &GameWindow::fitScreen);
    connect(m_credits, &QAction::triggered, this, &GameWindow::showCredits);
    connect(m_help, &QAction::triggered, this, &GameWindow::showHelp);
}

QAction *GameWindow::action(const QString &name) const
{
    return menuBar()->findChild<QAction *>(name);
}

QString GameWindow::gameCaption() const { return m_gameMenu->title(); }

bool GameWindow::isModeChecked(Mode mode) const { return m_modes.at(size_t(mode))->isChecked(); }

// Start-up --------------------------------------------------------------

void GameWindow::openMaximized()
{
    // The help page shows whole below the menu bar.
    auto *opening = new MaximizedOpening(
        this, WindowPlacement::HelpPageSize + QSize(0, menuBar()->sizeHint().height()));
    connect(opening, &MaximizedOpening::shownOnLateScreen, m_settle,
        &StartupSettle::screenBecameUsable);
    opening->open();
}

void GameWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    m_closing = false;
    m_mover->restart();
    // Without a window manager no activation may ever come, so the first
    // show starts the game as well, once the event loop runs.
    if (!m_started)
        QTimer::singleShot(0, this, &GameWindow::firstActivation);
}

void GameWindow::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !m_started)
        firstActivation();
}

void GameWindow::firstActivation()
{
    if (m_started || m_closing)
        return;
    m_started = true;
    m_settle->begin();
    QPointer<GameWindow> guard(this);
    fitScreen();
    if (!guard)
        return;
    if (m_closing) {
        // Closed during the first fit: a window shown again starts afresh.
        m_started = false;
        return;
    }
    m_map->loadPositions();
    selectMode(Mode::States);
    if (WindowPlacement::isUsable(screen()))
        m_settle->startCounting();
    // The map's tiles, drawn ahead since the first resize, are finished
    // here, so that its first paint only copies them.
    m_map->finishDrawingAhead();
    m_map->setGroundOnly(false);
    Q_EMIT startupFinished();
}

// Start-up's fit follows the window manager's last adjustments.
void GameWindow::refitWhileSettling()
{
    if (m_closing)
        return;
    if (!(m_map->mapRect() == MapMover::fitted(m_surface->size())))
        fitScreen();
}

void GameWindow::closeEvent(QCloseEvent *event)
{
    // Loops that let events run look at this flag and stop touching the
    // window; the application quits once they have unwound.
    m_closing = true;
    m_mover->stop();
    QMainWindow::closeEvent(event);
}

// Caption -----------------------------------------------------------------

void GameWindow::setCaption(const QString &text)
{
    m_caption = text;
    QString shown = text;
    shown.replace(QLatin1Char('\r'), QLatin1Char(' '));
    if (shown == windowTitle())
        return;
    setWindowTitle(shown);
    // Screen readers announce the window's new name: the question asked.
    if (QAccessible::isActive()) {
        QAccessibleEvent named(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&named);
    }
}

void GameWindow::showTitle()
{
    setCaption(m_quiz.titleShowsQuestion() ? m_quiz.currentQuestion() : productName());
}

void GameWindow::restoreTitle()
{
    const QString before = m_caption;
    m_quiz.restoreTitle();
    showTitle();
    // A map command that brings the question back says it again.
    if (m_quiz.titleShowsQuestion() && m_caption != before)
        announce(Narration::question(m_caption));
}

// Keys ------------------------------------------------------------------

bool GameWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || m_closing || !watched->isWidgetType()
        || static_cast<QWidget *>(watched)->window() != this || QApplication::activePopupWidget())
        return QMainWindow::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    // Escape or a lone Alt may leave the menu bar without a command: the
    // focus is told again once it is left.
    if (menuBar()->activeAction()) {
        QTimer::singleShot(0, this, [this] {
            if (!menuBar()->activeAction() && !QApplication::activePopupWidget())
                requestFocusTell();
        });
    }
    // A menu bar worked with the keyboard keeps its own keys until it is left.
    const auto *bar = qobject_cast<QMenuBar *>(QApplication::focusWidget());
    if (bar && bar->activeAction() && Keys::isMenuBarKey(*key))
        return false;
    if (runFocusKey(*key))
        return true;
    const QString text = key->text();
    if (!text.isEmpty()) {
        typeCharacter(text.at(0));
        return true;
    }
    const QChar arrow = Keys::arrowCharacter(*key);
    if (arrow.isNull())
        return false;
    typeCharacter(arrow);
    return true;
}

void GameWindow::typeCharacter(QChar c)
{
    if (c == QLatin1Char(' '))
        nextQuestion();
    else if (const Navigation::Rule rule = Navigation::ruleFor(c))
        m_mover->moveTo(rule(m_map->mapRect()));
}

// Marker focus and menu bar keys -------------------------------------------

bool GameWindow::runFocusKey(const QKeyEvent &key)
{
    const Keys::FocusKey focusKey = Keys::focusKeyFor(key, focusedMarker() != 0);
    switch (focusKey) {
    case Keys::FocusKey::None:
        return false;
    case Keys::FocusKey::Next:
        focusNextMarker(true);
        break;
    case Keys::FocusKey::Previous:
        focusNextMarker(false);
        break;
    case Keys::FocusKey::Left:
    case Keys::FocusKey::Right:
    case Keys::FocusKey::Up:
    case Keys::FocusKey::Down:
        moveMarkerFocus(Keys::focusDirection(focusKey));
        break;
    case Keys::FocusKey::Leave:
        leaveMarkerFocus();
        break;
    case Keys::FocusKey::Answer:
        // An answer takes a fresh press: a held key would judge the marker
        // again at every repeat and count a miss each time.
        if (!key.isAutoRepeat())
            answerFocusedMarker();
        break;
    case Keys::FocusKey::MenuBar:
        enterMenuBar();
        break;
    }
    return true;
}

int GameWindow::focusedMarker() const { return m_map->focusedMarker(); }

void GameWindow::focusNextMarker(bool forward) { focusMarker(m_map->nextFocus(forward)); }

void GameWindow::moveMarkerFocus(MarkerFocus::Direction direction)
{
    focusMarker(m_map->focusToward(direction));
}

void GameWindow::focusMarker(int i)
{
    if (i == 0)
        return;
    m_map->setFocusedMarker(i);
    m_mover->bringIntoView(i);
}

void GameWindow::leaveMarkerFocus()
{
    m_map->setFocusedMarker(0);
    requestFocusTell();
}

// Exactly what a left double-click on the marker does.
void GameWindow::answerFocusedMarker() { judgeDoubleClick(focusedMarker()); }

void GameWindow::enterMenuBar()
{
    QMenuBar *bar = menuBar();
    const QList<QAction *> items = bar->actions();
    if (items.isEmpty())
        return;
    bar->setFocus(Qt::MenuBarFocusReason);
    bar->setActiveAction(items.first());
}

// Map -------------------------------------------------------------------

void GameWindow::showMap()
{
    const bool hidden = !m_map->isPictureVisible();
    m_surface->clear();
    m_map->setAllMarkersVisible(true);
    m_map->setPictureVisible(true);
    m_surface->setBackgroundColour(Colours::white());
    if (hidden)
        MapAccessible::mapShownChanged(m_map, true);
}

void GameWindow::hideMap()
{
    const bool shown = m_map->isPictureVisible();
    m_map->setFocusedMarker(0);
    m_map->setAllMarkersVisible(false);
    m_map->setPictureVisible(false);
    if (shown)
        MapAccessible::mapShownChanged(m_map, false);
}

void GameWindow::fitScreen() { m_mover->fitTo(m_surface->size()); }

void GameWindow::centerMap() { m_mover->centreIn(m_surface->size()); }

// Quiz ------------------------------------------------------------------

void GameWindow::selectMode(Mode mode)
{
    m_quiz.selectMode(mode);
    m_gameMenu->setTitle(Veltrana::gameCaption(mode));
    for (const Mode each : AllModes)
        m_modes.at(size_t(each))->setChecked(each == mode);
    m_map->setAllMarkerLooks([this](int i) { return MarkerLook::answer(m_quiz.modeField(i)); });
    showMap();
    showTitle();
}

void GameWindow::start()
{
    m_quiz.start();
    showMap();
    m_map->setAllMarkerLooks([](int) { return MarkerLook::question(); });
    showTitle();
    announce(Narration::question(m_quiz.currentQuestion()));
}

void GameWindow::nextQuestion()
{
    if (!m_quiz.skip())
        return;
    showTitle();
    announce(Narration::question(m_quiz.currentQuestion()));
}

void GameWindow::judgeDoubleClick(int i)
{
    // The answer a right double-click writes onto the marker.
    const QString question = m_quiz.currentQuestion();
    switch (m_quiz.judge(i)) {
    case Verdict::NoSuchMarker:
        return;
    case Verdict::Miss:
        // The marker's own size is back where it was as soon as judging
        // returns; the growing copy is only drawn.
        m_map->pulse(i);
        m_map->placeMarker(i);
        announce(Narration::miss(question));
        return;
    case Verdict::Hit:
    case Verdict::RoundFinished:
        break;
    }
    m_map->setMarkerLook(i, MarkerLook::answer(question));
    showTitle();
    announce(Narration::hit(MapAccessible::markerName(*m_map, i)));
    if (m_quiz.hasQuestions())
        announce(Narration::question(m_quiz.currentQuestion()));
    else
        showStatistics();
}

void GameWindow::printPage(const QStringList &lines, const QColor &background, const QString &note)
{
    hideMap();
    m_surface->clear();
    m_surface->setBackgroundColour(background);
    for (const QString &line : lines)
        m_surface->printLine(line);
    m_surface->finishPage(note);
    requestFocusTell();
}

void GameWindow::showStatistics()
{
    const QStringList lines = statisticsLines(m_quiz.summary());
    if (lines.isEmpty())
        return;
    printPage(lines, Colours::darkBlue());
}

void GameWindow::showHelp()
{
    printPage(Pages::helpLines(), Pages::helpBackground(), Narration::keys());
}

// Screen readers --------------------------------------------------------

void GameWindow::announce(const QString &sentence)
{
    m_announcer->announce(sentence);
    m_tell->start();
}

void GameWindow::requestFocusTell()
{
    m_focusPending = true;
    m_tell->start();
}

void GameWindow::tell()
{
    if (m_closing)
        return;
    // A map command lets events run while it places the markers; what it
    // has to say waits for its end.
    if (m_mover->isPlacing()) {
        m_tell->start();
        return;
    }
    // A page that has just appeared is read whole: what led to it, such as
    // the round's last answer, comes first.
    if (!m_map->isPictureVisible())
        m_announcer->flush();
    if (std::exchange(m_focusPending, false))
        tellFocus();
    m_announcer->flush();
}

void GameWindow::tellFocus()
{
    if (!m_map->isPictureVisible())
        SurfaceAccessible::focused(m_surface);
    else if (focusedMarker() != 0)
        MapAccessible::markerFocused(m_map, focusedMarker());
    else
        MapAccessible::mapFocused(m_map);
}

void GameWindow::showCredits() { printPage(Pages::creditsLines(), Pages::creditsBackground()); }

} // namespace Veltrana
