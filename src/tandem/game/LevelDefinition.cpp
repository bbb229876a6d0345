#include "tandem/game/LevelDefinition.h"

#include "tandem/state/GameEnum.h"

#include <fstream>
#include <set>

namespace tandem {

namespace {

using nlohmann::json;

// Field access that explains itself: every failure names the file and the field path.
struct Reader {
    const std::string& file;
    std::string& error;

    bool fail(const std::string& field, const std::string& what) {
        error = file + ": " + field + ": " + what;
        return false;
    }
    bool number(const json& obj, const std::string& key, const std::string& path, float& out, bool required, float min = -1e9f,
                float max = 1e9f) {
        auto it = obj.find(key);
        if (it == obj.end()) return required ? fail(path + key, "missing") : true;
        if (!it->is_number()) return fail(path + key, "should be a number");
        const float v = it->get<float>();
        if (v < min || v > max) return fail(path + key, "should be between " + std::to_string(min) + " and " + std::to_string(max));
        out = v;
        return true;
    }
    bool boolean(const json& obj, const std::string& key, const std::string& path, bool& out) {
        auto it = obj.find(key);
        if (it == obj.end()) return true;
        if (!it->is_boolean()) return fail(path + key, "should be true or false");
        out = it->get<bool>();
        return true;
    }
    bool colour(const json& obj, const std::string& key, const std::string& path, glm::vec4& out) {
        auto it = obj.find(key);
        if (it == obj.end()) return true;
        if (!it->is_array() || (it->size() != 3 && it->size() != 4)) return fail(path + key, "should be [r, g, b] or [r, g, b, a]");
        for (std::size_t i = 0; i < it->size(); ++i) {
            if (!(*it)[i].is_number()) return fail(path + key, "components should be numbers");
            const float c = (*it)[i].get<float>();
            if (c < 0.0f || c > 1.0f) return fail(path + key, "components should be between 0 and 1");
            out[static_cast<int>(i)] = c;
        }
        if (it->size() == 3) out.a = 1.0f;
        return true;
    }
    bool theme(const json& obj, const std::string& key, const std::string& path, NextThemeEnum& out) {
        auto it = obj.find(key);
        if (it == obj.end()) return fail(path + key, "missing");
        if (!it->is_string() || !themeFromName(it->get<std::string>(), out))
            return fail(path + key, "should be one of desert, highway, snow, water, city");
        return true;
    }
};

bool readJsonFile(const std::string& path, json& out, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = path + ": cannot open";
        return false;
    }
    try {
        out = json::parse(in, nullptr, true, true);
    } catch (const json::parse_error& e) {
        error = path + ": not valid JSON: " + e.what();
        return false;
    }
    return true;
}

bool parseItems(Reader& r, const json& doc, const std::string& key, std::vector<TrackItem>& out, float roadLength) {
    auto it = doc.find(key);
    if (it == doc.end()) return true;
    if (!it->is_array()) return r.fail(key, "should be a list");
    static const std::set<std::string> known = {"barrel", "woodenBox", "traffic", "train", "slowMotion", "door", "policeLights",
                                                "obstacle", "spinner", "pendulum", "bobber", "pulse", "scroller", "sign"};
    for (std::size_t i = 0; i < it->size(); ++i) {
        const json& e = (*it)[i];
        const std::string path = key + "[" + std::to_string(i) + "].";
        if (!e.is_object()) return r.fail(key + "[" + std::to_string(i) + "]", "should be an object");
        TrackItem item;
        auto type = e.find("type");
        if (type == e.end() || !type->is_string()) return r.fail(path + "type", "missing");
        item.type = type->get<std::string>();
        if (!known.count(item.type)) return r.fail(path + "type", "unknown item '" + item.type + "'");
        if (!r.number(e, "at", path, item.at, true, 0.0f, roadLength)) return false;
        if (!r.number(e, "offset", path, item.offset, false, -200.0f, 200.0f)) return false;
        if (auto s = e.find("settings"); s != e.end()) {
            if (!s->is_object()) return r.fail(path + "settings", "should be an object");
            item.settings = *s;
        }
        out.push_back(std::move(item));
    }
    return true;
}

} // namespace

const char* themeName(NextThemeEnum t) {
    switch (t) {
    case NextThemeEnum::desert: return "desert";
    case NextThemeEnum::highway: return "highway";
    case NextThemeEnum::snow: return "snow";
    case NextThemeEnum::water: return "water";
    case NextThemeEnum::city: return "city";
    }
    return "desert";
}

bool themeFromName(const std::string& name, NextThemeEnum& out) {
    for (int i = 0; i < 5; ++i)
        if (name == themeName(static_cast<NextThemeEnum>(i))) {
            out = static_cast<NextThemeEnum>(i);
            return true;
        }
    return false;
}

bool parseLevel(const json& doc, const std::string& file, LevelDefinition& out, std::string& error) {
    Reader r{file, error};
    if (!doc.is_object()) return r.fail("(top)", "should be an object");
    out.file = file;
    float number = 0;
    if (!r.number(doc, "level", "", number, true, 1, static_cast<float>(GameEnum::totalLevels))) return false;
    out.number = static_cast<int>(number);
    if (!r.theme(doc, "theme", "", out.theme)) return false;
    if (!r.number(doc, "timeToReach", "", out.timeToReach, true, 0.0f, 3600.0f)) return false;
    if (auto w = doc.find("weather"); w != doc.end()) {
        if (!w->is_object()) return r.fail("weather", "should be an object");
        if (!r.boolean(*w, "rain", "weather.", out.isRain) || !r.boolean(*w, "snow", "weather.", out.isSnow) ||
            !r.boolean(*w, "dust", "weather.", out.isDust))
            return false;
    }
    if (auto road = doc.find("road"); road != doc.end()) {
        if (!road->is_object()) return r.fail("road", "should be an object");
        if (!r.number(*road, "width", "road.", out.roadWidth, false, 8.0f, 30.0f)) return false;
        if (!r.number(*road, "height", "road.", out.deckHeight, false, 1.0f, 60.0f)) return false;
    }
    if (!r.number(doc, "propDensity", "", out.propDensity, false, 0.0f, 4.0f)) return false;

    auto segs = doc.find("segments");
    if (segs == doc.end() || !segs->is_array() || segs->empty()) return r.fail("segments", "should be a non-empty list");
    for (std::size_t i = 0; i < segs->size(); ++i) {
        const json& e = (*segs)[i];
        const std::string path = "segments[" + std::to_string(i) + "].";
        if (!e.is_object()) return r.fail("segments[" + std::to_string(i) + "]", "should be an object");
        auto type = e.find("type");
        if (type == e.end() || !type->is_string()) return r.fail(path + "type", "missing");
        static const std::pair<const char*, TrackSegment::Kind> kinds[] = {
            {"straight", TrackSegment::Kind::Straight}, {"curve", TrackSegment::Kind::Curve}, {"slope", TrackSegment::Kind::Slope},
            {"bump", TrackSegment::Kind::Bump},         {"jump", TrackSegment::Kind::Jump},   {"bridge", TrackSegment::Kind::Bridge},
            {"narrow", TrackSegment::Kind::Narrow}};
        TrackSegment seg;
        bool found = false;
        for (auto& [name, kind] : kinds)
            if (type->get<std::string>() == name) {
                seg.kind = kind;
                found = true;
            }
        if (!found) return r.fail(path + "type", "unknown segment '" + type->get<std::string>() + "'");
        if (!r.number(e, "length", path, seg.length, true, 1.0f, 5000.0f)) return false;
        switch (seg.kind) {
        case TrackSegment::Kind::Curve:
            if (!r.number(e, "angle", path, seg.angle, true, -180.0f, 180.0f)) return false;
            // Tighter than a 40 m radius is not drivable at level speeds with a chain.
            if (std::abs(seg.angle) > 1e-3f && seg.length / glm::radians(std::abs(seg.angle)) < 40.0f)
                return r.fail(path + "angle", "turns tighter than a 40 m radius");
            break;
        case TrackSegment::Kind::Slope:
            if (!r.number(e, "rise", path, seg.rise, true, -30.0f, 30.0f)) return false;
            if (std::abs(seg.rise) / seg.length > 0.15f) return r.fail(path + "rise", "steeper than 15 %");
            break;
        case TrackSegment::Kind::Bump:
            if (!r.number(e, "rise", path, seg.rise, true, 0.1f, 3.0f)) return false;
            break;
        case TrackSegment::Kind::Jump:
            if (!r.number(e, "rise", path, seg.rise, true, 0.1f, 4.0f)) return false;
            if (!r.number(e, "gap", path, seg.gap, true, 1.0f, 30.0f)) return false;
            break;
        case TrackSegment::Kind::Narrow:
            if (!r.number(e, "width", path, seg.width, true, 8.0f, 30.0f)) return false;
            break;
        default: break;
        }
        out.segments.push_back(seg);
    }
    const float length = out.buildPath().length();

    if (auto cps = doc.find("checkpoints"); cps != doc.end()) {
        if (!cps->is_array()) return r.fail("checkpoints", "should be a list of distances");
        for (std::size_t i = 0; i < cps->size(); ++i) {
            if (!(*cps)[i].is_number()) return r.fail("checkpoints[" + std::to_string(i) + "]", "should be a number");
            const float at = (*cps)[i].get<float>();
            if (at < 0.0f || at > length) return r.fail("checkpoints[" + std::to_string(i) + "]", "is beyond the end of the road");
            out.checkpoints.push_back(at);
        }
    }
    if (auto tcs = doc.find("themeChanges"); tcs != doc.end()) {
        if (!tcs->is_array()) return r.fail("themeChanges", "should be a list");
        for (std::size_t i = 0; i < tcs->size(); ++i) {
            const json& e = (*tcs)[i];
            const std::string path = "themeChanges[" + std::to_string(i) + "].";
            if (!e.is_object()) return r.fail("themeChanges[" + std::to_string(i) + "]", "should be an object");
            ThemeChange tc;
            if (!r.number(e, "at", path, tc.at, true, 0.0f, length) || !r.theme(e, "next", path, tc.next) ||
                !r.boolean(e, "rain", path, tc.isRain))
                return false;
            out.themeChanges.push_back(tc);
        }
    }
    return parseItems(r, doc, "hazards", out.hazards, length) && parseItems(r, doc, "raceOnly", out.raceOnly, length);
}

bool LevelCatalogue::load(const std::string& dir, LevelCatalogue& out, std::string& error) {
    out = LevelCatalogue{};
    json themes;
    const std::string themesFile = dir + "/themes.json";
    if (!readJsonFile(themesFile, themes, error)) return false;
    Reader tr{themesFile, error};
    for (int i = 0; i < 5; ++i) {
        const std::string name = themeName(static_cast<NextThemeEnum>(i));
        auto it = themes.find(name);
        if (it == themes.end() || !it->is_object()) return tr.fail(name, "missing theme");
        ThemeLook look;
        look.name = name;
        const json& t = *it;
        const std::string p = name + ".";
        glm::vec4 dir4(look.lightDirection, 0.0f);
        if (!tr.colour(t, "skyTop", p, look.skyTop) || !tr.colour(t, "skyHorizon", p, look.skyHorizon) ||
            !tr.colour(t, "skyBottom", p, look.skyBottom) || !tr.colour(t, "fog", p, look.fogColor) ||
            !tr.number(t, "fogStart", p, look.fogStart, false, 0.0f, 5000.0f) ||
            !tr.number(t, "fogEnd", p, look.fogEnd, false, 1.0f, 10000.0f) || !tr.colour(t, "ambient", p, look.ambientColor) ||
            !tr.colour(t, "light", p, look.lightColor) || !tr.colour(t, "ground", p, look.groundColor) ||
            !tr.colour(t, "road", p, look.roadColor))
            return false;
        if (auto d = t.find("lightDirection"); d != t.end()) {
            if (!d->is_array() || d->size() != 3) return tr.fail(p + "lightDirection", "should be [x, y, z]");
            look.lightDirection = {(*d)[0].get<float>(), (*d)[1].get<float>(), (*d)[2].get<float>()};
        }
        if (look.fogEnd <= look.fogStart) return tr.fail(p + "fogEnd", "should be beyond fogStart");
        out.themes.push_back(look);
    }

    json cat;
    const std::string catFile = dir + "/catalogue.json";
    if (!readJsonFile(catFile, cat, error)) return false;
    Reader cr{catFile, error};
    auto files = cat.find("levels");
    if (files == cat.end() || !files->is_array()) return cr.fail("levels", "should be a list of level files");
    if (files->size() != static_cast<std::size_t>(GameEnum::totalLevels))
        return cr.fail("levels", "should list " + std::to_string(GameEnum::totalLevels) + " levels, lists " +
                                     std::to_string(files->size()));
    auto rewards = cat.find("levelReward");
    if (rewards == cat.end() || !rewards->is_array() || rewards->size() != files->size())
        return cr.fail("levelReward", "should have one reward per level");
    for (std::size_t i = 0; i < rewards->size(); ++i) {
        if (!(*rewards)[i].is_number_integer() || (*rewards)[i].get<int>() < 0)
            return cr.fail("levelReward[" + std::to_string(i) + "]", "should be a whole number of coins");
        out.levelReward.push_back((*rewards)[i].get<int>());
    }
    for (std::size_t i = 0; i < files->size(); ++i) {
        if (!(*files)[i].is_string()) return cr.fail("levels[" + std::to_string(i) + "]", "should be a file name");
        const std::string name = (*files)[i].get<std::string>();
        if (name.find('/') != std::string::npos || name.find("..") != std::string::npos)
            return cr.fail("levels[" + std::to_string(i) + "]", "should be a file name in the levels folder");
        const std::string path = dir + "/" + name;
        json doc;
        if (!readJsonFile(path, doc, error)) return false;
        LevelDefinition def;
        if (!parseLevel(doc, name, def, error)) return false;
        if (def.number != static_cast<int>(i) + 1) {
            error = name + ": level: is " + std::to_string(def.number) + " but the file is listed as level " + std::to_string(i + 1);
            return false;
        }
        out.levels.push_back(std::move(def));
    }
    return true;
}

} // namespace tandem
