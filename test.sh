#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Veltrana developers
# SPDX-License-Identifier: MIT
#
# Installs what is missing, builds Veltrana with its tests and runs the whole
# suite: headless on Qt's offscreen platform, on real desktops of its own (X11
# with a window manager and Wayland, at scale 1 and 2), once more under a
# locale with a decimal comma, and under the sanitizers.
set -euo pipefail
VELTRANA_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=scripts/deps.sh
source "$VELTRANA_ROOT/scripts/deps.sh"

veltrana_install_packages "${VELTRANA_PACKAGES[@]}" "${VELTRANA_TEST_PACKAGES[@]}"
veltrana_ensure_locale "$VELTRANA_TEST_LOCALE"

# The sources keep the project's clang-format style.
mapfile -t sources < <(cd "$VELTRANA_ROOT" &&
    find app benchmarks data map quiz tests tools -name node_modules -prune -o \
        \( -name '*.cpp' -o -name '*.h' \) -print | sort)
if ! (cd "$VELTRANA_ROOT" && clang-format --dry-run --Werror "${sources[@]}"); then
    echo "These sources are not formatted: run clang-format -i on them." >&2
    exit 1
fi

# Every file states its copyright and licence by the REUSE convention: SPDX
# comment lines where the format has comments, .reuse/dep5 for the rest, the
# licence texts in LICENSES/. Files Git ignores are not looked at.
if ! lint=$(cd "$VELTRANA_ROOT" && reuse lint 2>&1); then
    echo "$lint" >&2
    echo "The licence check (reuse lint) failed: give each file listed above the two SPDX" \
        "lines (SPDX-FileCopyrightText, SPDX-License-Identifier) as comments, or cover it" \
        "in .reuse/dep5; a licence it names needs its text in LICENSES/." >&2
    exit 1
fi

veltrana_build "$VELTRANA_ROOT/build-tests" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON

export QT_QPA_PLATFORM=offscreen
# The desktop tests start their own displays; what they need was installed above.
export VELTRANA_REQUIRE_DESKTOPS=1
ctest --test-dir "$VELTRANA_ROOT/build-tests" --output-on-failure --timeout 900 -j "$(nproc)"

# The rules and the window once more as a player in Germany runs them: the
# statistics page and the placement must not change with the locale.
echo "Once more under $VELTRANA_TEST_LOCALE:"
LANG=$VELTRANA_TEST_LOCALE LC_ALL=$VELTRANA_TEST_LOCALE \
    ctest --test-dir "$VELTRANA_ROOT/build-tests" --output-on-failure --timeout 900 \
    -j "$(nproc)" -L 'unit|window'

# The unit tests, the random play and the desktop tests once more, built with
# AddressSanitizer, UndefinedBehaviorSanitizer and leak checking (but for the
# screen reader's whole round, minutes of listening that the AT-SPI test's
# round covers for the game's side). A sanitizer
# stops the test it reports in, and the log is searched as well, so any
# report fails the run. Float-to-integer overflow, which -fsanitize=undefined
# leaves out in GCC, is checked too: the map can be zoomed and moved without
# limit. Leaks inside system libraries that the game does not own (D-Bus,
# when no session bus runs; Wayland's client library) are suppressed by
# tests/lsan.supp. On Wayland, Qt's OpenGL buffer integration, which a
# widget window never draws with, is not loaded: it leaks from a library
# that is gone by the time the leaks are reported, so no suppression can
# name it.
# VELTRANA_SANITIZERS=0 skips this part on a developer's machine.
if [ "${VELTRANA_SANITIZERS:-1}" != 0 ]; then
    veltrana_build "$VELTRANA_ROOT/build-asan" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DBUILD_TESTING=ON -DVELTRANA_SANITIZE=ON -DVELTRANA_BUILD_BENCHMARKS=OFF \
        -DCMAKE_CXX_FLAGS=-fsanitize=float-cast-overflow
    # The random play gets a game of its own here rather than the same again.
    ASAN_OPTIONS=detect_leaks=1:halt_on_error=1 \
        LSAN_OPTIONS=suppressions=$VELTRANA_ROOT/tests/lsan.supp:print_suppressions=0 \
        UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        QT_WAYLAND_CLIENT_BUFFER_INTEGRATION=shm \
        VELTRANA_RANDOMPLAY_SEED=4242 \
        ctest --test-dir "$VELTRANA_ROOT/build-asan" --output-on-failure --timeout 900 \
        -j "$(nproc)" -R '^(tst_|desktop_)' -E '^desktop_x11_screenreader$'
    if grep -E 'ERROR: (Address|Leak)Sanitizer|runtime error:|WARNING: AddressSanitizer' \
        "$VELTRANA_ROOT/build-asan/Testing/Temporary/LastTest.log"; then
        echo "The sanitizers reported the problems above." >&2
        exit 1
    fi

    # The map's drawing on its threads, once more under ThreadSanitizer: the
    # drawing and window tests, the random play, the hard cases, a storm of
    # zooms, moves and closes on a 4K screen at scale 2, and the desktop
    # tests. Only what they run is built. Debian's Qt is not built with
    # ThreadSanitizer, which therefore sees none of its futex-based locks:
    # tests/tsan.supp leaves those libraries' own calls unwatched (each entry
    # says why), while everything the game's code does stays watched, and
    # the renderer makes its own hand-overs between threads visible. A
    # report stops the test it is made in, and the log is searched as well,
    # for the game's process that a desktop test starts. QProcess forks to
    # start the desktop tools, which ThreadSanitizer allows only with
    # die_after_fork=0. The screen reader's round is heard once, above.
    cmake -S "$VELTRANA_ROOT" -B "$VELTRANA_ROOT/build-tsan" -G Ninja \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON -DVELTRANA_TSAN=ON \
        -DVELTRANA_BUILD_BENCHMARKS=OFF >/dev/null
    cmake --build "$VELTRANA_ROOT/build-tsan" --parallel "$(nproc)" --target veltrana \
        tst_desktop tst_screenarrival veltrana_window_and_stress_tests
    TSAN_OPTIONS=halt_on_error=1:die_after_fork=0:second_deadlock_stack=1:suppressions=$VELTRANA_ROOT/tests/tsan.supp \
        QT_WAYLAND_CLIENT_BUFFER_INTEGRATION=shm \
        VELTRANA_RANDOMPLAY_SEED=777 \
        ctest --test-dir "$VELTRANA_ROOT/build-tsan" --output-on-failure --timeout 900 \
        -j "$(nproc)" -L 'window|stress|platform' -E '^desktop_x11_screenreader$'
    if grep 'WARNING: ThreadSanitizer' "$VELTRANA_ROOT/build-tsan/Testing/Temporary/LastTest.log"; then
        echo "ThreadSanitizer reported the problems above." >&2
        exit 1
    fi
fi
