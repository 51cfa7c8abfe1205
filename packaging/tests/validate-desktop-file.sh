#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Veltrana developers
# SPDX-License-Identifier: MIT
#
# The menu entry passes desktop-file-validate with neither errors nor
# warnings, and names one main category so that it appears once in the
# applications menu (other hints are allowed).
set -euo pipefail
desktop=$1
command -v desktop-file-validate >/dev/null ||
    { echo "desktop-file-validate is missing (Debian package desktop-file-utils)" >&2; exit 1; }
output=$(desktop-file-validate "$desktop" 2>&1) || status=$?
[ -n "$output" ] && echo "$output"
if [ "${status:-0}" -ne 0 ] || grep -qE ': (error|warning): |more than one main category' <<<"$output"; then
    echo "FAIL: $desktop does not validate" >&2
    exit 1
fi
echo "PASS: $desktop validates"
