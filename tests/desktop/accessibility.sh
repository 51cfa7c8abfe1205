#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Veltrana developers
# SPDX-License-Identifier: MIT
#
# Runs on the X display of session.sh: starts an accessibility bus of its
# own, the game with Qt's accessibility bridge on, and reads and plays the
# game through AT-SPI as a screen reader's user does (accessibility.py).
# Exits 77 (skipped) when a tool is missing, unless VELTRANA_REQUIRE_DESKTOPS=1.
set -euo pipefail
program=$1
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

source "$here/desktoptools.sh"
find_atspi_tools
command -v import >/dev/null || missing import imagemagick

export VELTRANA_PROGRAM=$program VELTRANA_ATSPI_LAUNCHER=$launcher VELTRANA_PYTHON=$python
exec dbus-run-session -- bash -c '
    set -e
    "$VELTRANA_ATSPI_LAUNCHER" --launch-immediately &
    launcher=$!
    trap "kill $launcher 2>/dev/null || true" EXIT
    status=0
    "$VELTRANA_PYTHON" "$0" "$VELTRANA_PROGRAM" || status=$?
    exit $status
' "$here/accessibility.py"
