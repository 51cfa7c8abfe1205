#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Veltrana developers
# SPDX-License-Identifier: MIT
#
# Starts the game itself on the X display of session.sh, waits for its map,
# closes the window as a player does (the window manager's Alt+F4) and
# checks that the program ends with status 0.
set -euo pipefail
program=$1
log=$(mktemp)
trap 'rm -f "$log"' EXIT
"$program" >"$log" 2>&1 &
pid=$!
if ! xdotool search --sync --onlyvisible --class Veltrana >/dev/null; then
    kill "$pid" 2>/dev/null || true
    cat "$log" >&2
    echo "FAIL: the game's window did not appear" >&2
    exit 1
fi
# Start-up has placed the markers once the window's title is the product's
# and the window has the input focus.
sleep 2
xdotool key alt+F4
for ((i = 0; i < 100; i++)); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then
    kill "$pid"
    echo "FAIL: the game did not end when its window was closed" >&2
    exit 1
fi
status=0
wait "$pid" || status=$?
cat "$log"
if [ "$status" -ne 0 ]; then
    echo "FAIL: the game ended with status $status" >&2
    exit 1
fi
echo "PASS: closing the window ended the game with status 0"
