#!/bin/sh
# SPDX-FileCopyrightText: 2026 The Veltrana developers
# SPDX-License-Identifier: MIT
#
# Regenerates the game's map picture, map/source/assets/usmap.jpg, the same map as
# vector data, map/source/assets/usmap.vec, and the table of state fill colours
# beside them, map/source/assets/state-colours.txt.
#
#   tools/mapgen/generate.sh [--preview FILE.png]
#
# --preview also writes a copy of the map with every marker anchor drawn as
# a red dot. Needs node and npm, rsvg-convert (librsvg2-bin) and ImageMagick.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
assets=$(cd "$here/../../map/source/assets" && pwd)
preview=
if [ "${1:-}" = --preview ]; then
    preview=$(realpath -m "${2:?--preview needs a file name}")
fi

# Debian's ImageMagick 6 binary, whatever else may be called "convert".
convert=$(command -v convert-im6.q16 || command -v magick || command -v convert || true)
for tool in node npm rsvg-convert "$convert"; do
    if [ -z "$tool" ] || ! command -v "$tool" >/dev/null; then
        echo "generate.sh: missing a tool; on Debian: apt-get install nodejs npm librsvg2-bin imagemagick" >&2
        exit 1
    fi
done

cd "$here"
if ! npm ls --silent >/dev/null 2>&1; then
    npm ci --no-audit --no-fund
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Lays out the map, checks it against the anchors (failing here keeps the
# old picture), writes it as SVG and as vector data.
node src/main.mjs --svg "$work/usmap.svg" --vectors "$work/usmap.vec" --colours "$work/state-colours.txt" \
    ${preview:+--preview "$work/preview.svg"}

rsvg-convert --width 3304 --height 2078 --background-color white "$work/usmap.svg" -o "$work/usmap.png"
# Baseline JPEG, YCbCr with 2x2 chroma subsampling, 96 dpi in the JFIF header.
"$convert" "$work/usmap.png" -alpha off -strip -type TrueColor -sampling-factor 2x2 \
    -quality 92 -interlace none -units PixelsPerInch -density 96 "$work/usmap.jpg"

cp "$work/usmap.jpg" "$assets/usmap.jpg"
cp "$work/usmap.vec" "$assets/usmap.vec"
cp "$work/state-colours.txt" "$assets/state-colours.txt"
if [ -n "$preview" ]; then
    rsvg-convert --width 1652 --height 1039 "$work/preview.svg" -o "$preview"
fi
echo "Wrote $assets/usmap.jpg ($(wc -c < "$assets/usmap.jpg") bytes), $assets/usmap.vec ($(wc -c < "$assets/usmap.vec") bytes) and $assets/state-colours.txt"
