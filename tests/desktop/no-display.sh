#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Veltrana developers
# SPDX-License-Identifier: MIT
#
# Started from a terminal with no display, the game says in one sentence
# that it needs one and exits with status 1.
set -uo pipefail
program=$1
check() {
    local what=$1
    shift
    local output status
    output=$("$@" 2>&1 </dev/null)
    status=$?
    if [ "$status" -ne 1 ] || [ "$(printf '%s\n' "$output" | wc -l)" -ne 1 ] ||
        ! grep -q 'needs a graphical display' <<<"$output"; then
        printf 'FAIL: %s: status %s, output:\n%s\n' "$what" "$status" "$output" >&2
        return 1
    fi
    echo "PASS: $what: $output"
}
check "no display at all" env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" &&
    check "a display that cannot be reached" \
        env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=:4094 "$program"
