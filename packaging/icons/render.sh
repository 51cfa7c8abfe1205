#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Veltrana developers
# SPDX-License-Identifier: MIT
#
# Renders the icon PNGs from the two SVG drawings beside this script. The PNGs
# are kept in the repository, so a build needs neither tool; run this after
# changing a drawing. Needs rsvg-convert (librsvg2-bin) and ImageMagick's
# convert (imagemagick).
#
#   veltrana-small.svg (a 32-pixel grid)  ->  16 and 32 px, and the window icon
#   veltrana.svg       (the full drawing) ->  22, 48, 64 and 128 px
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"

for tool in rsvg-convert convert; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "render.sh needs $tool (apt-get install librsvg2-bin imagemagick)" >&2
        exit 1
    fi
done

render() { # drawing size
    rsvg-convert --width "$2" --height "$2" "$1" --output "veltrana-$2.png"
}
render veltrana-small.svg 16
render veltrana-small.svg 32
for size in 22 48 64 128; do
    render veltrana.svg "$size"
done

# The window's icon: 32 x 32 in a palette of 16 colours, fully opaque or
# fully transparent pixels, no dithering.
convert veltrana-32.png -channel A -threshold 50% +channel +dither -colors 16 \
    -define png:bit-depth=4 -define png:color-type=3 -strip PNG8:veltrana-window.png

# Drop the time stamps, so that rendering twice gives the same files.
for png in veltrana-*.png; do
    [ "$png" = veltrana-window.png ] && continue
    convert "$png" -strip "$png"
done
ls -l veltrana-*.png
