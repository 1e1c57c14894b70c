#!/usr/bin/env bash
# The shell's start, from exec to its window shown with the catalogue loaded, the updater's check done
# against the demo site and the homepage complete in its first host, with where the time goes. Each round
# runs the built program from a fresh copy of its folder, as a new user, against the demo site; the
# program marks its stages (PLAYDOCK_START_TRACE) in milliseconds since its process started.
#   xvfb-run -a bench/shell_start_bench.sh [ROUNDS]
set -euo pipefail
rounds=${1:-5}
root=$(cd "$(dirname "$0")/.." && pwd)
app=$root/build/app
work=$(mktemp -d)
demo_pid=
shell_pid=
cleanup() {
  [[ -n "$shell_pid" ]] && pkill -KILL -f "$work/" 2>/dev/null || true
  [[ -n "$demo_pid" ]] && kill "$demo_pid" 2>/dev/null && wait "$demo_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

"$app/playdock-demo-site" --port 0 >"$work/demo.log" 2>&1 &
demo_pid=$!
for _ in $(seq 100); do
  grep -q '^listening on ' "$work/demo.log" && break
  sleep 0.05
done
base=$(sed -n 's|^listening on \(http://[^/]*\).*|\1|p' "$work/demo.log")
[[ -n "$base" ]] || { echo "the demo site did not start" >&2; cat "$work/demo.log" >&2; exit 1; }
export PLAYDOCK_SITE=$base PLAYDOCK_FORUM=$base PLAYDOCK_MINIGAME=$base PLAYDOCK_UPDATE=$base
export PLAYDOCK_SEARCH_GAME=$base PLAYDOCK_SEARCH_BAIDU=$base
PLAYDOCK_UPDATE_KEY=$("$app/playdock-demo-site" --print-key)
export PLAYDOCK_UPDATE_KEY

stages="main single-instance display database updater window-built window-shown first-host first-browser first-navigate start-page first-page"
for round in $(seq "$rounds"); do
  folder=$work/app-$round
  home=$work/home-$round
  cp -a "$app" "$folder"
  mkdir -p "$home"
  export HOME=$home XDG_DATA_HOME=$home/data XDG_CACHE_HOME=$home/cache XDG_CONFIG_HOME=$home/config
  export PLAYDOCK_REGISTRY=$home/registry.json PLAYDOCK_PROMPT_LOG=$home/prompts.jsonl
  "$folder/playdock" -REGSERVER
  export PLAYDOCK_START_TRACE=$work/trace-$round
  # Pages are not cached from one round to the next: every round is a first start of a new user.
  sync
  "$folder/playdock" >"$work/shell-$round.log" 2>&1 &
  shell_pid=$!
  for _ in $(seq 600); do
    grep -q '^first-page ' "$PLAYDOCK_START_TRACE" 2>/dev/null && break
    sleep 0.05
  done
  grep -q '^first-page ' "$PLAYDOCK_START_TRACE" 2>/dev/null || {
    echo "round $round: the homepage did not complete" >&2
    cat "$work/shell-$round.log" >&2
    exit 1
  }
  kill -TERM "$shell_pid" 2>/dev/null || true
  sleep 1
  pkill -KILL -f "$folder/" 2>/dev/null || true
  wait "$shell_pid" 2>/dev/null || true
  shell_pid=
  printf 'round %d:' "$round"
  for stage in $stages; do
    printf ' %s %s' "$stage" "$(awk -v s="$stage" '$1 == s {print $2}' "$PLAYDOCK_START_TRACE")"
  done
  printf '\n'
done

echo "medians (ms since exec), and the time each stage took:"
previous=0
for stage in $stages; do
  median=$(cat "$work"/trace-* | awk -v s="$stage" '$1 == s {print $2}' | sort -n |
    awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}')
  printf '  %-19s %6s ms  (+%s)\n' "$stage" "$median" "$((median - previous))"
  previous=$median
done
