// tandem-drive: the game's entry point.
#include "app/Options.h"
#include "app/Program.h"
#include "engine/platform/Allocator.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    engine::platform::tuneAllocator();
    std::vector<std::string> args(argv + 1, argv + argc);
    app::Options options;
    std::string error;
    // Exit code 2 matches the one Program.cpp uses for a bad start.
    if (!app::parseOptions(args, options, error)) {
        std::fprintf(stderr, "tandem-drive: %s\n\n%s", error.c_str(), app::usageText());
        return 2;
    }
    // Looked at only after a full parse, so a bad option beside --help still ends in the error
    // above.
    if (options.help) {
        std::fputs(app::usageText(), stdout);
        return 0;
    }
    return app::runProgram(options, argv[0]);
}
