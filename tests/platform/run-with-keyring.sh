#!/usr/bin/env bash
# Runs a test program inside a D-Bus session of its own with an unlocked gnome-keyring as the
# secret service, in a temporary HOME, so that the keychain road is tested for real.
set -euo pipefail
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
export HOME="$home" XDG_DATA_HOME="$home/data" XDG_RUNTIME_DIR="$home/run"
mkdir -p "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
exec dbus-run-session -- bash -c '
    printf "test-keyring" | gnome-keyring-daemon --unlock --components=secrets >/dev/null
    VARNISTO_KEYRING_TEST=1 "$@"' keyring "$@"
