#!/usr/bin/env bash
# Fails when a file includes a folder of a higher layer. Each folder may include only the folders listed
# for it (its own included); the order is platform < store < host < startup < shell < app, with the
# updater, the demo site and the tools beside the shell on what they need. Inside shell/ the same holds
# room by room: the kit under everything, the tabs over it, then what builds on tabs, the opening of
# pages, the panels that open them, and the window that composes them all. host/ holds three roles:
# the contract both ends share, the shell's client side and the host process's server side.
set -euo pipefail
cd "$(dirname "$0")/.."

declare -A folders=(
  [platform]="platform"
  [store]="platform store"
  [host]="platform host"
  [startup]="platform store host startup"
  [shell]="platform store host startup shell"
  [app]="platform store host startup shell app"
  [updater]="platform store startup updater"
  [demo]="platform store demo"
  [tools]="platform store tools"
)
declare -A rooms=(
  [kit]="kit"
  [tabs]="kit tabs"
  [accounts]="kit tabs accounts"
  [capture]="kit tabs capture"
  [opening]="kit tabs accounts opening"
  [catalogue]="kit tabs accounts opening catalogue"
  [history]="kit tabs accounts opening catalogue history"
  [session]="kit tabs accounts opening session"
  [favorites]="kit tabs opening favorites"
  [side]="kit tabs opening side"
  [window]="kit tabs accounts capture opening session catalogue history favorites side window"
)

# Inside host/ by role: what both ends share, then the shell's side and the host process's side, which
# never include each other.
declare -A host_rooms=(
  [contract]="contract"
  [client]="contract client"
  [server]="contract server"
)

status=0
# check PREFIX LAYERS-ARRAY: every source below PREFIX is in a layer (the first folder below PREFIX) and
# includes "PREFIXfolder/..." only for folders its layer allows.
check() {
  local prefix=$1
  local -n allowed=$2
  local file layer included
  while IFS= read -r file; do
    layer=${file#"$prefix"}
    layer=${layer%%/*}
    if [[ "$layer" == "${file#"$prefix"}" || -z "${allowed[$layer]+set}" ]]; then
      [[ -z "$prefix" ]] && continue  # top-level files and folders without rules
      echo "$file is in no room of $prefix (add its folder to scripts/check-layers.sh)" >&2
      status=1
      continue
    fi
    while IFS= read -r included; do
      if [[ " ${allowed[$layer]} " != *" $included "* ]]; then
        echo "$file includes $prefix$included/, a layer above $prefix$layer/" >&2
        status=1
      fi
    done < <(sed -n -E "s|^#include \"${prefix}([^/\"]+)/.*|\\1|p" "$file")
  done < <(git ls-files -co --exclude-standard -- "${prefix:-.}" | grep -E '\.(cpp|h)$' || true)
}
check "" folders
check "shell/" rooms
check "host/" host_rooms
# The shell runs the client side only; the program's entry (app/) is the one place that starts either role.
while IFS=: read -r file line _; do
  echo "$file:$line includes host/server/, which only the host process runs" >&2
  status=1
done < <(git ls-files -co --exclude-standard -- shell startup updater | grep -E '\.(cpp|h)$' |
           xargs -r grep -n '^#include "host/server/' || true)
exit "$status"
