#!/usr/bin/env bash
# Measures Veltrana: start-up to the first complete frame, one navigation step
# at four zoom levels and peak memory, in a 1920 x 1080 window on a virtual X
# display. Installs what is missing, builds the benchmarks (Release) in
# build-bench/ and prints medians. Figures only: nothing passes or fails.
#
#   ./bench.sh                      all three benchmarks
#   ./bench.sh --runs N             start-up runs and navigation rounds (default 30)
#   ./bench.sh --screenshots DIR    also save screenshots to judge the picture by eye
set -euo pipefail
VELTRANA_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=scripts/deps.sh
source "$VELTRANA_ROOT/scripts/deps.sh"

runs=30
screenshots=
while [ $# -gt 0 ]; do
    case $1 in
    --runs) runs=$2; shift 2 ;;
    --screenshots) screenshots=$2; shift 2 ;;
    *) echo "usage: $0 [--runs N] [--screenshots DIR]" >&2; exit 2 ;;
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
unset QT_QPA_PLATFORM WAYLAND_DISPLAY

bin="$build/benchmarks"
echo "Machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//'), load average $(cut -d' ' -f1-3 /proc/loadavg)"
echo "Qt $(qtpaths6 --qt-version 2>/dev/null || echo 6), platform xcb on Xvfb 1920x1080x24"
echo
xvfb-run -a -s "-screen 0 1920x1080x24 -nolisten tcp" bash -c '
    set -e
    "$1/veltrana_bench_startup" --runs "$2"
    echo
    "$1/veltrana_bench_navigation" --rounds "$2"
    echo
    "$1/veltrana_bench_memory"
    if [ -n "$3" ]; then
        echo
        "$1/veltrana_screenshots" "$3"
    fi
' bench "$bin" "$runs" "$screenshots"
