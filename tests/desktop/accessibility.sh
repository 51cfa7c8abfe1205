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

missing() {
    echo "missing $1 (Debian package $2)" >&2
    [ "${VELTRANA_REQUIRE_DESKTOPS:-0}" = 1 ] && exit 1
    exit 77
}
command -v dbus-run-session >/dev/null || missing dbus-run-session dbus
launcher=$(find /usr/lib /usr/libexec -name at-spi-bus-launcher -print -quit 2>/dev/null || true)
[ -n "$launcher" ] || missing at-spi-bus-launcher at-spi2-core
# Debian's own Python, where python3-pyatspi installs the module.
python=/usr/bin/python3
[ -x "$python" ] || python=python3
"$python" -c 'import pyatspi' 2>/dev/null || missing pyatspi python3-pyatspi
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
