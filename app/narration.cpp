// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

#include "app/narration.h"

#include "data/statedata.h"

namespace Veltrana::Narration {

QString howToPlay()
{
    return QStringLiteral("F10 opens the menu, where Start begins a round; Tab goes to the "
                          "markers and Return answers.");
}

QString question(const QString &question)
{
    // The question text itself stays for the caption; only its spoken form goes into the sentence.
    return QStringLiteral("Find %1.").arg(spokenName(question));
}

QString miss(const QString &question)
{
    // The trailing space keeps "Not X." apart from the repeated question, which follows in the
    // same sentence.
    return QStringLiteral("Not %1. ").arg(spokenName(question)) + Narration::question(question);
}

// The full stop ends the sentence, so the Announcer's space-joined message still reads as separate
// sentences.
QString hit(const QString &markerName) { return spokenName(markerName) + QLatin1Char('.'); }

QString mode(Mode mode) { return commandCaption(mode) + QLatin1Char('.'); }

QString keys()
{
    // Printed as the note under the help page and read with it.
    return QStringLiteral(
        "Keys: Tab and Shift+Tab go from marker to marker in reading order, the arrow keys to "
        "the nearest marker that way, Return answers the marker, Escape leaves the markers; "
        "space skips a question; plus and minus zoom, and 2, 4, 6 and 8 move the map; F10 "
        "opens the menu.");
}

} // namespace Veltrana::Narration
