// Fuzz target: any bytes as a level file (and as a themes file). The reader either refuses
// them with a message naming the file, or gives a level whose road can be sampled the way the
// level builder and the drivers sample it; neither may crash or trip a sanitizer.
#include "tandem/game/LevelDefinition.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void mustHold(bool ok) {
    if (!ok) std::abort();  // reported by libFuzzer as a crash, with the input kept
}

void exercise(const tandem::LevelDefinition& def) {
    const tandem::TrackPath path = def.buildPath();
    mustHold(!path.samples().empty());
    const float length = path.length();
    for (const tandem::TrackSample& s : path.samples())
        mustHold(std::isfinite(s.position.x) && std::isfinite(s.position.y));
    for (const auto* list : {&def.hazards, &def.raceOnly})
        for (const tandem::TrackItem& item : *list) {
            mustHold(item.at >= 0.0f && item.at <= length);
            const tandem::TrackSample& s = path.at(item.at);
            mustHold(std::isfinite((s.position + s.right() * item.offset).x));
            (void)tandem::trackItemKind(item.kind).name;
        }
    for (float at : def.checkpoints) (void)path.at(at);
    for (const tandem::ThemeChange& c : def.themeChanges)
        mustHold(static_cast<int>(c.next) >= 0 && static_cast<int>(c.next) < 5);
    (void)path.lane(3.0f, 5.0f);
    (void)path.turnBetween(0.0f, length);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    tandem::LevelDefinition def;
    std::string error;
    if (tandem::parseLevelText(text, "levels/fuzz.json", def, error)) exercise(def);
    else mustHold(error.rfind("levels/fuzz.json: ", 0) == 0);

    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false, true);
    if (!doc.is_discarded()) {
        std::vector<tandem::ThemeLook> themes;
        if (tandem::parseThemes(doc, "levels/themes.json", themes, error)) mustHold(themes.size() == 5);
    }
    return 0;
}
