#!/usr/bin/env bash
# Sets everything up, builds, starts the demo site (the stand-in for the maker's web servers) in the
# background, and runs the shell from its program folder against it. The demo site stops with the shell.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
scripts/build.sh release

# The interface speaks Chinese: without a font that has its characters every caption would be boxes.
if ! fc-list :lang=zh family | grep -q .; then
  echo "No font with Chinese characters is installed (scripts/setup.sh installs one)." >&2
  exit 1
fi

if [[ -z "${DISPLAY:-}" ]]; then
  echo "playdock needs an X display (DISPLAY is not set)." >&2
  exit 1
fi

cd build/app
# Browser hosts are started from the class registration; write it (idempotent) before the first start.
./playdock -REGSERVER

port=${PLAYDOCK_DEMO_PORT:-47810}
log=$(mktemp)
./playdock-demo-site --port "$port" >"$log" 2>&1 &
demo_pid=$!
trap 'kill "$demo_pid" 2>/dev/null || true; wait "$demo_pid" 2>/dev/null || true; rm -f "$log"' EXIT
for _ in $(seq 50); do
  grep -q '^listening on ' "$log" && break
  if ! kill -0 "$demo_pid" 2>/dev/null; then
    echo "The demo site did not start:" >&2
    cat "$log" >&2
    exit 1
  fi
  sleep 0.1
done

base="http://127.0.0.1:$port"
export PLAYDOCK_SITE=$base PLAYDOCK_FORUM=$base PLAYDOCK_MINIGAME=$base PLAYDOCK_UPDATE=$base
export PLAYDOCK_SEARCH_GAME=$base PLAYDOCK_SEARCH_BAIDU=$base
PLAYDOCK_UPDATE_KEY=$(./playdock-demo-site --print-key)
export PLAYDOCK_UPDATE_KEY
./playdock "$@"
