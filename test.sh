#!/usr/bin/env bash
# Installs what is missing, builds Veltrana with its tests and runs the whole
# suite headless.
set -euo pipefail
VELTRANA_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=scripts/deps.sh
source "$VELTRANA_ROOT/scripts/deps.sh"

veltrana_install_packages "${VELTRANA_PACKAGES[@]}" "${VELTRANA_TEST_PACKAGES[@]}"
veltrana_build "$VELTRANA_ROOT/build-tests" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON

export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$VELTRANA_ROOT/build-tests" --output-on-failure --timeout 900 -j "$(nproc)"
