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

# The unit tests and the random play once more, built with AddressSanitizer,
# UndefinedBehaviorSanitizer and leak checking. A sanitizer stops the test it
# reports in, and the log is searched as well, so any report fails the run.
# Float-to-integer overflow, which -fsanitize=undefined leaves out in GCC, is
# checked too: the map can be zoomed and moved without limit.
# VELTRANA_SANITIZERS=0 skips this part on a developer's machine.
if [ "${VELTRANA_SANITIZERS:-1}" != 0 ]; then
    veltrana_build "$VELTRANA_ROOT/build-asan" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DBUILD_TESTING=ON -DVELTRANA_SANITIZE=ON -DVELTRANA_BUILD_BENCHMARKS=OFF \
        -DCMAKE_CXX_FLAGS=-fsanitize=float-cast-overflow
    # The random play gets a game of its own here rather than the same again.
    ASAN_OPTIONS=detect_leaks=1:halt_on_error=1 \
        UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        VELTRANA_RANDOMPLAY_SEED=4242 \
        ctest --test-dir "$VELTRANA_ROOT/build-asan" --output-on-failure --timeout 900 \
        -j "$(nproc)" -R '^tst_'
    if grep -E 'ERROR: (Address|Leak)Sanitizer|runtime error:|WARNING: AddressSanitizer' \
        "$VELTRANA_ROOT/build-asan/Testing/Temporary/LastTest.log"; then
        echo "The sanitizers reported the problems above." >&2
        exit 1
    fi
fi
