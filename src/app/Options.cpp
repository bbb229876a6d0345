/*
 * Turns the argument list into an Options value by way of one table, kOptions, whose rows hold a
 * name, a value count, help lines and a function that checks and stores the value. parseOptions
 * walks the arguments, finds the row for each and calls its function, stopping at the first
 * refusal. Rules that span several options are checked once the walk is over, so the order on the
 * command line does not affect them. usageText joins the help lines of the same table, so a new
 * row is parsed and documented together.
 */
#include "app/Options.h"

#include <charconv>
#include <cmath>
#include <string_view>

namespace app {

namespace {

// Highest level --play accepts, inclusive; its refusal message is built from this constant as
// well.
constexpr int kLevels = 35;

// Parses with from_chars, which ignores the locale, so the decimal separator is a point on every
// machine. It may have written v even when it returns false: "1.5s" leaves 1.5 there.
bool toDouble(const std::string& s, double& v) {
    const char* b = s.data();
    auto [p, ec] = std::from_chars(b, b + s.size(), v);
    // The whole text must be consumed, which turns down "1.5s". The isfinite test is needed
    // because from_chars reads "inf" and "nan" as numbers.
    return ec == std::errc() && p == b + s.size() && std::isfinite(v);
}

// The caller's choice of T is the range check: a number that does not fit T is an error, and an
// unsigned T takes no minus sign. Empty text fails too.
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
    // February stands at 29 here; the leap-year test below takes the 29th back in common years.
    static const int days[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month is tested first because it indexes the table: m = 0 or 13 would read outside it.
    if (m < 1 || m > 12 || d < 1 || d > days[m - 1]) return false;
    // 2000 is a leap year through the 400 rule, 1900 is not. So 2023-02-29 passes the day table
    // and is turned down by the last line.
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return !(m == 2 && d == 29 && !leap);
}

/// The parse in progress: where values go, where a refusal is written, what the later checks need.
struct Parsing {
    // The caller's own object, written as the parse goes: after a refusal it still holds the
    // values stored before it.
    Options& o;
    std::string& error;
    // Options::mode starts as "chained", so its value alone cannot tell whether --mode was given.
    bool modeGiven = false;

    // Returns false every time, so a check can end in "ok || p.refuse(...)" and the result passes
    // straight up to parseOptions.
    bool refuse(std::string why) {
        error = std::move(why);
        return false;
    }
};

/// One command-line option: its name, whether a value follows it, its lines of the usage text
/// (empty when another option's lines cover it) and what it does with its value.
struct OptionEntry {
    const char* name;
    int arity;  // 0: a switch; 1: takes the next argument as its value
    const char* usage;
    // A plain function pointer, so the lambdas in the table cannot capture; they reach the parse
    // through p. A switch is handed an empty string and ignores it.
    bool (*apply)(Parsing& p, const std::string& value);
};

/// KEY=VALUE, split at the first '='; the key must not be empty.
bool splitKeyValue(Parsing& p, const char* option, const std::string& v, std::string& key, std::string& text) {
    const auto eq = v.find('=');
    // Position 0 means an empty key, as in "=5". Later '=' signs belong to the text: "a=b=c" gives
    // "a" and "b=c", and "a=" gives an empty text.
    if (eq == std::string::npos || eq == 0) return p.refuse(std::string(option) + ": '" + v + "' is not KEY=VALUE");
    key = v.substr(0, eq);
    text = v.substr(eq + 1);
    return true;
}

// In the order of the usage text.
const OptionEntry kOptions[] = {
    {"--data-dir", 1,
     "  --data-dir DIR           where the player's data lives (default $XDG_DATA_HOME/tandem-drive)\n",
     [](Parsing& p, const std::string& v) {
         p.o.dataDir = v;
         return true;
     }},
    {"--assets", 1, "  --assets DIR             play from another asset folder (a copy of share/tandem-drive/assets)\n",
     [](Parsing& p, const std::string& v) {
         p.o.assetsDir = v;
         return !v.empty() || p.refuse("--assets: needs a folder");
     }},
    {"--headless", 0, "  --headless               no window and no audio device\n",
     [](Parsing& p, const std::string&) {
         p.o.headless = true;
         return true;
     }},
    {"--fast", 0, "  --fast                   virtual clock: each frame advances --frame-dt seconds without waiting\n",
     [](Parsing& p, const std::string&) {
         p.o.fast = true;
         return true;
     }},
    {"--frame-dt", 1, "  --frame-dt SECONDS       frame length under --fast (default 0.016667)\n",
     [](Parsing& p, const std::string& v) {
         // Zero is excluded because the virtual clock would then stand still from frame to frame.
         if (toDouble(v, p.o.frameDt) && p.o.frameDt > 0.0 && p.o.frameDt <= 1.0) return true;
         return p.refuse("--frame-dt: '" + v + "' is not a frame length in seconds (0 < s <= 1)");
     }},
    {"--seed", 1, "  --seed N                 random seed\n",
     [](Parsing& p, const std::string& v) {
         unsigned long long s = 0;
         // The unsigned type does the sign check: "-1" fails to parse.
         if (!toInteger(v, s)) return p.refuse("--seed: '" + v + "' is not a non-negative integer");
         p.o.seed = s;
         return true;
     }},
    {"--quit-at", 1, "  --quit-at SECONDS        quit after this much (real or virtual) time\n",
     [](Parsing& p, const std::string& v) {
         double s = 0;
         if (!toDouble(v, s) || s < 0.0) return p.refuse("--quit-at: '" + v + "' is not a time in seconds");
         p.o.quitAt = s;
         return true;
     }},
    {"--today", 1, "  --today YYYY-MM-DD       the local date the game sees\n",
     [](Parsing& p, const std::string& v) {
         p.o.today = v;
         return validDate(v) || p.refuse("--today: '" + v + "' is not a date YYYY-MM-DD");
     }},
    {"--network", 1, "  --network auto|online|offline\n",
     [](Parsing& p, const std::string& v) {
         p.o.network = v;
         return v == "auto" || v == "online" || v == "offline" ||
                p.refuse("--network: '" + v + "' is not one of auto, online, offline");
     }},
    {"--language", 1,
     "  --language NAME          start in this language (a name or code of assets/locale/languages.json),\n"
     "                           kept as the player's choice\n",
     [](Parsing& p, const std::string& v) {
         p.o.language = v;
         return !v.empty() || p.refuse("--language: needs a language name");
     }},
    {"--settings", 1, "  --settings FILE          JSON overrides of the build settings\n",
     [](Parsing& p, const std::string& v) {
         p.o.settingsFile = v;
         return true;
     }},
    {"--scene", 1, "  --scene NAME             start in another scene\n",
     [](Parsing& p, const std::string& v) {
         p.o.scene = v;
         return true;
     }},
    {"--play", 1,
     "  --play LEVEL --mode chained|race --vehicle INDEX\n"
     "                           enter the level scene as if the menu had chosen\n",
     [](Parsing& p, const std::string& v) {
         int level = 0;
         if (!toInteger(v, level) || level < 1 || level > kLevels)
             return p.refuse("--play: '" + v + "' is not a level number from 1 to " + std::to_string(kLevels));
         p.o.playLevel = level;
         return true;
     }},
    {"--mode", 1, "",
     [](Parsing& p, const std::string& v) {
         p.o.mode = v;
         if (v != "chained" && v != "race") return p.refuse("--mode: '" + v + "' is not chained or race");
         // Set for "chained" too, so that checkCombinations notices a --mode that merely repeats
         // the default.
         p.modeGiven = true;
         return true;
     }},
    {"--vehicle", 1, "",
     [](Parsing& p, const std::string& v) {
         int index = 0;
         if (!toInteger(v, index) || index < 0)
             return p.refuse("--vehicle: '" + v + "' is not a vehicle index (0 or more)");
         p.o.vehicle = index;
         return true;
     }},
    {"--script", 1, "  --script FILE            timed actions, one per line: SECONDS ACTION ARGS\n",
     [](Parsing& p, const std::string& v) {
         p.o.scriptFile = v;
         return true;
     }},
    {"--trace", 1, "  --trace FILE             JSON-lines trace ('-' = stdout)\n",
     [](Parsing& p, const std::string& v) {
         p.o.traceFile = v;
         return true;
     }},
    {"--screenshot", 1, "  --screenshot SECONDS:FILE  write a PNG of the frame (repeatable)\n",
     [](Parsing& p, const std::string& v) {
         const auto colon = v.find(':');
         double at = 0;
         // The first colon ends the time, so the file name may hold more: "2.5:a:b.png" is 2.5 and
         // "a:b.png". The last test refuses "3:", which has no file name.
         if (colon == std::string::npos || !toDouble(v.substr(0, colon), at) || at < 0.0 || colon + 1 >= v.size())
             return p.refuse("--screenshot: '" + v + "' is not SECONDS:FILE");
         p.o.screenshots.emplace_back(at, v.substr(colon + 1));
         return true;
     }},
    {"--stats", 0, "  --stats                  print frame-time figures at exit\n",
     [](Parsing& p, const std::string&) {
         p.o.stats = true;
         return true;
     }},
    {"--store-int", 1, "  --store-int KEY=N        store a value before start (repeatable)\n",
     [](Parsing& p, const std::string& v) {
         std::string key, text;
         if (!splitKeyValue(p, "--store-int", v, key, text)) return false;
         int n = 0;  // the store keeps 32-bit integers
         // The int type sets the limit: 2147483648 is refused, not wrapped.
         if (!toInteger(text, n))
             return p.refuse("--store-int: '" + text + "' is not a 32-bit integer (key " + key + ")");
         p.o.storeInts.emplace_back(key, n);
         return true;
     }},
    {"--store-str", 1, "  --store-str KEY=TEXT     store a value before start (repeatable)\n",
     [](Parsing& p, const std::string& v) {
         std::string key, text;
         if (!splitKeyValue(p, "--store-str", v, key, text)) return false;
         p.o.storeStrs.emplace_back(key, text);
         return true;
     }},
    {"--dump-store", 1, "  --dump-store FILE        write every stored key and value as JSON at exit ('-' = stdout)\n",
     [](Parsing& p, const std::string& v) {
         p.o.dumpStore = v;
         return true;
     }},
    {"--verbose", 0, "  --verbose                debug log on stderr\n",
     [](Parsing& p, const std::string&) {
         p.o.verbose = true;
         return true;
     }},
    {"--help", 0, "  --help\n",
     [](Parsing& p, const std::string&) {
         p.o.help = true;
         return true;
     }},
};

// Matches whole names only, so "--seed=5" is unknown and the value must be a separate argument.
// The result points into the static table and stays valid.
const OptionEntry* findOption(const std::string& arg) {
    // A view makes the comparison below one of characters; comparing with entry.name as two raw
    // pointers would not.
    const std::string_view name =
        arg == "-h" ? std::string_view("--help") : std::string_view(arg);  // the one short form
    for (const OptionEntry& entry : kOptions)
        if (name == entry.name) return &entry;
    return nullptr;
}

/// Options that only make sense together, or not at all together.
bool checkCombinations(Parsing& p) {
    // vehicle is tested for presence, not for its number, so --vehicle 0 without --play is refused
    // as well.
    if ((p.modeGiven || p.o.vehicle) && !p.o.playLevel) return p.refuse("--mode and --vehicle go with --play LEVEL");
    if (p.o.playLevel && !p.o.scene.empty()) return p.refuse("--play and --scene cannot be used together");
    return true;
}

}  // namespace

const char* usageText() {
    // Built on the first call and kept for the rest of the program, which is what keeps the
    // returned pointer valid.
    static const std::string text = [] {
        std::string t = "usage: tandem-drive [options]\n";
        for (const OptionEntry& entry : kOptions) t += entry.usage;
        return t;
    }();
    return text.c_str();
}

bool parseOptions(const std::vector<std::string>& args, Options& o, std::string& error) {
    Parsing p{o, error};
    // A named string lets both arms of the conditional below be references to const strings, so no
    // value is copied.
    static const std::string noValue;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const OptionEntry* option = findOption(a);
        if (!option) return p.refuse("unknown option '" + a + "'");
        // Must come before the call below, which reads args[i + 1] without a test of its own.
        if (option->arity > 0 && i + 1 >= args.size()) return p.refuse("option " + a + " needs a value");
        // Stepping i here keeps the loop from reading the value as an option. The value is taken
        // as it stands, even with leading dashes, which lets "-" name stdout. A repeated option
        // overwrites its earlier value, except those that append to a list.
        if (!option->apply(p, option->arity > 0 ? args[++i] : noValue)) return false;
    }
    return checkCombinations(p);
}

}  // namespace app
