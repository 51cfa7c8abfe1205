# SPDX-FileCopyrightText: 2026 The Veltrana developers
# SPDX-License-Identifier: MIT
#
# What the desktop test scripts share; sourced, never run.

# Ends the test for want of a tool: skipped (77), or failed when
# VELTRANA_REQUIRE_DESKTOPS=1, as test.sh sets it after installing them.
missing() {
    echo "missing $1 (Debian package $2)" >&2
    [ "${VELTRANA_REQUIRE_DESKTOPS:-0}" = 1 ] && exit 1
    exit 77
}

# Waits up to ten seconds for a condition.
await() {
    local i
    for ((i = 0; i < 100; i++)); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}

# Finds what a test on the accessibility bus needs: sets launcher (the bus's
# launcher) and python (Debian's own, where python3-pyatspi and Orca install
# their modules).
find_atspi_tools() {
    command -v dbus-run-session >/dev/null || missing dbus-run-session dbus
    launcher=$(find /usr/lib /usr/libexec -name at-spi-bus-launcher -print -quit 2>/dev/null || true)
    [ -n "$launcher" ] || missing at-spi-bus-launcher at-spi2-core
    python=/usr/bin/python3
    [ -x "$python" ] || python=python3
    "$python" -c 'import pyatspi' 2>/dev/null || missing pyatspi python3-pyatspi
}
