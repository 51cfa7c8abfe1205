// SPDX-FileCopyrightText: 2026 The Veltrana developers
// SPDX-License-Identifier: MIT

#include "tests/support/testgame.h"

#include "data/statedata.h"

#include <QSignalSpy>
#include <QTest>

namespace Veltrana::TestSupport {

// Waiting only when hasStarted() is false covers a start-up already finished inside show(), where
// the spy would wait in vain.
TestGame::TestGame()
{
    window.resize(1200, 800);
    QSignalSpy started(&window, &GameWindow::startupFinished);
    window.show();
    if (!window.hasStarted())
        QVERIFY(started.wait(5000));
}

int TestGame::answerMarker() const
{
    for (int i = 1; i <= StateCount; ++i) {
        if (isCorrectAnswer(window.caption(), stateRecord(i)))
            return i;
    }
    // 0 when no state's record matches the current caption.
    return 0;
}

} // namespace Veltrana::TestSupport
