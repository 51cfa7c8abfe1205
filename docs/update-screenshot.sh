#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Veltrana developers
# SPDX-License-Identifier: MIT
#
# Takes the README's screenshot again: the game at start-up on a virtual
# 1920 x 1080 display (./run.sh --screenshot), scaled to 1280 x 720.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
shot=$(mktemp --suffix=.png)
trap 'rm -f "$shot"' EXIT
"$root/run.sh" --screenshot "$shot"
convert "$shot" -resize 1280x720 -strip "$root/docs/screenshot.png"
echo "Updated docs/screenshot.png"
