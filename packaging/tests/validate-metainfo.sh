#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Veltrana developers
# SPDX-License-Identifier: MIT
#
# The AppStream metainfo passes appstreamcli validate (which fails on any
# error or warning) without looking anything up on the network, and holds
# everything a software centre shows for a desktop application. The elements
# are checked by name as well, since the validator takes a missing content
# rating, screenshot or release for a mere note.
set -euo pipefail
metainfo=$1
command -v appstreamcli >/dev/null ||
    { echo "appstreamcli is missing (Debian package appstream)" >&2; exit 1; }

if ! appstreamcli validate --no-net --explain "$metainfo"; then
    echo "FAIL: $metainfo does not validate" >&2
    exit 1
fi

missing=()
for pattern in '<component type="desktop-application">' '<summary>' '<description>' \
    '<launchable type="desktop-id">' '<screenshot type="default">' '<image' \
    '<content_rating type="oars-1\.1"' '<release version="[0-9.]*" date="[0-9-]*"' \
    '<project_license>' '<metadata_license>'; do
    grep -q "$pattern" "$metainfo" || missing+=("$pattern")
done
if [ ${#missing[@]} -gt 0 ]; then
    printf 'FAIL: %s lacks %s\n' "$metainfo" "${missing[@]}" >&2
    exit 1
fi
echo "PASS: $metainfo validates"
