#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Veltrana developers
# SPDX-License-Identifier: MIT
#
# Measures Veltrana on three screens: a full-HD one at device pixel ratio 1,
# a 4K one at ratio 2 (the usual 4K desktop at 200 %) and a 4K one at ratio 1
# (a large monitor without scaling), each a virtual X display: the empty
# window's full repaint (the floor of any step), start-up to the first
# complete frame (beside a picture-only build of the game and an empty
# window), navigation and pointer steps at four zoom levels, peak memory
# while zooming and dragging; then the map's drawing offscreen. Installs what
# is missing, builds the benchmarks (Release) in build-bench/ and prints
# medians. Figures only: nothing passes or fails.
#
#   ./bench.sh                      all benchmarks
#   ./bench.sh --runs N             start-up runs and navigation rounds (default 30)
#   ./bench.sh --screenshots DIR    also save screenshots to judge the map by eye
#   ./bench.sh --hidpi-screen WxH   the virtual screen at ratio 2 (default 3840x2160;
#                                   1920x1080 gives a window of 960 x 540)
#   ./bench.sh --large-screen WxH   the large screen at ratio 1 (default 3840x2160)
set -euo pipefail
VELTRANA_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=scripts/deps.sh
source "$VELTRANA_ROOT/scripts/deps.sh"

usage() {
    echo "usage: $0 [--runs N] [--screenshots DIR] [--hidpi-screen WxH] [--large-screen WxH]" >&2
    exit 2
}

runs=30
screenshots=
hidpi_screen=3840x2160
large_screen=3840x2160
while [ $# -gt 0 ]; do
    case $1 in
    --runs) [[ ${2-} =~ ^[0-9]+$ ]] || usage; runs=$2; shift 2 ;;
    --screenshots) [ -n "${2-}" ] || usage; screenshots=$(realpath -m "$2"); shift 2 ;;
    --hidpi-screen) [[ ${2-} =~ ^[0-9]+x[0-9]+$ ]] || usage; hidpi_screen=$2; shift 2 ;;
    --large-screen) [[ ${2-} =~ ^[0-9]+x[0-9]+$ ]] || usage; large_screen=$2; shift 2 ;;
    *) usage ;;
    esac
done

veltrana_install_packages "${VELTRANA_PACKAGES[@]}" xvfb xauth
build="$VELTRANA_ROOT/build-bench"
runtime_dir=$(mktemp -d)
trap 'rm -rf "$runtime_dir"' EXIT
echo "Building the benchmarks (Release) in $build"
if ! veltrana_build "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
    -DVELTRANA_BUILD_BENCHMARKS=ON >"$runtime_dir/build.log" 2>&1; then
    cat "$runtime_dir/build.log" >&2
    exit 1
fi
export XDG_RUNTIME_DIR=$runtime_dir
unset QT_QPA_PLATFORM WAYLAND_DISPLAY QT_SCALE_FACTOR

bin="$build/benchmarks"
echo "Machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//'), load average $(cut -d' ' -f1-3 /proc/loadavg)"
echo "Qt $(qtpaths6 --qt-version 2>/dev/null || echo 6), platform xcb on Xvfb"

# One pass of the game's benchmarks: $1 the device pixel ratio
# (QT_SCALE_FACTOR), $2 the virtual screen, $3 where its screenshots go.
measure() {
    local ratio=$1 screen=$2 shots=${3-}
    echo
    echo "=== Device pixel ratio $ratio: QT_SCALE_FACTOR=$ratio on Xvfb ${screen}x24"
    # shellcheck disable=SC2016 # the inner script expands its own arguments
    QT_SCALE_FACTOR=$ratio xvfb-run -a -s "-screen 0 ${screen}x24 -nolisten tcp" bash -c '
        set -e
        "$1/veltrana_emptywindow" --repaints "$2"
        echo
        "$1/veltrana_bench_startup" --runs "$2"
        echo
        "$1/veltrana_bench_navigation" --rounds "$2"
        echo
        "$1/veltrana_bench_pointer" --rounds "$2"
        echo
        "$1/veltrana_bench_memory"
        if [ -n "$3" ]; then
            echo
            "$1/veltrana_screenshots" "$3"
        fi
    ' bench "$bin" "$runs" "$shots"
}

# Screenshots of each screen in a folder of their own, named by the screen.
shots() { [ -n "$screenshots" ] && echo "$screenshots/$1" || true; }
measure 1 1920x1080 "$(shots "dpr1-1920x1080")"
measure 2 "$hidpi_screen" "$(shots "dpr2-$hidpi_screen")"
measure 1 "$large_screen" "$(shots "dpr1-$large_screen")"
echo
echo "=== The map's drawing, offscreen"
QT_QPA_PLATFORM=offscreen "$bin/veltrana_bench_mapdraw" --rounds "$runs"
