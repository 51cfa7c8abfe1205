#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Veltrana developers
# SPDX-License-Identifier: MIT
#
# Started on an X server with no window manager (session.sh x11-bare), where
# nothing carries out a maximize request, the game's window covers the whole
# screen by itself.
set -euo pipefail
program=$1
log=$(mktemp)
"$program" >"$log" 2>&1 &
pid=$!
trap 'kill "$pid" 2>/dev/null || true; rm -f "$log"' EXIT
if ! window=$(timeout 20 xdotool search --sync --onlyvisible --class Veltrana | head -n 1); then
    cat "$log" >&2
    echo "FAIL: the game's window did not appear" >&2
    exit 1
fi
screen=$(xwininfo -root | awk '/Width:/{w=$2} /Height:/{h=$2} END{print w "x" h}')
# The window is shown at once; a moment for Qt to apply its geometry.
for ((i = 0; i < 50; i++)); do
    shown=$(xwininfo -id "$window" | awk '/Width:/{w=$2} /Height:/{h=$2} END{print w "x" h}')
    [ "$shown" = "$screen" ] && break
    sleep 0.1
done
if [ "$shown" != "$screen" ]; then
    echo "FAIL: the window is $shown on a screen of $screen" >&2
    exit 1
fi
echo "PASS: the window covers the screen ($shown) without a window manager"
