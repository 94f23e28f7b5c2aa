#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program on the demo SQLite database of the
# station folder ./station (or $VELMORA_HOME). Extra arguments go to the program.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
home="${VELMORA_HOME:-$PWD/station}"
exec build/src/velmora-pos --home "$home" --demo "$@"
