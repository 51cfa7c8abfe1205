#!/usr/bin/env bash
# Installs what is missing, builds Veltrana (Release) and starts it.
set -euo pipefail
VELTRANA_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=scripts/deps.sh
source "$VELTRANA_ROOT/scripts/deps.sh"

veltrana_install_packages "${VELTRANA_PACKAGES[@]}"
veltrana_build "$VELTRANA_ROOT/build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
    -DVELTRANA_BUILD_BENCHMARKS=OFF

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "Veltrana needs a graphical display and none is available; start it from a desktop session, or on a virtual one with: xvfb-run -s '-screen 0 1920x1080x24' ./run.sh" >&2
    exit 1
fi
exec "$VELTRANA_ROOT/build/app/veltrana"
