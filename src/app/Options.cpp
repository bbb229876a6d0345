#include "app/Options.h"

#include <charconv>
#include <cmath>

namespace app {

namespace {

constexpr int kLevels = 35;

bool toDouble(const std::string& s, double& v) {
    const char* b = s.data();
    auto [p, ec] = std::from_chars(b, b + s.size(), v);
    return ec == std::errc() && p == b + s.size() && std::isfinite(v);
}

template <class T>
bool toInteger(const std::string& s, T& v) {
    const char* b = s.data();
    auto [p, ec] = std::from_chars(b, b + s.size(), v);
    return ec == std::errc() && p == b + s.size();
}

bool validDate(const std::string& s) {
    if (s.size() != 10 || s[4] != '-' || s[7] != '-') return false;
    int y = 0, m = 0, d = 0;
    if (!toInteger(s.substr(0, 4), y) || !toInteger(s.substr(5, 2), m) || !toInteger(s.substr(8, 2), d)) return false;
    static const int days[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (m < 1 || m > 12 || d < 1 || d > days[m - 1]) return false;
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return !(m == 2 && d == 29 && !leap);
}

} // namespace

const char* usageText() {
    return "usage: tandem-drive [options]\n"
           "  --data-dir DIR           where the player's data lives (default $XDG_DATA_HOME/tandem-drive)\n"
           "  --assets DIR             play from another asset folder (a copy of share/tandem-drive/assets)\n"
           "  --headless               no window and no audio device\n"
           "  --fast                   virtual clock: each frame advances --frame-dt seconds without waiting\n"
           "  --frame-dt SECONDS       frame length under --fast (default 0.016667)\n"
           "  --seed N                 random seed\n"
           "  --quit-at SECONDS        quit after this much (real or virtual) time\n"
           "  --today YYYY-MM-DD       the local date the game sees\n"
           "  --network auto|online|offline\n"
           "  --settings FILE          JSON overrides of the build settings\n"
           "  --scene NAME             start in another scene\n"
           "  --play LEVEL --mode chained|race --vehicle INDEX\n"
           "                           enter the level scene as if the menu had chosen\n"
           "  --script FILE            timed actions, one per line: SECONDS ACTION ARGS\n"
           "  --trace FILE             JSON-lines trace ('-' = stdout)\n"
           "  --screenshot SECONDS:FILE  write a PNG of the frame (repeatable)\n"
           "  --stats                  print frame-time figures at exit\n"
           "  --store-int KEY=N        store a value before start (repeatable)\n"
           "  --store-str KEY=TEXT     store a value before start (repeatable)\n"
           "  --dump-store FILE        write every stored key and value as JSON at exit ('-' = stdout)\n"
           "  --verbose                debug log on stderr\n"
           "  --help\n";
}

bool parseOptions(const std::vector<std::string>& args, Options& o, std::string& error) {
    bool modeGiven = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) -> bool {
            if (i + 1 >= args.size()) {
                error = "option " + a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") o.headless = true;
        else if (a == "--fast") o.fast = true;
        else if (a == "--stats") o.stats = true;
        else if (a == "--verbose") o.verbose = true;
        else if (a == "--help" || a == "-h") o.help = true;
        else if (a == "--data-dir") {
            if (!value(o.dataDir)) return false;
        } else if (a == "--assets") {
            if (!value(o.assetsDir)) return false;
            if (o.assetsDir.empty()) {
                error = "--assets: needs a folder";
                return false;
            }
        } else if (a == "--frame-dt") {
            if (!value(v)) return false;
            if (!toDouble(v, o.frameDt) || o.frameDt <= 0.0 || o.frameDt > 1.0) {
                error = "--frame-dt: '" + v + "' is not a frame length in seconds (0 < s <= 1)";
                return false;
            }
        } else if (a == "--seed") {
            if (!value(v)) return false;
            unsigned long long s = 0;
            if (!toInteger(v, s)) {
                error = "--seed: '" + v + "' is not a non-negative integer";
                return false;
            }
            o.seed = s;
        } else if (a == "--quit-at") {
            if (!value(v)) return false;
            double s = 0;
            if (!toDouble(v, s) || s < 0.0) {
                error = "--quit-at: '" + v + "' is not a time in seconds";
                return false;
            }
            o.quitAt = s;
        } else if (a == "--today") {
            if (!value(o.today)) return false;
            if (!validDate(o.today)) {
                error = "--today: '" + o.today + "' is not a date YYYY-MM-DD";
                return false;
            }
        } else if (a == "--network") {
            if (!value(o.network)) return false;
            if (o.network != "auto" && o.network != "online" && o.network != "offline") {
                error = "--network: '" + o.network + "' is not one of auto, online, offline";
                return false;
            }
        } else if (a == "--settings") {
            if (!value(o.settingsFile)) return false;
        } else if (a == "--scene") {
            if (!value(o.scene)) return false;
        } else if (a == "--play") {
            if (!value(v)) return false;
            int level = 0;
            if (!toInteger(v, level) || level < 1 || level > kLevels) {
                error = "--play: '" + v + "' is not a level number from 1 to " + std::to_string(kLevels);
                return false;
            }
            o.playLevel = level;
        } else if (a == "--mode") {
            if (!value(o.mode)) return false;
            if (o.mode != "chained" && o.mode != "race") {
                error = "--mode: '" + o.mode + "' is not chained or race";
                return false;
            }
            modeGiven = true;
        } else if (a == "--vehicle") {
            if (!value(v)) return false;
            int index = 0;
            if (!toInteger(v, index) || index < 0) {
                error = "--vehicle: '" + v + "' is not a vehicle index (0 or more)";
                return false;
            }
            o.vehicle = index;
        } else if (a == "--script") {
            if (!value(o.scriptFile)) return false;
        } else if (a == "--trace") {
            if (!value(o.traceFile)) return false;
        } else if (a == "--screenshot") {
            if (!value(v)) return false;
            const auto colon = v.find(':');
            double at = 0;
            if (colon == std::string::npos || !toDouble(v.substr(0, colon), at) || at < 0.0 || colon + 1 >= v.size()) {
                error = "--screenshot: '" + v + "' is not SECONDS:FILE";
                return false;
            }
            o.screenshots.emplace_back(at, v.substr(colon + 1));
        } else if (a == "--store-int" || a == "--store-str") {
            if (!value(v)) return false;
            const auto eq = v.find('=');
            if (eq == std::string::npos || eq == 0) {
                error = a + ": '" + v + "' is not KEY=VALUE";
                return false;
            }
            const std::string key = v.substr(0, eq), text = v.substr(eq + 1);
            if (a == "--store-int") {
                int n = 0;  // the store keeps 32-bit integers
                if (!toInteger(text, n)) {
                    error = "--store-int: '" + text + "' is not a 32-bit integer (key " + key + ")";
                    return false;
                }
                o.storeInts.emplace_back(key, n);
            } else {
                o.storeStrs.emplace_back(key, text);
            }
        } else if (a == "--dump-store") {
            if (!value(o.dumpStore)) return false;
        } else {
            error = "unknown option '" + a + "'";
            return false;
        }
    }
    if ((modeGiven || o.vehicle) && !o.playLevel) {
        error = "--mode and --vehicle go with --play LEVEL";
        return false;
    }
    if (o.playLevel && !o.scene.empty()) {
        error = "--play and --scene cannot be used together";
        return false;
    }
    return true;
}

} // namespace app
