#!/usr/bin/env bash
# The layers' include direction: engine <- vehicle kit <- game <- program.
#  - no engine file includes the kit, the game or the program;
#  - no kit file includes the game or the program;
#  - no game file includes the program; inside the game, state <- audio <- services <- frontend
#    <- game, and meta builds on services and frontend (the boot scene joins them in src/app);
#  - no library puts all of src/ on its include path. Each library exports only its own headers
#    (td_headers in cmake/ProjectOptions.cmake), so an include of a library that is not linked
#    fails to compile; this keeps that from being undone.
set -euo pipefail
cd "$(dirname "$0")/.."
status=0
forbid() {  # forbid FOLDER PATTERN WHAT
  local hits
  hits=$(grep -rnE --include='*.h' --include='*.cpp' "^[[:space:]]*#[[:space:]]*include[[:space:]]+[\"<]($2)/" "$1" || true)
  if [ -n "$hits" ]; then
    echo "check-includes: $3:" >&2
    echo "$hits" >&2
    status=1
  fi
}
forbid src/engine 'vehicle|tandem|app' "the engine includes the kit, the game or the program"
forbid src/vehicle 'tandem|app' "the vehicle kit includes the game or the program"
forbid src/tandem 'app' "the game includes the program"
forbid src/tandem/state 'tandem/(audio|services|frontend|game|meta)' "stored state includes a feature"
forbid src/tandem/audio 'tandem/(services|frontend|game|meta)' "the sound player includes a feature"
forbid src/tandem/services 'tandem/(game|meta)' "the services include the level or the prompts"
# The services may use the shared page builders and colours, nothing else of the menu.
menu=$(grep -rnE --include='*.h' --include='*.cpp' '^[[:space:]]*#[[:space:]]*include[[:space:]]+"tandem/frontend/' src/tandem/services |
  grep -vE 'tandem/frontend/(Pages|Palette)\.h"' || true)
if [ -n "$menu" ]; then
  echo "check-includes: the services include the menu:" >&2
  echo "$menu" >&2
  status=1
fi
forbid src/tandem/frontend 'tandem/(game|meta)' "the menu includes the level scene or the prompts"
forbid src/tandem/game 'tandem/meta' "the level scene includes the prompts"
forbid src/tandem/meta 'tandem/game' "the prompts include the level scene"
wide=$(grep -rnE 'include_directories\([^)]*PROJECT_SOURCE_DIR\}/src[ )]' --include=CMakeLists.txt src tests bench samples tools || true)
if [ -n "$wide" ]; then
  echo "check-includes: a target puts all of src/ on its include path (use td_headers):" >&2
  echo "$wide" >&2
  status=1
fi
[ "$status" -eq 0 ] && echo "check-includes: the layers' includes point one way"
exit "$status"
