#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Veltrana developers
# SPDX-License-Identifier: MIT
#
# Started on the display of session.sh with a platform plug-in that is not
# installed, the game says so in one sentence that names the plug-in asked
# for and the installed ones, not that a display is missing, and exits 1.
set -uo pipefail
program=$1
check() {
    local what=$1
    shift
    local output status
    output=$("$@" 2>&1 </dev/null)
    status=$?
    if [ "$status" -ne 1 ] || [ "$(printf '%s\n' "$output" | wc -l)" -ne 1 ] ||
        ! grep -q '"nosuch"' <<<"$output" || ! grep -qw 'xcb' <<<"$output" ||
        grep -q 'graphical display' <<<"$output"; then
        printf 'FAIL: %s: status %s, output:\n%s\n' "$what" "$status" "$output" >&2
        return 1
    fi
    echo "PASS: $what: $output"
}
check "QT_QPA_PLATFORM names no installed plug-in" env QT_QPA_PLATFORM=nosuch "$program" &&
    check "-platform names no installed plug-in" "$program" -platform nosuch
