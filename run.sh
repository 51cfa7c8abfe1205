#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Veltrana developers
# SPDX-License-Identifier: MIT
#
# Installs what is missing, builds Veltrana (Release) and starts it.
#
#   ./run.sh                     start the game
#   ./run.sh --screenshot FILE   start it on a virtual 1920 x 1080 display, wait
#                                until the map and its markers are drawn, save a
#                                PNG of the window to FILE and stop the game
set -euo pipefail
VELTRANA_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=scripts/deps.sh
source "$VELTRANA_ROOT/scripts/deps.sh"

# Only for --screenshot: the virtual display, and ImageMagick and xwininfo to
# find the window, capture it and compare the captures.
VELTRANA_SCREENSHOT_PACKAGES=(xvfb imagemagick x11-utils)

usage() {
    echo "usage: ./run.sh [--screenshot FILE.png]" >&2
    exit 2
}

screenshot=
case "$#:${1:-}" in
0:) ;;
2:--screenshot) screenshot=$2 ;;
1:--screenshot=?*) screenshot=${1#--screenshot=} ;;
*) usage ;;
esac
[ "$screenshot" = "" ] && [ $# -gt 0 ] && usage

# Stops what veltrana_screenshot started, by process id.
veltrana_screenshot_cleanup() {
    local pid
    for pid in "$veltrana_game_pid" "$veltrana_xvfb_pid"; do
        [ -n "$pid" ] || continue
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    [ -n "$veltrana_work" ] && rm -rf "$veltrana_work"
    return 0
}

# Starts the game on its own virtual display, polls captures of its window
# until three in a row are identical and not blank (the game tells nobody
# when it has finished drawing, so it is watched from outside) and saves the
# last one as a PNG.
veltrana_screenshot() {
    local program=$1 output=$2
    local timeout=120 interval=0.5 min_colours=64
    local work display
    # Global, for the clean-up when the script ends.
    veltrana_game_pid="" veltrana_xvfb_pid="" veltrana_work=""
    work=$(mktemp -d)
    veltrana_work=$work
    trap veltrana_screenshot_cleanup EXIT
    fail() {
        echo "run.sh --screenshot: $*" >&2
        exit 1
    }

    # Xvfb picks a free display number itself and reports it on descriptor 3.
    Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
    veltrana_xvfb_pid=$!
    local i
    for ((i = 0; i < 100; i++)); do
        [ -s "$work/display" ] && break
        kill -0 "$veltrana_xvfb_pid" 2>/dev/null || { cat "$work/xvfb.log" >&2; fail "Xvfb did not start"; }
        sleep 0.1
    done
    [ -s "$work/display" ] || fail "Xvfb reported no display within 10 seconds"
    display=:$(head -n 1 "$work/display")

    DISPLAY=$display QT_QPA_PLATFORM=xcb "$program" >"$work/game.log" 2>&1 &
    veltrana_game_pid=$!

    local start=$SECONDS window="" previous="" signature colours stable=0
    while ((SECONDS - start < timeout)); do
        sleep "$interval"
        if ! kill -0 "$veltrana_game_pid" 2>/dev/null; then
            cat "$work/game.log" >&2
            fail "the game ended before its map was drawn"
        fi
        # The game's main window carries the class "Veltrana".
        window=$(xwininfo -display "$display" -root -tree 2>/dev/null |
            awk '/\("[^"]*" "Veltrana"\)/ { print $1; exit }')
        [ -n "$window" ] || continue
        import -display "$display" -window "$window" "$work/frame.png" 2>/dev/null || continue
        signature=$(identify -format '%#' "$work/frame.png") || continue
        # Drawn means: text and picture give many colours, and the map, not the
        # window's dark-blue background, covers most of the window.
        colours=$(identify -format '%k' "$work/frame.png") || continue
        covered=$(convert "$work/frame.png" -fill white +opaque '#000040' -fill black -opaque '#000040' \
            -format '%[fx:mean > 0.5 ? 1 : 0]' info:) || continue
        if ((colours >= min_colours && covered)) && [ "$signature" = "$previous" ]; then
            stable=$((stable + 1))
        else
            stable=0
        fi
        previous=$signature
        if ((stable >= 2)); then
            mkdir -p "$(dirname "$output")"
            cp "$work/frame.png" "$output"
            echo "Saved a $(identify -format '%w x %h' "$output") screenshot of the game to $output"
            return 0
        fi
    done
    cat "$work/game.log" >&2
    fail "the window did not settle into a drawn map within $timeout seconds"
}

packages=("${VELTRANA_PACKAGES[@]}")
[ -n "$screenshot" ] && packages+=("${VELTRANA_SCREENSHOT_PACKAGES[@]}")
veltrana_install_packages "${packages[@]}"
veltrana_build "$VELTRANA_ROOT/build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
    -DVELTRANA_BUILD_BENCHMARKS=OFF

if [ -n "$screenshot" ]; then
    veltrana_screenshot "$VELTRANA_ROOT/build/app/veltrana" "$screenshot"
    exit 0
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "Veltrana needs a graphical display and none is available; start it from a desktop session, or on a virtual one with: xvfb-run -s '-screen 0 1920x1080x24' ./run.sh" >&2
    exit 1
fi
exec "$VELTRANA_ROOT/build/app/veltrana"
