#pragma once
// The command line of tandem-drive. Every option here is a contract that scripted tests rely on
// (listed in README.md); parsing never exits, it returns an error text for main to print.

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace app {

struct Options {
    std::string dataDir;                     ///< --data-dir; empty: $XDG_DATA_HOME/tandem-drive
    std::string assetsDir;                   ///< --assets; empty: the assets installed beside the program
    bool headless = false;                   ///< --headless: no window, no audio device
    bool fast = false;                       ///< --fast: virtual clock, frames do not wait
    double frameDt = 1.0 / 60.0;             ///< --frame-dt: real seconds per frame under --fast
    std::optional<unsigned long long> seed;  ///< --seed
    std::optional<double> quitAt;            ///< --quit-at SECONDS
    std::string today;                       ///< --today YYYY-MM-DD
    std::string network = "auto";            ///< --network auto|online|offline
    std::string language;                    ///< --language NAME: this run's language, stored as the choice
    std::string settingsFile;                ///< --settings FILE
    std::string scene;                       ///< --scene NAME
    std::optional<int> playLevel;            ///< --play LEVEL (1..35)
    std::string mode = "chained";            ///< --mode chained|race
    std::optional<int> vehicle;              ///< --vehicle INDEX (0-based)
    std::string scriptFile;                  ///< --script FILE
    std::string traceFile;                   ///< --trace FILE ('-' = stdout)
    std::vector<std::pair<double, std::string>> screenshots;     ///< --screenshot SECONDS:FILE
    bool stats = false;                                          ///< --stats
    std::vector<std::pair<std::string, int>> storeInts;          ///< --store-int KEY=N
    std::vector<std::pair<std::string, std::string>> storeStrs;  ///< --store-str KEY=TEXT
    std::string dumpStore;                                       ///< --dump-store FILE ('-' = stdout)
    bool verbose = false;                                        ///< --verbose: debug log on stderr
    bool help = false;                                           ///< --help
};

/// Parses argv; on failure returns false and a message naming the option and the value.
bool parseOptions(const std::vector<std::string>& args, Options& out, std::string& error);
/// The usage text printed by --help and after a bad option.
const char* usageText();

}  // namespace app
