// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

#include "app/surfaceaccessible.h"

#include "app/textsurface.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace Veltrana {

namespace {

// Exposes a TextSurface as a read-only Document. The same object also serves as its text
// interface, which it hands out through interface_cast.
class SurfaceInterface : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit SurfaceInterface(TextSurface *surface)
        : QAccessibleWidget(surface, QAccessible::Document)
    {
    }

    TextSurface *surface() const { return static_cast<TextSurface *>(widget()); }
    QString pageText() const { return surface()->printedLines().join(QLatin1Char('\n')); }

    QString text(QAccessible::Text t) const override
    {
        // The name is the first printed line, trimmed. value(0) returns an empty string when
        // nothing is printed, and a blank first line also gives an empty name.
        if (t == QAccessible::Name)
            return surface()->printedLines().value(0).trimmed();
        if (t == QAccessible::Value)
            return pageText();
        // The description is the whole page, followed by the note on a new line when a note is
        // set.
        if (t == QAccessible::Description) {
            const QString note = surface()->pageNote();
            return note.isEmpty() ? pageText() : pageText() + QLatin1Char('\n') + note;
        }
        return QAccessibleWidget::text(t);
    }

    // A page holds the focus while it shows.
    QAccessible::State state() const override
    {
        // The surface is focusable only while a page is printed on it. It counts as focused only
        // when, in addition, its window is the active one.
        QAccessible::State s = QAccessibleWidget::state();
        const bool page = !surface()->printedLines().isEmpty();
        s.focusable = page;
        s.focused = page && surface()->window()->isActiveWindow();
        s.readOnly = true;
        return s;
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // The text, read only, with no selection and the cursor at its start.
    void selection(int, int *start, int *end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override { }
    void removeSelection(int) override { }
    void setSelection(int, int, int) override { }
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override { }
    // Offsets are clamped to the text. With 10 characters, text(4, -1) gives characters 4 to 9,
    // and text(12, 5) bounds start to 5 and returns an empty string.
    QString text(int start, int end) const override
    {
        const QString all = pageText();
        if (end < 0 || end > all.size())
            end = int(all.size());
        start = qBound(0, start, end);
        return all.mid(start, end - start);
    }
    // The text is rebuilt on each call, the same way text(start, end) builds it, so their offsets
    // agree.
    int characterCount() const override { return int(pageText().size()); }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint &) const override { return -1; }
    void scrollToSubstring(int, int) override { }
    QString attributes(int offset, int *start, int *end) const override
    {
        *start = *end = offset;
        return {};
    }
};

// Any object that is not a TextSurface gets null, which leaves it to Qt's other factories.
QAccessibleInterface *surfaceFactory(const QString &, QObject *object)
{
    if (auto *surface = qobject_cast<TextSurface *>(object))
        return new SurfaceInterface(surface);
    return nullptr;
}

} // namespace

void SurfaceAccessible::install()
{
    // A function-local static is initialised only once, so the factory is registered once even
    // though every TextSurface constructor calls install().
    static const bool installed = [] {
        QAccessible::installFactory(surfaceFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

void SurfaceAccessible::focused(TextSurface *surface)
{
    // When no assistive technology is active, no event is built or sent.
    if (!QAccessible::isActive())
        return;
    QAccessibleEvent event(surface, QAccessible::Focus);
    QAccessible::updateAccessibility(&event);
}

void SurfaceAccessible::textChanged(TextSurface *surface)
{
    if (!QAccessible::isActive())
        return;
    // Both events are sent because both values depend on the printed text. The name follows the
    // first line, and the description holds the whole page plus the note.
    QAccessibleEvent name(surface, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&name);
    QAccessibleEvent text(surface, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&text);
}

} // namespace Veltrana
