#pragma once
// One run of the game: sets up folders, log, trace, clock, engine, store and scenes from the
// options, runs the frame loop, and tidies up (trace `quit`, --dump-store, --stats).

#include "app/Options.h"

namespace app {

/// Returns the process exit code.
int runProgram(const Options& options, const char* argv0);

}  // namespace app
