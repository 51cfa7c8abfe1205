#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Veltrana developers
# SPDX-License-Identifier: MIT
#
# Runs on the X display of session.sh: starts, on a D-Bus session of its own,
# the accessibility bus, a sound server whose only output is a null sink,
# speech-dispatcher with espeak-ng, and the Orca screen reader with settings
# of its own; then plays the game with keys sent through the X server and
# checks what Orca speaks at each step (screenreader.py).
#
#   screenreader.sh PROGRAM [DRIVER ARGUMENTS...]
#
# Orca's debug file, kept as screenreader-debug.txt in the folder named by
# VELTRANA_SCREENREADER_KEEP when that is set, holds everything Orca did.
# Exits 77 (skipped) when a tool is missing, unless VELTRANA_REQUIRE_DESKTOPS=1.
set -euo pipefail
program=$1
shift
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

source "$here/desktoptools.sh"
find_atspi_tools
orca=$(command -v orca || true)
[ -n "$orca" ] || missing orca orca
command -v speech-dispatcher >/dev/null || missing speech-dispatcher speech-dispatcher
module=$(find /usr/lib -path '*speech-dispatcher-modules/sd_espeak-ng' -print -quit 2>/dev/null || true)
[ -n "$module" ] || missing "speech-dispatcher's espeak-ng module" speech-dispatcher-espeak-ng
command -v pulseaudio >/dev/null || missing pulseaudio pulseaudio
command -v pactl >/dev/null || missing pactl pulseaudio-utils
command -v xdotool >/dev/null || missing xdotool xdotool

work=$(mktemp -d)
finish() {
    if [ -n "${VELTRANA_SCREENREADER_KEEP:-}" ]; then
        mkdir -p "$VELTRANA_SCREENREADER_KEEP"
        cp "$work/orca-debug.txt" "$VELTRANA_SCREENREADER_KEEP/screenreader-debug.txt" 2>/dev/null || true
        cp "$work/orca-output.txt" "$VELTRANA_SCREENREADER_KEEP/screenreader-orca-output.txt" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap finish EXIT
# Everything the sound server, speech-dispatcher and Orca write stays here,
# and none of them reaches the user's own: the runtime folder comes from
# session.sh, the rest from this folder.
export XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache XDG_DATA_HOME=$work/data
unset PULSE_SERVER SPEECHD_ADDRESS
mkdir -p "$work/orca" "$work/speechd"
# speech-dispatcher loads espeak-ng only, and speaks through the sound server.
cat >"$work/speechd/speechd.conf" <<EOF
AudioOutputMethod "pulse"
AddModule "espeak-ng" "sd_espeak-ng" "/etc/speech-dispatcher/modules/espeak-ng.conf"
DefaultModule espeak-ng
LogDir "$work/speechd"
EOF
# Orca's settings: its defaults, except that typed keys are not echoed (each
# step's speech is then what the game made Orca say, and the driver follows
# the keys through the debug file instead) and there is no braille display or
# sound to drive. Descriptions stay spoken, as by default.
# The profile holds the same settings as the general part.
"$python" - "$work/orca/user-settings.conf" <<'EOF'
import json
import sys

own = {
    "enableKeyEcho": False,
    "enableEchoByCharacter": False,
    "enableEchoByWord": False,
    "enableEchoBySentence": False,
    "enableBraille": False,
    "enableBrailleMonitor": False,
    "enableSound": False,
    "enableTutorialMessages": False,
    "presentToolTips": False,
    "speakDescription": True,
}
profile = ["Default", "default"]
settings = {
    "general": {**own, "startingProfile": profile, "activeProfile": profile},
    "profiles": {"default": {**own, "profile": profile}},
    "pronunciations": {},
    "keybindings": {},
}
with open(sys.argv[1], "w") as out:
    json.dump(settings, out, indent=4)
EOF

export VELTRANA_PROGRAM=$program VELTRANA_ATSPI_LAUNCHER=$launcher VELTRANA_PYTHON=$python
export VELTRANA_ORCA=$orca VELTRANA_WORK=$work VELTRANA_HERE=$here
status=0
dbus-run-session -- bash -c '
    set -e
    pids=()
    running() {
        local state
        state=$(ps -o stat= -p "$1" 2>/dev/null) && [[ $state != Z* ]]
    }
    # Last started, first stopped; each gets five seconds to end after TERM.
    stop() {
        local k pid i
        for ((k = ${#pids[@]} - 1; k >= 0; k--)); do
            pid=${pids[k]}
            kill "$pid" 2>/dev/null || true
            for ((i = 0; i < 50; i++)); do
                running "$pid" || break
                sleep 0.1
            done
            kill -KILL "$pid" 2>/dev/null || true
            wait "$pid" 2>/dev/null || true
        done
    }
    trap stop EXIT
    source "$VELTRANA_HERE/desktoptools.sh"
    "$VELTRANA_ATSPI_LAUNCHER" --launch-immediately &
    pids+=($!)
    pulseaudio -n --daemonize=no --exit-idle-time=-1 -L module-native-protocol-unix \
        -L "module-null-sink sink_name=reader" -L module-always-sink \
        >"$VELTRANA_WORK/pulseaudio.log" 2>&1 &
    pids+=($!)
    await pactl info >/dev/null 2>&1 || { cat "$VELTRANA_WORK/pulseaudio.log" >&2; exit 1; }
    speech-dispatcher --run-single --timeout 0 --config-dir "$VELTRANA_WORK/speechd" \
        >"$VELTRANA_WORK/speechd/stdout.log" 2>&1 &
    pids+=($!)
    await test -S "$XDG_RUNTIME_DIR/speech-dispatcher/speechd.sock" ||
        { cat "$VELTRANA_WORK/speechd/"*.log >&2; exit 1; }
    "$VELTRANA_PYTHON" "$VELTRANA_HERE/orcalauncher.py" "$VELTRANA_ORCA" \
        -u "$VELTRANA_WORK/orca" --debug-file="$VELTRANA_WORK/orca-debug.txt" \
        >"$VELTRANA_WORK/orca-output.txt" 2>&1 &
    pids+=($!)
    "$VELTRANA_PYTHON" "$VELTRANA_HERE/screenreader.py" --orca-debug "$VELTRANA_WORK/orca-debug.txt" \
        "$@"
' screenreader "$program" "$@" || status=$?
exit $status
