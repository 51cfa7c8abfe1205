// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

#include "quiz/mode.h"

namespace Veltrana {

// Gives each quiz mode its Game menu caption; States is returned after the switch, so any value
// outside the listed cases also reads "States".
QString commandCaption(Mode mode)
{
    switch (mode) {
    case Mode::Capitals:
        return QStringLiteral("Capitals");
    case Mode::BiggestCity:
        return QStringLiteral("Biggest City");
    case Mode::States:
        break;
    }
    return QStringLiteral("States");
}

QString gameCaption(Mode mode) { return QStringLiteral("Game : ") + commandCaption(mode); }

} // namespace Veltrana
