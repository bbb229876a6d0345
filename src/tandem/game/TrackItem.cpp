/*
 * Turns the item objects of a level file into typed TrackItem values, using one table that ties
 * each kind's name to its enum value and its settings reader. readTrackItem() picks the row by
 * name, reads the placement and hands the settings object to that row's reader. Out-of-place keys
 * are rejected at both levels, so a misspelt setting raises an error instead of silently leaving a
 * default.
 */
#include "tandem/game/TrackItem.h"

#include "engine/data/DataValue.h"

#include <iterator>

namespace tandem {

namespace {

using engine::data::Object;

// Reads nothing before the check, so any key at all in the settings of such a kind is an error.
TrackItemSettings none(Object* s) {
    if (s) s->rejectUnknownKeys();
    return std::monostate{};
}

// Each reader takes the settings its builder uses, with the ranges that keep it buildable.
template <class T, void (*Read)(Object&, T&)>
TrackItemSettings typed(Object* s) {
    // Starts from the struct's own defaults, which stand in full when the item has no settings
    // object.
    T out;
    if (s) {
        Read(*s, out);
        s->rejectUnknownKeys();
    }
    return out;
}

void traffic(Object& s, TrafficSettings& t) {
    s.read("length", t.length, 20.0f, 400.0f);
    s.read("speed", t.speed, 0.5f, 40.0f);
    s.read("cars", t.cars, 1, 6);
}
void train(Object& s, TrainSettings& t) { s.read("speed", t.speed, 1.0f, 40.0f); }
void obstacle(Object& s, ObstacleSettings& t) { s.read("time", t.time, 0.2f, 10.0f); }
void pendulum(Object& s, PendulumSettings& t) {
    s.read("angle", t.angle, 0.0f, 80.0f);
    s.read("time", t.time, 0.2f, 10.0f);
}
void scroller(Object& s, ScrollerSettings& t) {
    s.read("length", t.length, 1.0f, 60.0f);
    s.read("width", t.width, 0.5f, 30.0f);
    s.read("speed", t.speed, -10.0f, 10.0f);
}

// To add a kind, extend the enum and add a row here; a kind with settings also needs its struct in
// the variant and a reader above.
const TrackItemKindInfo kKinds[] = {
    {"barrel", TrackItemKind::barrel, none},
    {"woodenBox", TrackItemKind::woodenBox, none},
    {"traffic", TrackItemKind::traffic, typed<TrafficSettings, traffic>},
    {"train", TrackItemKind::train, typed<TrainSettings, train>},
    {"slowMotion", TrackItemKind::slowMotion, none},
    {"door", TrackItemKind::door, none},
    {"policeLights", TrackItemKind::policeLights, none},
    {"obstacle", TrackItemKind::obstacle, typed<ObstacleSettings, obstacle>},
    {"spinner", TrackItemKind::spinner, none},
    {"pendulum", TrackItemKind::pendulum, typed<PendulumSettings, pendulum>},
    {"bobber", TrackItemKind::bobber, none},
    {"pulse", TrackItemKind::pulse, none},
    {"scroller", TrackItemKind::scroller, typed<ScrollerSettings, scroller>},
    {"sign", TrackItemKind::sign, none},
};

}  // namespace

const TrackItemKindInfo* trackItemKinds(std::size_t& count) {
    count = std::size(kKinds);
    return kKinds;
}

const TrackItemKindInfo& trackItemKind(TrackItemKind kind) {
    for (const TrackItemKindInfo& k : kKinds)
        if (k.kind == kind) return k;
    // A kind without a row falls back to the first one, barrel, so the returned reference is valid
    // in every case.
    return kKinds[0];
}

TrackItem readTrackItem(Object& o, float roadLength) {
    std::vector<engine::data::Named<const TrackItemKindInfo*>> names;
    for (const TrackItemKindInfo& k : kKinds) names.push_back({k.name, &k});
    // The name list is built from the table, so the accepted types cannot drift from the rows. The
    // result points into kKinds, which lives for the whole program.
    const TrackItemKindInfo* info = o.required("type").oneOf(names.data(), names.size());
    TrackItem item;
    item.kind = info->kind;
    item.type = info->name;
    // On a 300 m road, `at` may run from 0 to 300.
    item.at = o.required("at").numberF(0.0f, roadLength);
    o.read("offset", item.offset, -200.0f, 200.0f);
    if (auto s = o.optional("settings")) {
        Object settings = s->object();
        item.settings = info->readSettings(&settings);
    } else {
        // Calling the reader with null still matters: it gives the variant the alternative that
        // belongs to this kind, filled with defaults.
        item.settings = info->readSettings(nullptr);
    }
    // Has to follow the reads above, which are what make a key known.
    o.rejectUnknownKeys();
    return item;
}

}  // namespace tandem
