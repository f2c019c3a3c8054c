#!/usr/bin/env bash
# Runs the keyring test (its program is the first argument, the rest are its arguments) in a
# D-Bus session of its own, with a keyring daemon started and unlocked in it and a home folder
# of its own, so that the test never reaches the keyring of whoever runs it. Where no daemon
# can be started the program runs without one and skips its cases.
set -euo pipefail

if ! command -v dbus-run-session >/dev/null || ! command -v gnome-keyring-daemon >/dev/null \
    || ! command -v dbus-send >/dev/null; then
    exec "$@"
fi
home=$(mktemp -d /tmp/kvt-keyring.XXXXXX)
trap 'rm -rf "$home"' EXIT
export HOME=$home XDG_DATA_HOME=$home/data XDG_CONFIG_HOME=$home/config
export XDG_RUNTIME_DIR=$home/run
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset DISPLAY WAYLAND_DISPLAY

# The daemon stays in the foreground, a child of the session's shell, which ends it: left to
# itself it would outlive the session. Its password comes on standard input, never on the
# command line.
session='
    printf "kvt-test\n" | gnome-keyring-daemon --foreground --unlock --components=secrets \
        >/dev/null 2>&1 &
    daemon=$!
    for attempt in $(seq 1 50); do
        if dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
            org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null \
            | grep -q "boolean true"; then
            export KVT_TEST_KEYRING=1
            break
        fi
        sleep 0.1
    done
    [[ -n ${KVT_TEST_KEYRING:-} ]] || echo "No keyring daemon could be started in the test session." >&2
    status=0
    "$@" || status=$?
    kill "$daemon" 2>/dev/null || true
    wait "$daemon" 2>/dev/null || true
    exit "$status"'
dbus-run-session -- bash -c "$session" keyring-session "$@" 2> >(grep -v "Failed to set fd limit" >&2)
