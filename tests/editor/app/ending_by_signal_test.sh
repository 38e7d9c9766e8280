#!/usr/bin/env bash
# SIGTERM, SIGHUP and SIGINT end the window editor as closing would, without asking: it exits
# with 0 and leaves no link objects behind, so that the next editor starts at once.
#   ending_by_signal_test.sh HALVOREN   (under run-with-xvfb)
set -euo pipefail
program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/runtime" "$work/user" "$work/state"
chmod 700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime" HALVOREN_CONFIG_HOME="$work/user"
export HALVOREN_STATE_HOME="$work/state" HALVOREN_LINK_NAME="HalvorenSignalTest$$"
for signal in TERM HUP INT; do
    "$program" &
    editor=$!
    if ! xdotool search --sync --onlyvisible --pid "$editor" >/dev/null 2>&1; then
        echo "no window for the $signal run" >&2
        exit 1
    fi
    kill -"$signal" "$editor"
    status=0
    timeout 20 tail --pid="$editor" -f /dev/null || { echo "SIG$signal: still running" >&2; exit 1; }
    wait "$editor" || status=$?
    if [[ $status -ne 0 ]]; then
        echo "SIG$signal: exit status $status" >&2
        exit 1
    fi
    left=$(find "$work/runtime" -mindepth 1 | grep -c "$HALVOREN_LINK_NAME" || true)
    if [[ $left -ne 0 ]]; then
        echo "SIG$signal: the link's objects are left:" >&2
        find "$work/runtime" -mindepth 1 >&2
        exit 1
    fi
done
echo "every ending signal closed the editor"
