#!/usr/bin/env bash
# Sets everything up, builds, and starts the shell from its program folder.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
scripts/build.sh release

cd build/app
# Browser hosts are started from the class registration; write it (idempotent) before the first start.
./playdock -REGSERVER
exec ./playdock "$@"
