#!/usr/bin/env bash
# Installs what is missing, builds in Release and starts the game. Extra arguments go to the game.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" "$root/build" Release
exec "$root/build/bin/tandem-drive" "$@"
