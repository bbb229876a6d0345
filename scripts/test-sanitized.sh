#!/usr/bin/env bash
# The unit and scenario tests again under AddressSanitizer + UndefinedBehaviorSanitizer (with
# LeakSanitizer), then the tests of code that crosses threads under ThreadSanitizer.
#   scripts/test-sanitized.sh            both
#   scripts/test-sanitized.sh --address  only ASan + UBSan + LSan
#   scripts/test-sanitized.sh --thread   only TSan
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
mode=${1:-all}
"$root/scripts/install-deps.sh"
jobs=$(nproc 2>/dev/null || echo 2)
export SDL_AUDIODRIVER=dummy

if [ "$mode" = all ] || [ "$mode" = --address ]; then
  "$root/scripts/build.sh" "$root/build-asan" RelWithDebInfo -DTD_SANITIZE=ON -DTD_BUILD_BENCH=OFF
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  # Tests that open a GL context or a window (the real-mouse scenario too) load Mesa's driver and the X11/offscreen video
  # drivers; those leak small buffers in modules that are unloaded before LeakSanitizer looks,
  # so the frames cannot be named, let alone suppressed. They run with leak checking off;
  # everything else runs with it on.
  gl_tests='^(GlScene|ShaderVariants|UiPixels|WindowInput|LevelSceneInput|LevelSelectionTest|RealMouseTest|GarageOnScreen)\.|^input\.real_'
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
    ctest --test-dir "$root/build-asan" --output-on-failure --parallel "$jobs" --timeout 900 -L 'unit|scenario' -E "$gl_tests"
  ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 \
    ctest --test-dir "$root/build-asan" --output-on-failure --parallel "$jobs" --timeout 900 -L 'unit|scenario' -R "$gl_tests"
fi

if [ "$mode" = all ] || [ "$mode" = --thread ]; then
  # Only the tests whose code runs on more than one thread: the main-thread dispatcher, toasts
  # posted from any thread, the web client's worker, the configuration downloads and the
  # advertising SDK's worker with the rewarded videos and the analytics uploads, and the promotion
  # pictures painted on workers.
  TD_BUILD_TARGETS="engine_core_tests engine_ui_tests engine_web_tests engine_ads_tests engine_analytics_tests game_services_tests" \
    "$root/scripts/build.sh" "$root/build-tsan" RelWithDebInfo -DTD_TSAN=ON -DTD_BUILD_BENCH=OFF
  export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1
  ctest --test-dir "$root/build-tsan" --output-on-failure --parallel "$jobs" --timeout 900 \
    -R 'Dispatcher|Toast|WebFixture|ConfigReader|Ads|AdActions|Rewarded|AnalyticsService|AnalyticsUpload|Promotion'
fi
