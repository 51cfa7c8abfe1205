// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

#include "app/keys.h"

#include <QKeyEvent>
#include <QMenuBar>
#include <QProxyStyle>

namespace Veltrana::Keys {

// The arrow keys move the map as the digits do; with Num Lock off the
// keypad's 2, 4, 6 and 8 send them. They type no character of their own.
QChar arrowCharacter(const QKeyEvent &key)
{
    if (key.modifiers() & ~Qt::KeyboardModifiers(Qt::KeypadModifier))
        return {};
    switch (key.key()) {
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

FocusKey focusKeyFor(const QKeyEvent &key, bool markerFocused)
{
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    if (key.key() == Qt::Key_Backtab && (modifiers & ~Qt::ShiftModifier) == Qt::NoModifier)
        return FocusKey::Previous;
    if (modifiers != Qt::NoModifier)
        return FocusKey::None;
    switch (key.key()) {
    case Qt::Key_Tab:
        return FocusKey::Next;
    case Qt::Key_F10:
        return FocusKey::MenuBar;
    default:
        break;
    }
    // Without a focused marker these keys do what they did before.
    if (!markerFocused)
        return FocusKey::None;
    switch (key.key()) {
    case Qt::Key_Left:
        return FocusKey::Left;
    case Qt::Key_Right:
        return FocusKey::Right;
    case Qt::Key_Up:
        return FocusKey::Up;
    case Qt::Key_Down:
        return FocusKey::Down;
    case Qt::Key_Escape:
        return FocusKey::Leave;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return FocusKey::Answer;
    default:
        return FocusKey::None;
    }
}

MarkerFocus::Direction focusDirection(FocusKey key)
{
    switch (key) {
    case FocusKey::Right:
        return MarkerFocus::Direction::Right;
    case FocusKey::Up:
        return MarkerFocus::Direction::Up;
    case FocusKey::Down:
        return MarkerFocus::Direction::Down;
    default:
        return MarkerFocus::Direction::Left;
    }
}

// The keys a menu bar worked with the keyboard answers itself.
bool isMenuBarKey(const QKeyEvent &key)
{
    switch (key.key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Space:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return true;
    default:
        return false;
    }
}

// The desktop's convention for menu bars: Alt pressed and released on its
// own enters the bar with its first item highlighted, and Return there
// chooses. Qt leaves both to the style; the bar asks this one.
namespace {

class MenuBarStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
        QStyleHintReturn *returned) const override
    {
        if (hint == SH_MenuBar_AltKeyNavigation)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }
};

} // namespace

void useDesktopMenuBarKeys(QMenuBar *bar)
{
    auto *style = new MenuBarStyle;
    style->setParent(bar);
    bar->setStyle(style);
}

} // namespace Veltrana::Keys
