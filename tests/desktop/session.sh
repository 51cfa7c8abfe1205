#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Veltrana developers
# SPDX-License-Identifier: MIT
#
# Runs a command on a real desktop of its own and tears the desktop down:
#
#   session.sh x11 SCALE COMMAND...      Xvfb (1920 x 1080) with the openbox window manager
#   session.sh x11-nomode SCALE COMMAND...  Xvfb (3840 x 2160) with openbox, whose only
#                                        output has lost its mode: no monitor is active
#   session.sh x11-bare SCALE COMMAND... Xvfb (1920 x 1080) with no window manager
#   session.sh wayland SCALE COMMAND...  weston's headless compositor (1920 x 1080)
#
# The command sees DISPLAY or WAYLAND_DISPLAY, QT_QPA_PLATFORM and
# QT_SCALE_FACTOR=SCALE. Exits 77 (skipped) when a tool is missing, unless
# VELTRANA_REQUIRE_DESKTOPS=1, as test.sh sets it after installing them.
set -euo pipefail
kind=$1 scale=$2
shift 2

source "$(dirname "${BASH_SOURCE[0]}")/desktoptools.sh"

work=$(mktemp -d)
pids=()
cleanup() {
    local pid
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT

export QT_SCALE_FACTOR=$scale
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset DISPLAY WAYLAND_DISPLAY

case $kind in
x11 | x11-nomode | x11-bare)
    command -v Xvfb >/dev/null || missing Xvfb xvfb
    command -v openbox >/dev/null || missing openbox openbox
    command -v xdotool >/dev/null || missing xdotool xdotool
    command -v xwininfo >/dev/null || missing xwininfo x11-utils
    command -v wmctrl >/dev/null || missing wmctrl wmctrl
    command -v xrandr >/dev/null || missing xrandr x11-xserver-utils
    size=1920x1080
    [ "$kind" = x11-nomode ] && size=3840x2160
    Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
    pids+=($!)
    await test -s "$work/display" || { cat "$work/xvfb.log" >&2; exit 1; }
    export DISPLAY=:$(head -n 1 "$work/display")
    if [ "$kind" != x11-bare ]; then
        openbox --sm-disable >"$work/openbox.log" 2>&1 &
        pids+=($!)
        # openbox has taken over once it owns the window manager selection.
        await bash -c 'xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"' ||
            { cat "$work/openbox.log" >&2; exit 1; }
    fi
    if [ "$kind" = x11-nomode ]; then
        # Shrinking the screen below its output's mode fails half-way and
        # leaves the output without a mode, as a closed lid does before the
        # external monitor is found. openbox keeps the server from resetting.
        xrandr --fb 1920x1080 >"$work/xrandr.log" 2>&1 || true
        xrandr --listmonitors | grep -q '^Monitors: 0$' ||
            { echo "the X server kept an active monitor:" >&2; xrandr >&2; exit 1; }
    fi
    export QT_QPA_PLATFORM=xcb VELTRANA_DESKTOP_INPUT=xdotool
    ;;
wayland)
    command -v weston >/dev/null || missing weston weston
    [ -n "$(find /usr/lib -path '*qt6/plugins/platforms/libqwayland-generic.so' -print -quit)" ] ||
        missing "Qt's Wayland platform" qt6-wayland
    weston --backend=headless-backend.so --use-pixman --width=1920 --height=1080 \
        --socket=veltrana-wayland --idle-time=0 --debug >"$work/weston.log" 2>&1 &
    pids+=($!)
    await test -S "$XDG_RUNTIME_DIR/veltrana-wayland" || { cat "$work/weston.log" >&2; exit 1; }
    export WAYLAND_DISPLAY=veltrana-wayland QT_QPA_PLATFORM=wayland
    ;;
*)
    echo "usage: $0 x11|x11-nomode|x11-bare|wayland SCALE COMMAND..." >&2
    exit 2
    ;;
esac

"$@"
