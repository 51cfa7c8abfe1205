// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

// Plays the real window with a seeded stream of random events: typed
// characters of every kind, arrow keys, menu commands, double-clicks on
// markers and on the bare map, the focus keys (Tab, the arrows with a marker
// focused, Escape, Enter, F10), wheel turns and drags, resizes, minimising and
// restoring, closing and reopening, commands posted so that they run inside a
// running re-placement of the markers, and bursts of thousands of queued
// keys and wheel turns. After every event the round, the caption, the menus and the map
// are checked against the rules that must always hold.
//
// Options (before the usual QTest ones, or as environment variables):
//   --seed=N    VELTRANA_RANDOMPLAY_SEED    the game to play
//   --events=N  VELTRANA_RANDOMPLAY_EVENTS  how many events (default 20000)
// A failing run prints its seed and event number; replaying with the same
// seed and that many events stops at the same place.

#include "app/gamewindow.h"
#include "app/textsurface.h"
#include "data/statedata.h"
#include "map/model/navigation.h"
#include "map/view/mapmover.h"
#include "map/view/mapview.h"
#include "tests/support/testsupport.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTest>
#include <QWheelEvent>
#include <QWindow>

#include <cmath>
#include <functional>
#include <limits>
#include <random>

using namespace Veltrana;

namespace {

quint64 g_seed = 20240613;
qint64 g_events = 20000;

// The driver's own generator. Plain modulo keeps a game the same on every
// standard library, which distributions do not promise.
class Dice {
public:
    explicit Dice(quint64 seed)
        : m_engine(seed)
    {
    }
    quint64 next() { return m_engine(); }
    int below(int n) { return int(m_engine() % quint64(n)); }
    int between(int low, int high) { return low + below(high - low + 1); }
    double unit() { return double(m_engine() >> 11) * 0x1.0p-53; }
    bool chance(double p) { return unit() < p; }

private:
    std::mt19937_64 m_engine;
};

struct Key {
    int code;
    Qt::KeyboardModifiers modifiers;
    QString text;
};

// Every printable ASCII character, the control keys, the keypad, keys that
// type nothing, Latin-1 and other scripts, and texts an input method sends.
QVector<Key> allKeys()
{
    QVector<Key> keys;
    for (char16_t c = 32; c <= 126; ++c) {
        const char16_t upper = c >= 'a' && c <= 'z' ? char16_t(c - 32) : c;
        keys.append({int(upper), Qt::NoModifier, QString(QChar(c))});
    }
    for (const char *c :
        {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "+", "-", "*", "/", "."})
        keys.append(
            {int(QChar::fromLatin1(c[0]).unicode()), Qt::KeypadModifier, QString::fromLatin1(c)});
    keys += {
        {Qt::Key_Return, Qt::NoModifier, "\r"},
        {Qt::Key_Enter, Qt::KeypadModifier, "\r"},
        {Qt::Key_Escape, Qt::NoModifier, "\x1b"},
        {Qt::Key_Tab, Qt::NoModifier, "\t"},
        {Qt::Key_Backtab, Qt::ShiftModifier, QString()},
        {Qt::Key_Backspace, Qt::NoModifier, "\b"},
        {Qt::Key_Delete, Qt::NoModifier, "\x7f"},
        {Qt::Key_Left, Qt::NoModifier, QString()},
        {Qt::Key_Right, Qt::NoModifier, QString()},
        {Qt::Key_Up, Qt::KeypadModifier, QString()},
        {Qt::Key_Down, Qt::NoModifier, QString()},
        {Qt::Key_Left, Qt::ControlModifier, QString()},
        {Qt::Key_Down, Qt::ShiftModifier, QString()},
        {Qt::Key_PageUp, Qt::NoModifier, QString()},
        {Qt::Key_F1, Qt::NoModifier, QString()},
        {Qt::Key_F10, Qt::NoModifier, QString()},
        {Qt::Key_Tab, Qt::ControlModifier, "\t"},
        {Qt::Key_Shift, Qt::ShiftModifier, QString()},
        {Qt::Key_A, Qt::ControlModifier, "\x01"},
        {Qt::Key_2, Qt::AltModifier, "2"},
        {Qt::Key_Eacute, Qt::NoModifier, QString::fromUtf8("é")},
        {Qt::Key_ssharp, Qt::NoModifier, QString::fromUtf8("ß")},
        {Qt::Key_Udiaeresis, Qt::NoModifier, QString::fromUtf8("ü")},
        {Qt::Key_Ntilde, Qt::ShiftModifier, QString::fromUtf8("Ñ")},
        {Qt::Key_degree, Qt::NoModifier, QString::fromUtf8("°")},
        {Qt::Key_nobreakspace, Qt::NoModifier, QString::fromUtf8("\u00a0")},
        {Qt::Key_unknown, Qt::NoModifier, QString::fromUtf8("中")},
        {Qt::Key_unknown, Qt::NoModifier, QString::fromUtf8("Ж")},
        {Qt::Key_unknown, Qt::NoModifier, QString::fromUtf8("α")},
        {Qt::Key_unknown, Qt::NoModifier, QString::fromUtf8("😀")},
        {Qt::Key_unknown, Qt::NoModifier, QString::fromUtf8("\u2212")}, // minus sign
        {Qt::Key_unknown, Qt::NoModifier, QString::fromUtf8("＋")}, // full-width plus
        {Qt::Key_unknown, Qt::NoModifier, QString::fromUtf8("２")}, // full-width two
        {Qt::Key_unknown, Qt::NoModifier, "+2"}, // two characters at once
        {Qt::Key_unknown, Qt::NoModifier, "8+"},
    };
    return keys;
}

// The keys the game acts on, drawn more often than the rest.
QVector<Key> gameKeys()
{
    QVector<Key> keys;
    for (const char *c : {" ", "+", "-", "2", "4", "6", "8"})
        keys.append(
            {int(QChar::fromLatin1(c[0]).unicode()), Qt::NoModifier, QString::fromLatin1(c)});
    for (const char *c : {"+", "-", "2", "4", "6", "8"})
        keys.append(
            {int(QChar::fromLatin1(c[0]).unicode()), Qt::KeypadModifier, QString::fromLatin1(c)});
    return keys;
}

// The keys of the marker focus, drawn often enough that a marker is focused
// for long stretches of play.
QVector<Key> focusKeys()
{
    return {
        {Qt::Key_Tab, Qt::NoModifier, "\t"},
        {Qt::Key_Tab, Qt::NoModifier, "\t"},
        {Qt::Key_Backtab, Qt::ShiftModifier, QString()},
        {Qt::Key_Left, Qt::NoModifier, QString()},
        {Qt::Key_Right, Qt::NoModifier, QString()},
        {Qt::Key_Up, Qt::NoModifier, QString()},
        {Qt::Key_Down, Qt::KeypadModifier, QString()},
        {Qt::Key_Return, Qt::NoModifier, "\r"},
        {Qt::Key_Enter, Qt::KeypadModifier, "\r"},
        {Qt::Key_Escape, Qt::NoModifier, "\x1b"},
    };
}

// Whether the menu bar is being worked with the keyboard.
bool menuBarInUse()
{
    const auto *bar = qobject_cast<QMenuBar *>(QApplication::focusWidget());
    return bar && bar->activeAction();
}

// The character a key acts as: the one it types, or for an arrow key with
// no modifier but the keypad's, the digit with the same arrow on the keypad
// (unless the menu bar is worked with the keyboard).
QChar actingCharacter(const Key &key)
{
    if (!key.text.isEmpty())
        return key.text.at(0);
    if (key.modifiers & ~Qt::KeyboardModifiers(Qt::KeypadModifier) || menuBarInUse())
        return {};
    switch (key.code) {
    case Qt::Key_Left:
        return QLatin1Char('4');
    case Qt::Key_Right:
        return QLatin1Char('6');
    case Qt::Key_Up:
        return QLatin1Char('8');
    case Qt::Key_Down:
        return QLatin1Char('2');
    default:
        return {};
    }
}

bool isNavigation(const Key &key) { return bool(Navigation::ruleFor(actingCharacter(key))); }

// What a key does to the marker focus: Tab and Shift+Tab always move it, F10
// enters the menu bar; with a marker focused the arrows move the focus,
// Escape takes it away and Return or the keypad's Enter answer.
enum class FocusRole { None, Move, Leave, Answer, MenuBar };

FocusRole focusRole(const Key &key, bool focused)
{
    const Qt::KeyboardModifiers modifiers =
        key.modifiers & ~Qt::KeyboardModifiers(Qt::KeypadModifier);
    if (key.code == Qt::Key_Backtab && !(modifiers & ~Qt::KeyboardModifiers(Qt::ShiftModifier)))
        return FocusRole::Move;
    if (modifiers != Qt::NoModifier)
        return FocusRole::None;
    if (key.code == Qt::Key_Tab)
        return FocusRole::Move;
    if (key.code == Qt::Key_F10)
        return FocusRole::MenuBar;
    if (!focused)
        return FocusRole::None;
    switch (key.code) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        return FocusRole::Move;
    case Qt::Key_Escape:
        return FocusRole::Leave;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return FocusRole::Answer;
    default:
        return FocusRole::None;
    }
}

// Whether view shows the whole of box, or its top-left part where the box
// is larger than the view, to a pixel.
bool showsWhole(const QRectF &view, const QRectF &box)
{
    const auto axis = [](double low, double high, double start, double end) {
        if (high - low > end - start)
            return std::abs(low - start) < 1;
        return low > start - 1 && high < end + 1;
    };
    return axis(box.left(), box.right(), view.left(), view.right())
        && axis(box.top(), box.bottom(), view.top(), view.bottom());
}

QString describe(const Key &key)
{
    QString shown;
    for (const QChar c : key.text)
        shown += c.unicode() < 32 || c.unicode() == 127
            ? QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'))
            : QString(c);
    QString text = QStringLiteral("key 0x%1 \"%2\"").arg(key.code, 0, 16).arg(shown);
    if (key.modifiers & Qt::KeypadModifier)
        text += QStringLiteral(" (keypad)");
    return text;
}

// The step between a single-precision value and the next one away from zero.
float ulp(float value)
{
    const float magnitude = std::abs(value);
    return std::nextafter(magnitude, std::numeric_limits<float>::infinity()) - magnitude;
}

QString gameCaptionOf(Mode mode)
{
    switch (mode) {
    case Mode::Capitals:
        return QStringLiteral("Game : Capitals");
    case Mode::BiggestCity:
        return QStringLiteral("Game : Biggest City");
    case Mode::States:
        break;
    }
    return QStringLiteral("Game : States");
}

// What a synchronous event may change, taken before it and compared after.
struct Snapshot {
    QStringList questions;
    int currentIndex;
    int hits;
    int misses;
    QString caption;
    MapRect rect;
    bool mapShown;
    int focused; // the marker with the focus ring
    bool menuBar; // worked with the keyboard
};

class RandomPlay {
public:
    RandomPlay(quint64 seed, qint64 events)
        : m_seed(seed)
        , m_events(events)
        , m_dice(seed)
        , m_gameDice(seed ^ 0x9e3779b97f4a7c15ULL)
        , m_keys(allKeys())
        , m_gameKeys(gameKeys())
    {
    }
    ~RandomPlay() { delete m_window.data(); }

    // Plays every event; returns the first broken rule, or an empty text.
    QString play();

    qint64 nestedCommands = 0;
    int deepestNesting = 0;
    int roundsFinished = 0;
    int windowsOpened = 0;
    int hits = 0;
    int misses = 0;

private:
    enum Kind {
        TypeKey,
        ClickAnswer,
        ClickMarker,
        ClickBareMap,
        Command,
        Resize,
        WindowState,
        MenuPopup,
        Nested,
        Wheel,
        Drag,
        Burst,
        CloseAndReopen
    };

    void openWindow();
    void closeWindow();
    void finishClosing();
    void playOne(Kind kind);
    Kind drawKind();

    // Input, as the player gives it.
    Key drawKey();
    void typeKey(const Key &key, bool checkEffect);
    void checkFocusEffect(const Snapshot &before, const Key &key);
    void doubleClickAt(const QPointF &pos, bool checkEffect);
    void doubleClickAnswer(bool checkEffect);
    void doubleClickMarker(bool checkEffect);
    void doubleClickBareMap(bool checkEffect);
    void runCommand(const QString &name);
    void resizeWindow();
    void changeWindowState();
    void useMenuPopup();
    void startReplacement();
    void turnWheel();
    void dragMap();
    void sendBurst();
    void postCommands(int count, int hops);
    void runPostedCommand();
    void postAfter(int hops, std::function<void()> command);
    void drain();

    QWidget *keyTarget();
    bool windowUsable() const { return m_window && !m_window->isClosing(); }

    // The rules that hold after every event.
    void check(bool settled);
    void checkEffect(const Snapshot &before, const Key &key);
    // tolerance in twips: a drag adds its steps one by one in single precision.
    void checkMapOnly(
        const Snapshot &before, const MapRect &expected, const QString &what, float tolerance = 0);
    Snapshot snapshot() const;
    QVector<Marker> markers() const;
    QString counts(const Snapshot &before) const;
    void fail(const QString &rule);
    void note(const QString &what);

    quint64 m_seed;
    qint64 m_events;
    Dice m_dice;
    Dice m_gameDice;
    QVector<Key> m_keys;
    QVector<Key> m_gameKeys;
    QPointer<GameWindow> m_window;
    QVector<Marker> m_markersAtClosing;
    bool m_startupDone = false;
    double m_now = 30000.0;
    int m_pending = 0;
    int m_replacing = 0; // re-placements this driver has started and not seen end
    bool m_repeat = false; // the key just typed was sent as a held key's repeat
    qint64 m_event = 0;
    QString m_kind;
    QStringList m_recent;
    QString m_failure;
};

RandomPlay::Kind RandomPlay::drawKind()
{
    // Weights in thousandths. Navigation keys (each a full re-placement of
    // the fifty markers) make most of the running time, so they are a
    // minority; answers are frequent enough for rounds to reach their end.
    const int roll = m_dice.below(1000);
    if (roll < 260)
        return TypeKey;
    if (roll < 590)
        return ClickAnswer;
    if (roll < 680)
        return ClickMarker;
    if (roll < 720)
        return ClickBareMap;
    if (roll < 800)
        return Command;
    if (roll < 835)
        return Resize;
    if (roll < 852)
        return WindowState;
    if (roll < 865)
        return MenuPopup;
    if (roll < 925)
        return Nested;
    if (roll < 960)
        return Wheel;
    if (roll < 993)
        return Drag;
    if (roll < 999)
        return Burst;
    return CloseAndReopen;
}

QString RandomPlay::play()
{
    QElapsedTimer clock;
    clock.start();
    openWindow();
    for (m_event = 1; m_event <= m_events; ++m_event) {
        m_now = std::fmod(m_now + m_dice.unit() * 20.0, 86400.0); // crosses midnight now and then
        const Kind kind = drawKind();
        playOne(kind);
        drain();
        if (m_window && m_window->isClosing() && m_failure.isEmpty())
            finishClosing();
        if (!m_window && m_failure.isEmpty())
            openWindow();
        check(true);
        if (!m_failure.isEmpty())
            break;
        if (m_events >= 200000 && m_event % 100000 == 0)
            qInfo("%lld events in %.0f s", m_event, clock.elapsed() / 1000.0);
    }
    if (m_failure.isEmpty())
        return QString();
    return QStringLiteral(
        "seed %1, event %2 (%3): %4\nlast events:\n  %5\nreplay with --seed=%1 --events=%2")
        .arg(m_seed)
        .arg(m_event)
        .arg(m_kind, m_failure, m_recent.join(QStringLiteral("\n  ")));
}

void RandomPlay::note(const QString &what)
{
    m_kind = what;
    m_recent.append(QStringLiteral("%1: %2").arg(m_event).arg(what));
    if (m_recent.size() > 12)
        m_recent.removeFirst();
}

void RandomPlay::fail(const QString &rule)
{
    if (m_failure.isEmpty())
        m_failure = rule;
}

void RandomPlay::openWindow()
{
    // A fresh window each time; some delete themselves on closing.
    for (int attempt = 0; attempt < 20 && !m_window; ++attempt) {
        ++windowsOpened;
        m_pending = 0;
        m_startupDone = false;
        auto *window = new GameWindow(
            Clock([this] { return m_now; }), RandomSource([this] { return m_gameDice.unit(); }));
        m_window = window;
        if (m_dice.chance(0.5))
            window->setAttribute(Qt::WA_DeleteOnClose);
        QObject::connect(
            window, &GameWindow::startupFinished, window, [this] { m_startupDone = true; });
        window->resize(m_dice.between(300, 1400), m_dice.between(250, 1000));
        note(QStringLiteral("open window %1").arg(windowsOpened));
        window->show();
        // Commands given while start-up fits the map run inside its first
        // re-placement; one window in four is closed there.
        postCommands(m_dice.below(4), 60);
        if (m_dice.chance(0.25))
            postAfter(m_dice.below(50), [this] { closeWindow(); });
        ++m_replacing;
        for (int pass = 0; pass < 100000 && m_window && !m_startupDone && !m_window->isClosing();
             ++pass)
            QCoreApplication::processEvents();
        --m_replacing;
        drain();
        if (m_window && m_window->isClosing())
            finishClosing();
        else if (m_window && !m_startupDone)
            fail(QStringLiteral("start-up never finished"));
        if (!m_failure.isEmpty())
            return;
    }
}

void RandomPlay::closeWindow()
{
    if (!windowUsable())
        return;
    // Sometimes as the close control does it, through the window system.
    const bool viaSystem = m_window->windowHandle() && m_dice.chance(0.5);
    note(viaSystem ? QStringLiteral("close control") : QStringLiteral("close()"));
    if (viaSystem)
        m_window->windowHandle()->close();
    else
        m_window->close();
    if (m_window && (m_window->isVisible() || !m_window->isClosing()))
        fail(QStringLiteral("the window is still open after closing"));
    m_markersAtClosing = markers();
}

QVector<Marker> RandomPlay::markers() const
{
    QVector<Marker> all;
    for (int i = 1; m_window && i <= StateCount; ++i)
        all.append(m_window->mapView()->marker(i));
    return all;
}

void RandomPlay::finishClosing()
{
    // Commands that were running when the window closed stop there and
    // leave its markers alone.
    const QVector<Marker> now = markers();
    for (int i = 0; i < now.size() && i < m_markersAtClosing.size(); ++i) {
        const Marker &a = now.at(i);
        const Marker &b = m_markersAtClosing.at(i);
        if (a.left != b.left || a.top != b.top || a.caption != b.caption || a.visible != b.visible)
            fail(QStringLiteral("marker %1 changed after the window closed").arg(i + 1));
    }
    // Only once every command running in the closed window has unwound.
    if (m_window && !m_window->testAttribute(Qt::WA_DeleteOnClose))
        delete m_window.data();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (m_window)
        fail(QStringLiteral("a window that deletes itself on closing is still alive"));
    m_window = nullptr;
    m_pending = 0;
    m_markersAtClosing.clear();
}

void RandomPlay::playOne(Kind kind)
{
    switch (kind) {
    case TypeKey:
        typeKey(drawKey(), true);
        break;
    case ClickAnswer:
        doubleClickAnswer(true);
        break;
    case ClickMarker:
        doubleClickMarker(true);
        break;
    case ClickBareMap:
        doubleClickBareMap(true);
        break;
    case Command: {
        static const char *const names[] = {
            "Start", "States", "Capitals", "Biggest", "CenterMap", "FitScreen", "Credits", "Help"};
        // Start abandons the round, so it comes less often than the rest.
        const int pick = m_dice.below(20);
        runCommand(QString::fromLatin1(pick < 2 ? names[0] : names[1 + pick % 7]));
        break;
    }
    case Resize:
        resizeWindow();
        break;
    case WindowState:
        changeWindowState();
        break;
    case MenuPopup:
        useMenuPopup();
        break;
    case Nested: {
        const int count = m_dice.between(1, 4);
        note(QStringLiteral("post %1 commands, then re-place").arg(count));
        postCommands(count, 120);
        startReplacement();
        break;
    }
    case Wheel:
        turnWheel();
        break;
    case Drag:
        dragMap();
        break;
    case Burst:
        sendBurst();
        break;
    case CloseAndReopen:
        note(QStringLiteral("post a close, then re-place"));
        postAfter(m_dice.below(60), [this] { closeWindow(); });
        if (m_dice.chance(0.5))
            postCommands(m_dice.between(1, 3), 60);
        startReplacement();
        drain();
        closeWindow();
        break;
    }
}

Key RandomPlay::drawKey()
{
    static const QVector<Key> focusing = focusKeys();
    if (m_dice.chance(0.15))
        return focusing.at(m_dice.below(int(focusing.size())));
    return m_dice.chance(0.3) ? m_gameKeys.at(m_dice.below(int(m_gameKeys.size())))
                              : m_keys.at(m_dice.below(int(m_keys.size())));
}

QWidget *RandomPlay::keyTarget()
{
    // Keys reach the game whichever part of the window has the focus.
    switch (m_dice.below(4)) {
    case 0:
        return m_window;
    case 1:
        return m_window->surface();
    case 2:
        return m_window->menuBar();
    default:
        return m_window->mapView();
    }
}

void RandomPlay::typeKey(const Key &key, bool checkIt)
{
    if (!windowUsable())
        return;
    QPointer<QWidget> target = keyTarget();
    const int way = m_dice.below(10);
    const bool repeat = m_dice.chance(0.2); // a key held down
    note(QStringLiteral("%1 to %2%3")
             .arg(describe(key), target->metaObject()->className(),
                 way == 9 ? QStringLiteral(", posted") : QString()));
    if (way == 9) {
        QCoreApplication::postEvent(
            target, new QKeyEvent(QEvent::KeyPress, key.code, key.modifiers, key.text, repeat));
        return;
    }
    const Snapshot before = snapshot();
    const bool navigation = isNavigation(key);
    m_repeat = false;
    m_replacing += navigation;
    // QTest spells out letters, digits and a few signs only.
    if (way == 8 && key.text.size() == 1 && key.modifiers == Qt::NoModifier
        && (key.text.at(0).isLetterOrNumber() || QStringLiteral(" +-*/.,").contains(key.text))
        && key.text.at(0).unicode() < 128) {
        QTest::keyClick(target.data(), key.text.at(0).toLatin1());
    } else {
        m_repeat = repeat;
        QKeyEvent press(QEvent::KeyPress, key.code, key.modifiers, key.text, repeat);
        QCoreApplication::sendEvent(target, &press);
        if (target && m_dice.chance(0.5)) {
            QKeyEvent release(QEvent::KeyRelease, key.code, key.modifiers, key.text, repeat);
            QCoreApplication::sendEvent(target, &release);
        }
    }
    m_replacing -= navigation;
    if (checkIt && m_pending == 0 && windowUsable())
        checkEffect(before, key);
}

void RandomPlay::doubleClickAt(const QPointF &spot, bool checkIt)
{
    if (!windowUsable())
        return;
    MapView *map = m_window->mapView();
    const Snapshot before = snapshot();
    // Through the window system when the spot is on the screen and in the
    // window, so the click lands on whatever lies there (in whole pixels);
    // straight to the map otherwise.
    const QPoint inWindow = map->mapTo(m_window.data(), spot.toPoint());
    const bool viaSystem = m_window->isVisible() && !m_window->isMinimized() && m_dice.chance(0.3)
        && map->rect().contains(spot.toPoint()) && m_window->rect().contains(inWindow)
        && m_window->windowHandle()->geometry().size() == m_window->size()
        && m_window->screen()->geometry().contains(m_window->mapToGlobal(inWindow));
    const QPointF pos = viaSystem ? QPointF(spot.toPoint()) : spot;
    const int target = map->markerAt(pos);
    if (viaSystem) {
        m_recent.last() += QStringLiteral(", through the window system");
        QTest::mouseDClick(m_window->windowHandle(), Qt::LeftButton, {}, inWindow);
    } else {
        const QPointF global = map->mapToGlobal(pos);
        for (const QEvent::Type type :
            {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonPress,
                QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
            const bool down = type != QEvent::MouseButtonRelease;
            QMouseEvent event(type, pos, global, Qt::LeftButton,
                down ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(map, &event);
        }
    }
    if (!checkIt || !windowUsable())
        return;
    // The oracle: a double-click judges the marker under the pointer against
    // the question in the caption, as a whole field of its record.
    {
        const QuestionRound &round = m_window->round();
        if (target == 0) {
            if (round.hitCount() != before.hits || round.missCount() != before.misses)
                fail(QStringLiteral("a double-click beside every marker was judged"));
            return;
        }
        const bool hit = splitFields(stateRecord(target)).contains(before.caption);
        if (hit) {
            ++hits;
            if (round.hitCount() != before.hits + 1 || round.count() != before.questions.size() - 1
                || round.missCount() != before.misses)
                fail(QStringLiteral("a right answer on marker %1 was not counted once as a hit%2")
                         .arg(target)
                         .arg(counts(before)));
            else if (map->marker(target).caption != before.caption)
                fail(QStringLiteral("an answered marker does not show its answer"));
            if (before.questions.size() == 1) {
                ++roundsFinished;
                const QStringList page = m_window->surface()->printedLines();
                if (m_window->caption() != GameWindow::productName() || map->isPictureVisible()
                    || page.value(1) != QStringLiteral(" GAME STATISTICS : "))
                    fail(QStringLiteral("the last answer does not show the statistics page"));
                // Rounds here often span midnight; their time is never negative.
                else if (!page.value(10).startsWith(QStringLiteral(" Elapsed time : "))
                    || page.value(10).contains(QLatin1Char('-')))
                    fail(QStringLiteral("the round took \"%1\"").arg(page.value(10)));
            }
        } else {
            ++misses;
            const int expected = std::min(before.misses + 1, 32767);
            if (round.missCount() != expected || round.hitCount() != before.hits
                || round.questions() != before.questions || m_window->caption() != before.caption)
                fail(QStringLiteral("a wrong answer on marker %1 was not counted once as a miss%2")
                         .arg(target)
                         .arg(counts(before)));
        }
    }
}

void RandomPlay::doubleClickAnswer(bool checkIt)
{
    if (!windowUsable())
        return;
    MapView *map = m_window->mapView();
    const QString question = m_window->caption();
    QVector<int> answers;
    for (int i = 1; i <= StateCount; ++i) {
        if (splitFields(stateRecord(i)).contains(question))
            answers.append(i);
    }
    if (answers.isEmpty() || !map->isPictureVisible()) {
        doubleClickMarker(checkIt);
        return;
    }
    // A point of the marker's box that no later marker covers.
    const int i = answers.at(m_dice.below(int(answers.size())));
    const QRectF box = map->markerBox(i);
    QPointF pos = box.center();
    for (int tries = 0; tries < 8 && map->markerAt(pos) != i; ++tries)
        pos = QPointF(
            box.left() + m_dice.unit() * box.width(), box.top() + m_dice.unit() * box.height());
    note(QStringLiteral("double-click the answer on marker %1").arg(i));
    doubleClickAt(pos, checkIt);
}

void RandomPlay::doubleClickMarker(bool checkIt)
{
    if (!windowUsable())
        return;
    const int i = m_dice.between(1, StateCount);
    const QRectF box = m_window->mapView()->markerBox(i);
    note(QStringLiteral("double-click marker %1").arg(i));
    doubleClickAt(
        QPointF(box.left() + m_dice.unit() * box.width(), box.top() + m_dice.unit() * box.height()),
        checkIt);
}

void RandomPlay::doubleClickBareMap(bool checkIt)
{
    if (!windowUsable())
        return;
    MapView *map = m_window->mapView();
    QPointF pos;
    for (int tries = 0; tries < 10; ++tries) {
        pos = QPointF(
            m_dice.unit() * (map->width() + 40) - 20, m_dice.unit() * (map->height() + 40) - 20);
        if (map->markerAt(pos) == 0)
            break;
    }
    note(QStringLiteral("double-click at %1,%2").arg(pos.x()).arg(pos.y()));
    doubleClickAt(pos, checkIt);
}

void RandomPlay::runCommand(const QString &name)
{
    if (!windowUsable())
        return;
    note(QStringLiteral("menu command %1").arg(name));
    const bool replaces = name == QLatin1String("CenterMap") || name == QLatin1String("FitScreen");
    m_replacing += replaces;
    m_window->action(name)->trigger();
    m_replacing -= replaces;
}

void RandomPlay::resizeWindow()
{
    if (!windowUsable())
        return;
    const int roll = m_dice.below(10);
    const QSize size = roll == 0 ? QSize(1, 1)
        : roll == 1              ? QSize(2600, 1900)
                                 : QSize(m_dice.between(120, 1600), m_dice.between(100, 1200));
    note(QStringLiteral("resize to %1x%2").arg(size.width()).arg(size.height()));
    m_window->resize(size);
}

void RandomPlay::changeWindowState()
{
    if (!windowUsable())
        return;
    switch (m_dice.below(3)) {
    case 0:
        note(QStringLiteral("minimise"));
        m_window->showMinimized();
        break;
    case 1:
        note(QStringLiteral("maximise"));
        m_window->showMaximized();
        break;
    default:
        note(QStringLiteral("restore"));
        m_window->showNormal();
        break;
    }
}

void RandomPlay::useMenuPopup()
{
    if (!windowUsable())
        return;
    // The Game menu opened and worked from the keyboard; keys typed while it
    // is open belong to the menu, not to the map.
    QMenu *menu = m_window->findChild<QMenu *>(QStringLiteral("Game"));
    note(QStringLiteral("open the Game menu"));
    menu->popup(m_window->mapToGlobal(QPoint(40, 10)));
    const int steps = m_dice.between(1, 4);
    for (int s = 0; s < steps && menu->isVisible() && windowUsable(); ++s) {
        const int roll = m_dice.below(6);
        if (roll < 3)
            QTest::keyClick(menu, Qt::Key_Down);
        else if (roll == 3)
            QTest::keyClick(menu, Qt::Key_Return);
        else if (roll == 4)
            QTest::keyClick(menu, Qt::Key_Escape);
        else
            typeKey(drawKey(), false);
    }
    if (menu->isVisible())
        menu->hide();
}

void RandomPlay::startReplacement()
{
    if (!windowUsable())
        return;
    switch (m_dice.below(3)) {
    case 0:
        runCommand(m_dice.chance(0.5) ? QStringLiteral("FitScreen") : QStringLiteral("CenterMap"));
        break;
    default:
        typeKey(m_gameKeys.at(m_dice.between(1, int(m_gameKeys.size()) - 1)), false);
        break;
    }
}

void RandomPlay::postCommands(int count, int hops)
{
    for (int c = 0; c < count; ++c)
        postAfter(m_dice.below(hops), [this] { runPostedCommand(); });
}

void RandomPlay::postAfter(int hops, std::function<void()> command)
{
    if (!m_window)
        return;
    // Each pass of the event loop moves the command one hop; a re-placement
    // makes a pass before each marker, so the hop count picks the marker.
    ++m_pending;
    QMetaObject::invokeMethod(
        m_window.data(),
        [this, hops, command = std::move(command)]() mutable {
            --m_pending;
            if (hops > 0)
                postAfter(hops - 1, std::move(command));
            else
                command();
        },
        Qt::QueuedConnection);
}

void RandomPlay::runPostedCommand()
{
    if (!windowUsable())
        return;
    nestedCommands += m_replacing > 0;
    deepestNesting = std::max(deepestNesting, m_replacing);
    switch (m_dice.below(10)) {
    case 0:
    case 1:
    case 2:
        typeKey(
            m_dice.chance(0.5) ? m_gameKeys.at(m_dice.below(int(m_gameKeys.size()))) : drawKey(),
            false);
        break;
    case 3: {
        static const char *const names[] = {
            "Start", "States", "Capitals", "Biggest", "CenterMap", "FitScreen", "Credits", "Help"};
        runCommand(QString::fromLatin1(names[m_dice.below(8)]));
        break;
    }
    case 4:
    case 5:
        doubleClickAnswer(false);
        break;
    case 6:
        doubleClickMarker(false);
        break;
    case 7:
        resizeWindow();
        break;
    case 8:
        changeWindowState();
        break;
    default:
        // A command that posts more, deeper in.
        postCommands(m_dice.between(1, 2), 50);
        startReplacement();
        break;
    }
    check(false);
}

void RandomPlay::turnWheel()
{
    if (!windowUsable())
        return;
    MapView *map = m_window->mapView();
    const Snapshot before = snapshot();
    const QPointF pos(m_dice.unit() * map->width(), m_dice.unit() * map->height());
    // Notches, or the finer steps of a touchpad; now and then sideways.
    const int angle = (m_dice.chance(0.7) ? 120 * m_dice.between(1, 3) : m_dice.between(1, 119))
        * (m_dice.chance(0.5) ? 1 : -1);
    const int how = m_dice.below(6);
    const bool ctrl = how == 1;
    const bool shift = how == 2;
    const bool sideways = how == 3;
    note(QStringLiteral("wheel %1 at %2,%3%4")
             .arg(angle)
             .arg(pos.x())
             .arg(pos.y())
             .arg(ctrl          ? QStringLiteral(" with Ctrl")
                     : shift    ? QStringLiteral(" with Shift")
                     : sideways ? QStringLiteral(", sideways")
                                : QString()));
    ++m_replacing;
    TestSupport::turnWheel(map, pos, sideways ? QPoint(angle, 0) : QPoint(0, angle),
        ctrl        ? Qt::ControlModifier
            : shift ? Qt::ShiftModifier
                    : Qt::NoModifier);
    --m_replacing;
    if (m_pending != 0 || !windowUsable())
        return;
    const MapRect expected = shift || sideways
        ? PointerNavigation::moveSideways(before.rect, angle)
        : PointerNavigation::zoomAround(before.rect, PointerNavigation::wheelZoomFactor(angle),
            pos.x() * double(TwipsPerPixel), pos.y() * double(TwipsPerPixel));
    checkMapOnly(before, expected, QStringLiteral("a wheel turn"));
}

void RandomPlay::dragMap()
{
    if (!windowUsable())
        return;
    MapView *map = m_window->mapView();
    const Snapshot before = snapshot();
    const QPointF from(m_dice.unit() * map->width(), m_dice.unit() * map->height());
    // Always past the start-drag distance, so that the map must follow.
    const QPointF by(m_dice.between(-300, 300), m_dice.between(-300, 300));
    const QPointF to = from + by
        + QPointF(
            by.x() < 0 ? -QApplication::startDragDistance() : QApplication::startDragDistance(), 0);
    const int moves = m_dice.between(1, 8);
    const bool closeMidway = m_dice.chance(0.03);
    note(QStringLiteral("drag from %1,%2 to %3,%4 in %5 moves%6")
             .arg(from.x())
             .arg(from.y())
             .arg(to.x())
             .arg(to.y())
             .arg(moves)
             .arg(closeMidway ? QStringLiteral(", closing the window before the release")
                              : QString()));
    TestSupport::drag(map, from, to, moves, false);
    if (closeMidway) {
        closeWindow();
        if (!m_window)
            return;
    }
    TestSupport::sendMouse(map, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    if (closeMidway || m_pending != 0 || !windowUsable())
        return;
    if (map->cursor().shape() != Qt::ArrowCursor)
        fail(QStringLiteral("the pointer keeps the closed hand after the drag"));
    checkMapOnly(before,
        PointerNavigation::moveByPixels(before.rect, to.x() - from.x(), to.y() - from.y()),
        QStringLiteral("a drag"),
        0.5f + float(moves) * std::max(ulp(before.rect.left), ulp(before.rect.top)));
}

// Thousands of keys and wheel turns queued at once, as from a key held while
// the window was frozen: each runs inside the first one's re-placement, and
// the map ends where all of them, one after another, take it.
void RandomPlay::sendBurst()
{
    if (!windowUsable())
        return;
    MapView *map = m_window->mapView();
    const Snapshot before = snapshot();
    const int count = m_dice.between(200, 3000);
    note(QStringLiteral("a burst of %1 keys and wheel turns").arg(count));
    MapRect expected = before.rect;
    const QPointF pos(m_dice.unit() * map->width(), m_dice.unit() * map->height());
    for (int k = 0; k < count; ++k) {
        if (m_dice.chance(0.2)) {
            const int angle = m_dice.chance(0.5) ? 120 : -120;
            QCoreApplication::postEvent(map,
                new QWheelEvent(pos, map->mapToGlobal(pos), QPoint(), QPoint(0, angle),
                    Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false));
            expected =
                PointerNavigation::zoomAround(expected, PointerNavigation::wheelZoomFactor(angle),
                    pos.x() * double(TwipsPerPixel), pos.y() * double(TwipsPerPixel));
        } else {
            const Key &key = m_gameKeys.at(m_dice.between(1, int(m_gameKeys.size()) - 1));
            QCoreApplication::postEvent(
                m_dice.chance(0.5) ? static_cast<QWidget *>(map) : m_window.data(),
                new QKeyEvent(QEvent::KeyPress, key.code, key.modifiers, key.text, true));
            expected = Navigation::ruleFor(key.text.at(0))(expected);
        }
    }
    ++m_replacing;
    QCoreApplication::sendPostedEvents();
    --m_replacing;
    if (m_pending != 0 || !windowUsable())
        return;
    checkMapOnly(before, expected, QStringLiteral("a burst"));
    if (m_window->mover()->isPlacing())
        fail(QStringLiteral("a re-placement is still running after the burst"));
}

void RandomPlay::checkMapOnly(
    const Snapshot &before, const MapRect &expected, const QString &what, float tolerance)
{
    const MapRect after = m_window->mapView()->mapRect();
    const auto near = [tolerance](float a, float b) { return std::abs(a - b) <= tolerance; };
    if (!near(after.left, expected.left) || !near(after.top, expected.top)
        || !near(after.width, expected.width) || !near(after.height, expected.height))
        fail(QStringLiteral("%1 left the map at %2,%3 %4x%5 instead of %6,%7 %8x%9")
                 .arg(what)
                 .arg(after.left)
                 .arg(after.top)
                 .arg(after.width)
                 .arg(after.height)
                 .arg(expected.left)
                 .arg(expected.top)
                 .arg(expected.width)
                 .arg(expected.height));
    const QuestionRound &round = m_window->round();
    if (round.questions() != before.questions || round.currentIndex() != before.currentIndex
        || round.hitCount() != before.hits || round.missCount() != before.misses)
        fail(QStringLiteral("%1 changed the round%2").arg(what, counts(before)));
    if (m_window->mapView()->isPictureVisible() != before.mapShown)
        fail(QStringLiteral("%1 showed or hid the map").arg(what));
}

void RandomPlay::drain()
{
    // Posted commands still hopping, key events posted, paints.
    for (int pass = 0; pass < 10000 && m_pending > 0 && m_window; ++pass)
        QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    if (m_window && m_pending > 0)
        fail(QStringLiteral("posted commands never ran"));
    if (!m_window)
        m_pending = 0;
}

Snapshot RandomPlay::snapshot() const
{
    const QuestionRound &round = m_window->round();
    return {round.questions(), round.currentIndex(), round.hitCount(), round.missCount(),
        m_window->caption(), m_window->mapView()->mapRect(),
        m_window->mapView()->isPictureVisible(), m_window->focusedMarker(), menuBarInUse()};
}

QString RandomPlay::counts(const Snapshot &before) const
{
    const QuestionRound &round = m_window->round();
    return QStringLiteral(
        " (questions %1 -> %2, hits %3 -> %4, misses %5 -> %6, caption \"%7\" -> \"%8\")")
        .arg(before.questions.size())
        .arg(round.count())
        .arg(before.hits)
        .arg(round.hitCount())
        .arg(before.misses)
        .arg(round.missCount())
        .arg(before.caption, m_window->caption());
}

void RandomPlay::checkEffect(const Snapshot &before, const Key &key)
{
    // A typed character acts by what it is, never by the key that typed it:
    // "+", "-", "2", "4", "6" and "8" move or zoom the map, the blank asks
    // again, and nothing else changes anything. The arrow keys act as the
    // keypad digits with the same arrows.
    // The menu bar worked with the keyboard answers its own keys.
    if (before.menuBar || QApplication::activePopupWidget())
        return;
    if (focusRole(key, before.focused != 0) != FocusRole::None)
        return checkFocusEffect(before, key);
    const MapRect after = m_window->mapView()->mapRect();
    const QChar c = actingCharacter(key);
    const Navigation::Rule rule = Navigation::ruleFor(c);
    MapRect expected = rule ? rule(before.rect) : before.rect;
    if (QApplication::activePopupWidget())
        expected = before.rect;
    if (!(after == expected))
        fail(QStringLiteral("the map rectangle is not what the typed character asks for"));
    const QuestionRound &round = m_window->round();
    if (round.questions() != before.questions || round.hitCount() != before.hits
        || round.missCount() != before.misses)
        fail(QStringLiteral("a typed character changed the round"));
    if (c != QLatin1Char(' ') && round.currentIndex() != before.currentIndex)
        fail(QStringLiteral("a character other than the blank changed the question"));
    if (!isNavigation(key) && c != QLatin1Char(' ') && m_window->caption() != before.caption)
        fail(QStringLiteral("a character the game ignores changed the caption"));
    if (m_window->mapView()->isPictureVisible() != before.mapShown)
        fail(QStringLiteral("a typed character showed or hid the map"));
}

void RandomPlay::checkFocusEffect(const Snapshot &before, const Key &key)
{
    const MapView *map = m_window->mapView();
    const QuestionRound &round = m_window->round();
    const int focused = m_window->focusedMarker();
    const MapRect after = map->mapRect();
    switch (focusRole(key, before.focused != 0)) {
    case FocusRole::Answer:
        // Judged as a double-click on the focused marker: one shot more. A
        // key held down is judged at its first press only, never its repeats.
        if (m_repeat) {
            if (round.hitCount() + round.missCount() != before.hits + before.misses)
                fail(
                    QStringLiteral("a repeated Enter on marker %1 was judged").arg(before.focused));
            return;
        }
        if (round.hitCount() + round.missCount() != before.hits + before.misses + 1
            && !(round.hitCount() == 50 && before.hits == 49))
            fail(QStringLiteral("Enter on marker %1 was not judged once").arg(before.focused));
        if (round.hitCount() > before.hits && map->marker(before.focused).caption != before.caption)
            fail(QStringLiteral("Enter answered marker %1 with another text").arg(before.focused));
        return;
    case FocusRole::Leave:
        if (focused != 0)
            fail(QStringLiteral("Escape left the focus on marker %1").arg(focused));
        break;
    case FocusRole::MenuBar:
        // Only an active window has a focus to give to its menu bar.
        if (m_window->isActiveWindow() && !menuBarInUse())
            fail(QStringLiteral("F10 did not enter the menu bar"));
        if (focused != before.focused)
            fail(QStringLiteral("F10 moved the marker focus"));
        break;
    case FocusRole::Move:
        if (!before.mapShown && focused != 0)
            fail(QStringLiteral("a marker took the focus on a text page"));
        if (focused != 0 && !map->marker(focused).visible)
            fail(QStringLiteral("hidden marker %1 took the focus").arg(focused));
        if (focused != 0 && focused != before.focused && !map->isOnQuestionLayer(focused)) {
            for (int i = 1; i <= StateCount; ++i)
                if (map->isOnQuestionLayer(i))
                    return fail(QStringLiteral("answered marker %1 took the focus while %2 "
                                               "is open")
                                    .arg(focused)
                                    .arg(i));
        }
        // The map only ever moves to show the focused marker, by a shift.
        if (!(after == before.rect) && m_pending == 0
            && (after.width != before.rect.width || after.height != before.rect.height
                || !showsWhole(map->rect(), map->focusRingBox(focused))))
            fail(QStringLiteral("the map moved other than to show marker %1").arg(focused));
        break;
    case FocusRole::None:
        break;
    }
    if (round.questions() != before.questions || round.hitCount() != before.hits
        || round.missCount() != before.misses || round.currentIndex() != before.currentIndex)
        fail(QStringLiteral("a focus key changed the round"));
    if (after == before.rect && m_window->caption() != before.caption)
        fail(QStringLiteral("a focus key changed the caption"));
}

void RandomPlay::check(bool settled)
{
    if (!m_window || !m_failure.isEmpty())
        return;
    GameWindow &w = *m_window;
    const QuestionRound &round = w.round();
    const int n = round.count();
    if (n < 0 || n > 50)
        return fail(QStringLiteral("the question list holds %1 items").arg(n));
    if (n > 0 && n + round.hitCount() != 50)
        return fail(QStringLiteral("during a round %1 questions and %2 hits do not make 50")
                        .arg(n)
                        .arg(round.hitCount()));
    if (n == 0 && round.hitCount() != 0 && round.hitCount() != 50)
        return fail(
            QStringLiteral("with no round running the hit count is %1").arg(round.hitCount()));
    if (n > 0 && (round.currentIndex() < 0 || round.currentIndex() >= n))
        return fail(QStringLiteral("the current index %1 lies outside a list of %2")
                        .arg(round.currentIndex())
                        .arg(n));
    const QString caption = w.caption();
    if (caption != GameWindow::productName()
        && (n == 0 || caption != round.questions().at(round.currentIndex())))
        return fail(QStringLiteral(
            "the caption \"%1\" is neither the current question nor the product name")
                        .arg(caption));
    if (w.windowTitle() != QString(caption).replace(QLatin1Char('\r'), QLatin1Char(' ')))
        return fail(QStringLiteral("the title bar does not show the caption"));
    if (round.missCount() < 0) // a 16-bit count never passes 32767
        return fail(QStringLiteral("the miss count is %1").arg(round.missCount()));

    int checked = 0;
    for (const Mode mode : AllModes) {
        if (w.isModeChecked(mode)) {
            ++checked;
            if (w.gameCaption() != gameCaptionOf(mode))
                return fail(QStringLiteral("the Game menu reads \"%1\" with mode %2 checked")
                                .arg(w.gameCaption())
                                .arg(int(mode)));
        }
    }
    if (checked != 1)
        return fail(QStringLiteral("%1 modes are checked").arg(checked));

    const MapView *map = w.mapView();
    const MapRect rect = map->mapRect();
    if (!std::isfinite(rect.left) || !std::isfinite(rect.top) || !std::isfinite(rect.width)
        || !std::isfinite(rect.height))
        return fail(QStringLiteral("the map rectangle is not finite"));
    const bool shown = map->isPictureVisible();
    if (shown != w.surface()->printedLines().isEmpty())
        return fail(QStringLiteral("the map and a text page show together, or neither shows"));
    for (int i = 1; i <= StateCount; ++i) {
        const Marker &m = map->marker(i);
        if (!std::isfinite(m.left) || !std::isfinite(m.top))
            return fail(
                QStringLiteral("marker %1 stands at a coordinate that is not finite").arg(i));
        if (m_startupDone && m.visible != shown)
            return fail(QStringLiteral("marker %1 is %2 while the map is %3")
                            .arg(i)
                            .arg(m.visible ? "shown" : "hidden", shown ? "shown" : "hidden"));
    }
    // Once every command has run to its end the markers sit on the map.
    if (settled && m_startupDone && !w.isClosing()) {
        if (const int i = TestSupport::firstMarkerOffItsAnchor(*map))
            return fail(QStringLiteral("marker %1 does not follow the map").arg(i));
    }
}

} // namespace

class RandomPlayTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void randomPlayKeepsEveryRule();
};

namespace {
QtMessageHandler g_testlibHandler = nullptr;

// The offscreen platform says so each time a menu pops up; thousands of
// such lines would bury anything that matters.
void quietHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtWarningMsg && message.startsWith(QLatin1String("This plugin does not support")))
        return;
    g_testlibHandler(type, context, message);
}
} // namespace

void RandomPlayTest::initTestCase() { g_testlibHandler = qInstallMessageHandler(quietHandler); }

void RandomPlayTest::randomPlayKeepsEveryRule()
{
    QElapsedTimer clock;
    clock.start();
    RandomPlay game(g_seed, g_events);
    const QString failure = game.play();
    qInfo("seed %llu: %lld events (%lld commands inside running re-placements, up to %d deep), "
          "%d hits, %d misses, %d rounds finished, %d windows opened, %.1f s, peak %lld MiB",
        g_seed, g_events, game.nestedCommands, game.deepestNesting, game.hits, game.misses,
        game.roundsFinished, game.windowsOpened, clock.elapsed() / 1000.0,
        TestSupport::statusKiB("VmHWM:") / 1024);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    // A game that never gets going tests little.
    QVERIFY(g_events < 5000 || game.roundsFinished > 0);
    QVERIFY(g_events < 5000 || game.nestedCommands > 0);
}

int main(int argc, char *argv[])
{
    bool ok = true;
    if (qEnvironmentVariableIsSet("VELTRANA_RANDOMPLAY_SEED"))
        g_seed = qEnvironmentVariable("VELTRANA_RANDOMPLAY_SEED").toULongLong(&ok);
    if (ok && qEnvironmentVariableIsSet("VELTRANA_RANDOMPLAY_EVENTS"))
        g_events = qEnvironmentVariable("VELTRANA_RANDOMPLAY_EVENTS").toLongLong(&ok);
    // Our own options are taken out before Qt and QTest read the rest.
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg.startsWith("--seed="))
            g_seed = arg.mid(7).toULongLong(&ok);
        else if (arg.startsWith("--events="))
            g_events = arg.mid(9).toLongLong(&ok);
        else
            argv[kept++] = argv[i];
        if (!ok) {
            fprintf(stderr, "unreadable option: %s\n", argv[i]);
            return 2;
        }
    }
    argc = kept;
    argv[argc] = nullptr;
    // QTest stops a test function after five minutes unless told otherwise;
    // long runs get about 20 ms an event, more than a sanitized build needs.
    if (!qEnvironmentVariableIsSet("QTEST_FUNCTION_TIMEOUT"))
        qputenv("QTEST_FUNCTION_TIMEOUT", QByteArray::number(300000 + g_events * 20));

    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    RandomPlayTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_randomplay.moc"
