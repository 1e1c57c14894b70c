#!/usr/bin/env bash
# Runs a command the way it runs on a user's desktop, but privately: on its own X display (Xvfb) with a
# reparenting window manager (openbox) and its own session bus (so the accessibility bus can start), with
# an unlocked keyring on it.
# Everything started here ends with the command, whose exit status this script returns.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

if [[ "${1:-}" == "--inside" ]]; then
  shift
  openbox >/dev/null 2>&1 &
  wm=$!
  trap 'kill "$wm" 2>/dev/null || true; wait "$wm" 2>/dev/null || true' EXIT
  # The window manager announces itself on the root window once it manages windows.
  for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.05
  done
  # On a desktop the accessibility registry is running before any program starts; started on demand
  # instead, the first program to ask waits for it, and with it every call that program answers.
  a11y=$(dbus-send --session --print-reply=literal --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress \
           2>/dev/null | tr -d ' ' || true)
  if [[ -n "$a11y" ]]; then
    dbus-send --bus="$a11y" --print-reply --dest=org.a11y.atspi.Registry /org/a11y/atspi/registry \
      org.freedesktop.DBus.Peer.Ping >/dev/null 2>&1 || true
  fi
  # A desktop keeps its users' secrets in an unlocked keyring on the session bus; this session's lives in a
  # scratch folder and ends with the bus.
  if command -v gnome-keyring-daemon >/dev/null; then
    keyring=$(mktemp -d)
    mkdir -m 700 "$keyring/run"
    printf 'playdock-session' | XDG_DATA_HOME="$keyring" XDG_RUNTIME_DIR="$keyring/run" \
      gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>&1 || true
    trap 'kill "$wm" 2>/dev/null || true; wait "$wm" 2>/dev/null || true; rm -rf "$keyring"' EXIT
  fi
  status=0
  "$@" || status=$?
  exit "$status"
fi

exec xvfb-run -a -s "-screen 0 1280x800x24" dbus-run-session -- "$here/desktop-session.sh" --inside "$@"
