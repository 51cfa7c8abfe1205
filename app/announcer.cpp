// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

#include "app/announcer.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace Veltrana {

namespace {

// Accessible interface for an Announcer: it has the Notification role and takes its name from the
// widget's current message.
class AnnouncerInterface : public QAccessibleWidget {
public:
    explicit AnnouncerInterface(Announcer *announcer)
        : QAccessibleWidget(announcer, QAccessible::Notification)
    {
    }

    // Only the Name is served and every other text kind is empty, so a screen reader reads the
    // message as the name alone.
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return static_cast<Announcer *>(widget())->message();
        return {};
    }
};

// Qt asks this factory for each object; any object that is not an Announcer gets null and is left
// to the other factories.
QAccessibleInterface *announcerFactory(const QString &, QObject *object)
{
    if (auto *announcer = qobject_cast<Announcer *>(object))
        return new AnnouncerInterface(announcer);
    return nullptr;
}

} // namespace

Announcer::Announcer(QWidget *parent)
    : QWidget(parent)
{
    // A function-local static installs the factory once per process, however many Announcers are
    // built.
    static const bool installed = [] {
        QAccessible::installFactory(announcerFactory);
        return true;
    }();
    Q_UNUSED(installed);
    setObjectName(QStringLiteral("Announcer"));
    // It stays hidden; flush sends the show event without ever showing the widget.
    hide();
}

// Empty sentences are dropped so they never add a stray blank to the joined message.
void Announcer::announce(const QString &sentence)
{
    if (sentence.isEmpty())
        return;
    m_pending.append(sentence);
}

void Announcer::flush()
{
    if (m_pending.isEmpty())
        return;
    // Pending "Maine." and "Find Ohio." become "Maine. Find Ohio.", which is set even when no
    // assistive technology listens.
    m_message = m_pending.join(QLatin1Char(' '));
    m_pending.clear();
    if (!QAccessible::isActive())
        return;
    // The name change makes clients forget the name they cached; the show
    // is what a screen reader speaks a notification for.
    QAccessibleEvent named(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&named);
    QAccessibleEvent shown(this, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}

} // namespace Veltrana
