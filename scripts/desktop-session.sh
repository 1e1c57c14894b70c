#!/usr/bin/env bash
# Runs a command the way it runs on a user's desktop, but privately: on its own X display (Xvfb) with a
# reparenting window manager (openbox) and its own session bus (so the accessibility bus can start), with
# an unlocked keyring on it.
# Everything started here ends with the command, whose exit status this script returns.
#
#   desktop-session.sh COMMAND...          the session, with the caller's home and runtime folders
#   desktop-session.sh --test COMMAND...   the same with a home and runtime folder and processes of its
#                                          own, so that any number of tests can run side by side
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

if [[ "${1:-}" == "--first" ]]; then
  # The first process of a namespace takes over every orphan in it; the shell reaps them without a word.
  shift
  status=0
  dbus-run-session -- "$here/desktop-session.sh" --inside "$@" || status=$?
  exit "$status"
fi

if [[ "${1:-}" == "--inside" ]]; then
  shift
  openbox >/dev/null 2>&1 &
  wm=$!
  trap 'kill "$wm" 2>/dev/null || true; wait "$wm" 2>/dev/null || true' EXIT
  # The window manager announces itself on the root window once it manages windows.
  for _ in $(seq 200); do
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

own_folders=false
if [[ "${1:-}" == "--test" ]]; then
  own_folders=true
  shift
fi

session=$(mktemp -d "${TMPDIR:-/tmp}/playdock-session.XXXXXX")
xvfb=
cleanup() {
  if [[ -n "$xvfb" ]]; then
    kill "$xvfb" 2>/dev/null || true
    wait "$xvfb" 2>/dev/null || true
  fi
  rm -rf "$session"
}
trap cleanup EXIT

# The display starts outside the namespace: the X server's lock files name it by a process id that every
# other session on this machine must be able to check. It picks a free display itself and says which.
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$session/display" >"$session/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 400); do
  [[ -s "$session/display" ]] && break
  kill -0 "$xvfb" 2>/dev/null || break
  sleep 0.025
done
display=$(tr -dc '0-9' <"$session/display")
if [[ -z "$display" ]]; then
  echo "desktop-session: the X server did not start:" >&2
  cat "$session/xvfb.log" >&2
  exit 1
fi
export DISPLAY=":$display"
unset WAYLAND_DISPLAY XAUTHORITY

status=0
if $own_folders; then
  mkdir -m 700 "$session/home" "$session/run"
  export HOME="$session/home" XDG_RUNTIME_DIR="$session/run"
  unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME XDG_STATE_HOME
  # A pid namespace whose first process takes every other one with it when it ends, and a /proc that
  # shows only this session's processes, so that tests side by side never end each other's hosts. Root
  # needs no user namespace for it; anyone else maps only themselves.
  namespace=(unshare --pid --mount --fork --kill-child --mount-proc)
  if [[ $(id -u) -ne 0 ]]; then
    namespace=(unshare --user --map-current-user --pid --mount --fork --kill-child --mount-proc)
  fi
  if ! "${namespace[@]}" true 2>/dev/null; then
    # Without one, sessions that start shells must take turns.
    echo "desktop-session: no private process namespace here; tests take turns" >&2
    exec {turn}>"${TMPDIR:-/tmp}/playdock-test-sessions.lock"
    flock "$turn"
    namespace=()
  fi
  "${namespace[@]}" "$here/desktop-session.sh" --first "$@" || status=$?
else
  dbus-run-session -- "$here/desktop-session.sh" --inside "$@" || status=$?
fi
exit "$status"
