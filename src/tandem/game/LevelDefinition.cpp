/*
 * Turns JSON into checked level definitions, theme looks and the level catalogue. The internal
 * readers go through a value tree and throw a DataError at the first entry that breaks a rule; the
 * public functions catch it, put its text in the error argument and return false. A catalogue load
 * reads the themes, then the index, then the level files the index names. Results are built in
 * locals and handed over at the end, so a refused file leaves the caller's output as it was.
 */
#include "tandem/game/LevelDefinition.h"

#include "engine/data/DataFile.h"
#include "tandem/state/GameEnum.h"

#include <filesystem>

namespace tandem {

namespace {

using engine::data::Array;
using engine::data::DataError;
using engine::data::Document;
using engine::data::Named;
using engine::data::Object;
using engine::data::Value;

// Serves parsing, themeName and themeFromName alike, and its order is also the order of the looks
// that readThemes returns, so moving a row moves an entry there.
constexpr Named<NextThemeEnum> kThemes[] = {{"desert", NextThemeEnum::desert},
                                            {"highway", NextThemeEnum::highway},
                                            {"snow", NextThemeEnum::snow},
                                            {"water", NextThemeEnum::water},
                                            {"city", NextThemeEnum::city}};

// A new kind needs a row here and a case in readSegment, or its own fields are never read and get
// refused as unknown keys.
constexpr Named<TrackSegment::Kind> kSegments[] = {
    {"straight", TrackSegment::Kind::Straight}, {"curve", TrackSegment::Kind::Curve},
    {"slope", TrackSegment::Kind::Slope},       {"bump", TrackSegment::Kind::Bump},
    {"jump", TrackSegment::Kind::Jump},         {"bridge", TrackSegment::Kind::Bridge},
    {"narrow", TrackSegment::Kind::Narrow}};

// Reads the kind first, because it decides which further keys are required. A key that belongs to
// another kind, such as "gap" on a straight, is left unread and so refused at the end.
TrackSegment readSegment(const Value& v) {
    Object e = v.object();
    TrackSegment seg;
    seg.kind = e.required("type").oneOf(kSegments);
    const Value length = e.required("length");
    // The minimum of 1 m also keeps the slope check below from dividing by zero.
    seg.length = length.numberF(1.0f, 2000.0f);
    switch (seg.kind) {
        case TrackSegment::Kind::Curve: {
            const Value angle = e.required("angle");
            // The radius is the arc length divided by the angle in radians: 60 m through 90
            // degrees gives about 38.2 m and is refused, 70 m gives about 44.6 m and passes.
            // Angles near zero skip the test, as they would divide by almost nothing.
            seg.angle = angle.numberF(-180.0f, 180.0f);
            // Tighter than a 40 m radius is not drivable at level speeds with a chain.
            if (std::abs(seg.angle) > 1e-3f && seg.length / glm::radians(std::abs(seg.angle)) < 40.0f)
                angle.fail("turns tighter than a 40 m radius");
            break;
        }
        case TrackSegment::Kind::Slope: {
            const Value rise = e.required("rise");
            seg.rise = rise.numberF(-30.0f, 30.0f);
            // The absolute value applies the limit to descents too: a rise of -10 m over 50 m is
            // 0.2 and refused, over 100 m it is 0.1 and accepted.
            if (std::abs(seg.rise) / seg.length > 0.15f) rise.fail("steeper than 15 %");
            break;
        }
        case TrackSegment::Kind::Bump: seg.rise = e.required("rise").numberF(0.1f, 3.0f); break;
        case TrackSegment::Kind::Jump:
            seg.rise = e.required("rise").numberF(0.1f, 4.0f);
            // The gap is kept apart from the segment's length; readLevel adds both to the road
            // total.
            seg.gap = e.required("gap").numberF(1.0f, 30.0f);
            break;
        case TrackSegment::Kind::Narrow: seg.width = e.required("width").numberF(8.0f, 30.0f); break;
        case TrackSegment::Kind::Straight:
        case TrackSegment::Kind::Bridge: break;
    }
    e.rejectUnknownKeys();
    return seg;
}

// Appends to the list in file order and leaves it alone when the key is absent. The road length
// goes to readTrackItem with each entry, so the path must be built before this is called.
void readItems(Object& doc, const char* key, std::vector<TrackItem>& out, float roadLength) {
    auto list = doc.optional(key);
    if (!list) return;
    const Array items = list->array(0, kMaxItems);
    for (std::size_t i = 0; i < items.size(); ++i) {
        Object item = items[i].object();
        out.push_back(readTrackItem(item, roadLength));
    }
}

// The order matters: segments come before checkpoints, theme changes and items, because positions
// along the road are checked against the length of the path built from those segments. The unknown
// key check comes last, once every optional key has been asked for.
LevelDefinition readLevel(const Value& root, const std::string& file) {
    Object doc = root.object();
    LevelDefinition out;
    out.file = file;
    out.number = doc.required("level").integer(1, GameEnum::totalLevels);
    out.theme = doc.required("theme").oneOf(kThemes);
    out.timeToReach = doc.required("timeToReach").numberF(0.0f, 3600.0f);
    if (auto w = doc.optional("weather")) {
        Object weather = w->object();
        weather.read("rain", out.isRain);
        weather.read("snow", out.isSnow);
        weather.read("dust", out.isDust);
        weather.rejectUnknownKeys();
    }
    if (auto r = doc.optional("road")) {
        Object road = r->object();
        road.read("width", out.roadWidth, 8.0f, 30.0f);
        road.read("height", out.deckHeight, 1.0f, 60.0f);
        road.rejectUnknownKeys();
    }
    doc.read("propDensity", out.propDensity, 0.0f, 4.0f);

    const Value segmentsValue = doc.required("segments");
    const Array segments = segmentsValue.array(1, kMaxSegments);
    float total = 0.0f;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        out.segments.push_back(readSegment(segments[i]));
        // A jump of 50 m with a 10 m gap adds 60 m.
        total += out.segments.back().length + out.segments.back().gap;
    }
    // Tested before buildPath, so an overlong road is refused without its path being built.
    if (total > kMaxRoadLength)
        segmentsValue.fail("the road is " + engine::data::numberText(total) + " m long; the longest allowed is " +
                           engine::data::numberText(kMaxRoadLength) + " m");
    // Positions are limited by the length of the built path, not by the sum above.
    const float length = out.buildPath().length();

    if (auto c = doc.optional("checkpoints")) {
        const Array cps = c->array(0, kMaxCheckpoints);
        for (std::size_t i = 0; i < cps.size(); ++i) out.checkpoints.push_back(cps[i].numberF(0.0f, length));
    }
    if (auto t = doc.optional("themeChanges")) {
        const Array tcs = t->array(0, kMaxThemeChanges);
        for (std::size_t i = 0; i < tcs.size(); ++i) {
            Object e = tcs[i].object();
            ThemeChange tc;
            tc.at = e.required("at").numberF(0.0f, length);
            tc.next = e.required("next").oneOf(kThemes);
            e.read("rain", tc.isRain);
            e.rejectUnknownKeys();
            out.themeChanges.push_back(tc);
        }
    }
    readItems(doc, "hazards", out.hazards, length);
    readItems(doc, "raceOnly", out.raceOnly, length);
    doc.rejectUnknownKeys();
    return out;
}

// Every theme in kThemes must be present, and the result holds one look per row in that order.
std::vector<ThemeLook> readThemes(const Value& root) {
    Object doc = root.object();
    std::vector<ThemeLook> out;
    for (const auto& [name, theme] : kThemes) {
        Object t = doc.required(name).object();
        ThemeLook look;
        look.name = name;
        t.readColour("skyTop", look.skyTop);
        t.readColour("skyHorizon", look.skyHorizon);
        t.readColour("skyBottom", look.skyBottom);
        t.readColour("fog", look.fogColor);
        t.read("fogStart", look.fogStart, 0.0f, 5000.0f);
        t.read("fogEnd", look.fogEnd, 1.0f, 10000.0f);
        t.readColour("ambient", look.ambientColor);
        t.readColour("light", look.lightColor);
        t.readColour("ground", look.groundColor);
        t.readColour("road", look.roadColor);
        if (auto d = t.optional("lightDirection")) {
            // Components within range can still amount to almost nothing: (0.05, 0.05, 0.05) has a
            // length of about 0.087 and is refused. Without the key, the look keeps its default
            // direction.
            look.lightDirection = d->vec3(-1.0f, 1.0f);
            // The light is normalised when a level starts: a zero vector has no direction.
            if (glm::length(look.lightDirection) < 0.1f) d->fail("should point somewhere (length at least 0.1)");
        }
        // Each distance can pass its own range while the pair is still wrong, so they are compared
        // after both reads; equal values are refused too. The key is looked up again so that the
        // failure points at fogEnd.
        if (look.fogEnd <= look.fogStart) t.required("fogEnd").fail("should be beyond fogStart");
        t.rejectUnknownKeys();
        out.push_back(look);
    }
    doc.rejectUnknownKeys();
    return out;
}

// Every list of the catalogue has one entry per level, in play order.
Array perLevel(Object& doc, const char* key) {
    const std::size_t n = static_cast<std::size_t>(GameEnum::totalLevels);
    // Minimum and maximum are the same, so a list one entry short or long is refused. This keeps
    // the file, reward and speed lists aligned by index.
    return doc.required(key).array(n, n);
}

// loadLevel joins this name to the catalogue folder, so both kinds of slash are refused. The names
// "." and ".." contain no slash and need their own test.
std::string readLevelFileName(const Value& f) {
    const std::string name = f.string(128, true);
    // A name in this folder: nothing that climbs out of it.
    if (name.find_first_of("/\\") != std::string::npos || name == "." || name == "..")
        f.fail("should be a file name in the levels folder");
    return name;
}

AiSpeedRow readAiSpeed(const Value& v) {
    Object e = v.object();
    AiSpeedRow row;
    row.chained = e.required("chained").numberF(1.0f, 400.0f);
    row.race = e.required("race").numberF(1.0f, 400.0f);
    e.rejectUnknownKeys();
    return row;
}

// Fills three parallel lists in which entry i belongs to level i + 1. It appends, so the catalogue
// must come in with these lists empty.
void readIndex(const Value& root, LevelCatalogue& cat) {
    Object doc = root.object();
    const Array files = perLevel(doc, "levels");
    for (std::size_t i = 0; i < files.size(); ++i) cat.files.push_back(readLevelFileName(files[i]));
    const Array rewards = perLevel(doc, "levelReward");
    for (std::size_t i = 0; i < rewards.size(); ++i) cat.levelReward.push_back(rewards[i].integer(0, 1000000));
    const Array speeds = perLevel(doc, "aiSpeed");
    for (std::size_t i = 0; i < speeds.size(); ++i) cat.aiSpeed.push_back(readAiSpeed(speeds[i]));
    doc.rejectUnknownKeys();
}

// Passes the shared file name back through the last argument, so the caller holds it for as long
// as it reads from the returned value.
Value rootOf(const nlohmann::json& doc, const std::string& file, std::shared_ptr<const std::string>& name) {
    name = std::make_shared<const std::string>(file);
    return Value(doc, name, "");
}

// A trailing slash leaves an empty last component, so the parent is used instead: "data/levels/"
// and "data/levels" both give "levels". An empty path gives an empty name.
std::string folderName(const std::string& dir) {
    std::filesystem::path p(dir);
    if (p.filename().empty()) p = p.parent_path();
    return p.filename().string();
}

}  // namespace

// A value without a row in the table falls back to "desert", so the result is never null.
const char* themeName(NextThemeEnum t) {
    for (const auto& [name, value] : kThemes)
        if (value == t) return name;
    return "desert";
}

// The match is exact, including case; when nothing matches, the output keeps its value.
bool themeFromName(const std::string& name, NextThemeEnum& out) {
    for (const auto& [n, value] : kThemes)
        if (name == n) {
            out = value;
            return true;
        }
    return false;
}

// For JSON that is already parsed. Only DataError becomes a message; other exceptions pass through
// to the caller.
bool parseLevel(const nlohmann::json& doc, const std::string& file, LevelDefinition& out, std::string& error) {
    try {
        std::shared_ptr<const std::string> name;
        out = readLevel(rootOf(doc, file, name), file);
        return true;
    } catch (const DataError& e) {
        error = e.what();
        return false;
    }
}

// Parsing the text sits inside the try as well, so a DataError raised there is reported the same
// way as a bad value.
bool parseLevelText(const std::string& text, const std::string& file, LevelDefinition& out, std::string& error) {
    try {
        const Document doc = Document::parse(text, file);
        out = readLevel(doc.root(), file);
        return true;
    } catch (const DataError& e) {
        error = e.what();
        return false;
    }
}

bool parseThemes(const nlohmann::json& doc, const std::string& file, std::vector<ThemeLook>& out, std::string& error) {
    try {
        std::shared_ptr<const std::string> name;
        out = readThemes(rootOf(doc, file, name));
        return true;
    } catch (const DataError& e) {
        error = e.what();
        return false;
    }
}

// Builds the short name used in messages: with the folder "data/levels", "a.json" becomes
// "levels/a.json". It is not a path for opening files.
std::string LevelCatalogue::displayName(const std::string& file) const {
    const std::string folder = folderName(dir);
    return folder.empty() ? file : folder + "/" + file;
}

// Reads no level files, so levels stays empty here. The folder is set before anything else because
// displayName derives its result from it.
bool LevelCatalogue::loadIndex(const std::string& levelsDir, LevelCatalogue& out, std::string& error) {
    LevelCatalogue cat;
    cat.dir = levelsDir;
    try {
        const Document themes = Document::read(levelsDir + "/themes.json", cat.displayName("themes.json"));
        cat.themes = readThemes(themes.root());

        const Document index = Document::read(levelsDir + "/catalogue.json", cat.displayName("catalogue.json"));
        readIndex(index.root(), cat);
    } catch (const DataError& e) {
        error = e.what();
        return false;
    }
    out = std::move(cat);
    return true;
}

// Level numbers start at 1, so level 3 is files[2]; the range test comes first because it guards
// that index. The loaded level goes to the caller and is not stored in the catalogue.
bool LevelCatalogue::loadLevel(int levelNumber, LevelDefinition& out, std::string& error) const {
    if (levelNumber < 1 || levelNumber > count()) {
        error = "there is no level " + std::to_string(levelNumber) + " in " + displayName("catalogue.json");
        return false;
    }
    const std::string& file = files[static_cast<std::size_t>(levelNumber - 1)];
    const std::string name = displayName(file);
    try {
        const Document doc = Document::read(dir + "/" + file, name);
        LevelDefinition def = readLevel(doc.root(), file);
        // Catches files listed in the wrong slot: a file that says level 4 but stands third in the
        // list is refused. The throw is caught just below and becomes an ordinary error message.
        if (def.number != levelNumber)
            throw DataError(
                name, "level",
                "is " + std::to_string(def.number) + " but the file is listed as level " + std::to_string(levelNumber));
        out = std::move(def);
        return true;
    } catch (const DataError& e) {
        error = e.what();
        return false;
    }
}

// All or nothing: the first level that fails ends the load and its message is the one returned.
// Levels are added in order, so levels[n - 1] is level n.
bool LevelCatalogue::load(const std::string& levelsDir, LevelCatalogue& out, std::string& error) {
    LevelCatalogue cat;
    if (!loadIndex(levelsDir, cat, error)) return false;
    for (int n = 1; n <= cat.count(); ++n) {
        LevelDefinition def;
        if (!cat.loadLevel(n, def, error)) return false;
        cat.levels.push_back(std::move(def));
    }
    out = std::move(cat);
    return true;
}

}  // namespace tandem
