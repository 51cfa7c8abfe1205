# shellcheck shell=bash disable=SC2034
# SPDX-FileCopyrightText: 2026 The Veltrana developers
# SPDX-License-Identifier: MIT
#
# Sourced by run.sh and test.sh: installs the Debian packages the build needs
# when any is missing, through sudo when not root.

VELTRANA_PACKAGES=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev qt6-base-dev-tools libgl-dev libjpeg-dev libxcb1-dev
    fonts-liberation
)

# Only for the suite: validating the menu entry and the metainfo, building and
# checking the Debian package, the formatting and licence checks, the real
# desktops the game is tested on (X11 with a window manager, Wayland), the
# accessibility bus and the AT-SPI client that read the game as a screen reader
# does, the Orca screen reader with its speech and a sound server, a second
# locale, and the fonts of the font fallback test.
VELTRANA_TEST_PACKAGES=(
    desktop-file-utils appstream dpkg-dev file
    clang-format reuse
    xvfb xauth openbox xdotool x11-utils wmctrl x11-xserver-utils weston qt6-wayland
    dbus at-spi2-core python3-pyatspi imagemagick
    orca speech-dispatcher speech-dispatcher-espeak-ng espeak-ng pulseaudio pulseaudio-utils
    locales fonts-dejavu-core
)

# The locale whose decimal comma the suite runs under once more.
VELTRANA_TEST_LOCALE=de_DE.UTF-8

veltrana_missing_packages() {
    local missing=() pkg
    for pkg in "$@"; do
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' ||
            missing+=("$pkg")
    done
    echo "${missing[@]}"
}

veltrana_install_packages() {
    local missing
    missing=$(veltrana_missing_packages "$@")
    [ -z "$missing" ] && return 0
    echo "Installing missing packages: $missing"
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        if ! command -v sudo >/dev/null 2>&1; then
            echo "These packages are missing and sudo is not available: $missing" >&2
            return 1
        fi
        sudo=(sudo)
    fi
    export DEBIAN_FRONTEND=noninteractive
    local names
    read -r -a names <<<"$missing"
    "${sudo[@]}" apt-get update -qq &&
        "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${names[@]}"
}

# Generates a locale when the system lacks it (locale-gen's list is left alone).
veltrana_ensure_locale() {
    local name=$1 sudo=()
    locale -a 2>/dev/null | grep -qix "${name/UTF-8/utf8}" && return 0
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    echo "Generating the locale $name"
    "${sudo[@]}" localedef -i "${name%%.*}" -c -f UTF-8 "$name"
}

# Configures and builds into the given folder with the given extra options.
veltrana_build() {
    local dir=$1
    shift
    cmake -S "$VELTRANA_ROOT" -B "$dir" -G Ninja "$@" >/dev/null &&
        cmake --build "$dir" --parallel "$(nproc)"
}
