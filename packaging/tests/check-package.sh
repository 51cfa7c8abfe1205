#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Veltrana developers
# SPDX-License-Identifier: MIT
#
# Builds the Debian package with CPack, checks its control fields, installs it
# with dpkg into a scratch root (its own dpkg database, nothing touches the
# system) and checks the installed files, then starts the installed program.
#
#   check-package.sh BUILD_DIR APP_ID
set -euo pipefail
build=$1
app_id=$2

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

for tool in cpack dpkg dpkg-deb dpkg-shlibdeps file timeout appstreamcli desktop-file-validate; do
    command -v "$tool" >/dev/null || fail "$tool is missing (scripts/deps.sh lists the test packages)"
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The package, built the way a maintainer would: cpack -G DEB.
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log"; fail "cpack -G DEB failed"; }
debs=("$work"/out/*.deb)
if [ ${#debs[@]} -ne 1 ] || [ ! -f "${debs[0]}" ]; then
    fail "cpack made no single .deb: ${debs[*]}"
fi
deb=${debs[0]}
echo "package: $(basename "$deb")"

field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = veltrana ] || fail "Package is '$(field Package)', not veltrana"
[ "$(field Section)" = games ] || fail "Section is '$(field Section)', not games"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] ||
    fail "Architecture is '$(field Architecture)'"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"

# The dependencies were worked out from the binary: the Qt libraries it links
# appear, and every dependency is a package installed on this machine, which
# built and runs the program.
depends=$(field Depends)
echo "Depends: $depends"
# The package names, without versions or alternatives' bars.
dependency_names=$(sed -e 's/([^)]*)//g' -e 's/|/,/g' <<<"$depends" | tr ',' '\n' | tr -d ' ' |
    sed -e 's/:.*//' -e '/^$/d')
for needed in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 fonts-liberation; do
    grep -qxF "$needed" <<<"$dependency_names" || fail "Depends lacks $needed"
done
while read -r name; do
    dpkg-query -W -f='${Status}' "$name" 2>/dev/null | grep -q 'install ok installed' ||
        fail "dependency $name is not an installed package"
done <<<"$dependency_names"

# The package holds exactly these files.
expected=(
    usr/bin/veltrana
    "usr/share/applications/$app_id.desktop"
    usr/share/doc/veltrana/copyright
    "usr/share/metainfo/$app_id.metainfo.xml"
    "usr/share/icons/hicolor/scalable/apps/$app_id.svg"
)
sizes=(16 22 32 48 64 128)
for size in "${sizes[@]}"; do
    expected+=("usr/share/icons/hicolor/${size}x${size}/apps/$app_id.png")
done
listed=$(dpkg-deb --contents "$deb" | awk '$1 !~ /^d/ { print $NF }' | sed 's|^\./||' | sort)
wanted=$(printf '%s\n' "${expected[@]}" | sort)
if [ "$listed" != "$wanted" ]; then
    diff <(echo "$wanted") <(echo "$listed") || true
    fail "the package's files differ from the expected list (< expected, > packaged)"
fi

# Install it into a scratch root with its own, empty dpkg database. The
# dependencies are checked above against this machine, so dpkg is told not to
# look for them in the empty database.
root=$work/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
: >"$root/var/lib/dpkg/status"
PATH="$PATH:/usr/sbin:/sbin" dpkg --root="$root" --force-not-root --force-depends \
    --log=/dev/null --install "$deb" >"$work/dpkg.log" 2>&1 ||
    { cat "$work/dpkg.log"; fail "dpkg --install into the scratch root failed"; }
dpkg --root="$root" --status veltrana | grep -qx 'Status: install ok installed' ||
    fail "dpkg does not record veltrana as installed in the scratch root"

for path in "${expected[@]}"; do
    [ -f "$root/$path" ] || fail "$path is not installed"
done
[ -x "$root/usr/bin/veltrana" ] || fail "usr/bin/veltrana is not executable"
# The program's own licence and that of the map data built into it.
copyright=$root/usr/share/doc/veltrana/copyright
grep -q '^MIT License' "$copyright" && grep -q 'Michael Bostock' "$copyright" ||
    fail "the copyright file lacks the program's licence or the map data's notice"
file -b "$root/usr/bin/veltrana" | grep -q '^ELF ' || fail "usr/bin/veltrana is not an ELF program"
for size in "${sizes[@]}"; do
    icon=$root/usr/share/icons/hicolor/${size}x${size}/apps/$app_id.png
    file -b "$icon" | grep -q "^PNG image data, $size x $size," ||
        fail "the ${size}x$size icon is: $(file -b "$icon")"
done
file -b "$root/usr/share/icons/hicolor/scalable/apps/$app_id.svg" | grep -q '^SVG' ||
    fail "the scalable icon is not an SVG"

# The menu entry names the installed program and icon, and the metainfo the
# menu entry.
desktop=$root/usr/share/applications/$app_id.desktop
grep -qx "Exec=veltrana" "$desktop" || fail "the menu entry does not run veltrana"
grep -qx "Icon=$app_id" "$desktop" || fail "the menu entry's icon is not $app_id"
grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" \
    "$root/usr/share/metainfo/$app_id.metainfo.xml" || fail "the metainfo does not launch $app_id.desktop"
here=$(dirname "${BASH_SOURCE[0]}")
bash "$here/validate-desktop-file.sh" "$desktop" || fail "the installed menu entry does not validate"
# The tree as a whole: the metainfo finds its menu entry.
appstreamcli validate-tree --no-net "$root" ||
    fail "appstreamcli validate-tree fails on the installed tree"

# The installed program starts and keeps running until it is closed: still
# running after a few seconds (then ended by timeout, status 124) means it
# came up; an early exit or a crash shows as another status.
status=0
QT_QPA_PLATFORM=offscreen timeout 5 "$root/usr/bin/veltrana" >"$work/run.log" 2>&1 || status=$?
if [ "$status" -ne 124 ]; then
    cat "$work/run.log"
    fail "the installed program ended with status $status instead of running"
fi

echo "PASS: $(basename "$deb") installs ${#expected[@]} files and the installed program starts"
