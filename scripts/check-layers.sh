#!/usr/bin/env bash
# Fails when a file includes a folder of a higher layer. Each folder may include only the folders listed
# for it (its own included); the order is platform < store < host < startup < shell < app, with the
# updater, the demo site and the tools beside the shell on what they need.
set -euo pipefail
cd "$(dirname "$0")/.."

declare -A allowed=(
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

status=0
for folder in "${!allowed[@]}"; do
  while IFS= read -r line; do
    file=${line%%:*}
    included=$(sed -E 's/.*#include "([^/"]+)\/.*/\1/' <<<"${line#*:}")
    if [[ " ${allowed[$folder]} " != *" $included "* ]]; then
      echo "$file includes $included/, a layer above $folder/" >&2
      status=1
    fi
  done < <(git ls-files -co --exclude-standard -- "$folder/*.cpp" "$folder/*.h" |
             xargs -r grep -H -E '^#include "[^/"]+/' || true)
done
exit "$status"
