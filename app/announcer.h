// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

namespace Veltrana {

// What the game has to say to a screen reader's user whatever has the focus:
// the question, the verdict, the mode. An invisible widget that assistive
// technology sees as a notification named by the last message; each message
// shows it anew, and screen readers speak a notification when it shows.
//
// Sentences given while one command runs are said together by flush(),
// which the window calls once the command's own focus events are out.
class Announcer : public QWidget {
    Q_OBJECT

public:
    explicit Announcer(QWidget *parent = nullptr);

    // The message said last, as assistive technology reads it.
    QString message() const { return m_message; }
    // Adds a sentence to what is said next.
    void announce(const QString &sentence);
    bool hasPending() const { return !m_pending.isEmpty(); }
    // Says the sentences given since the last flush as one message. Nothing
    // is sent while no assistive technology listens.
    void flush();

private:
    QStringList m_pending;
    QString m_message;
};

} // namespace Veltrana
