#pragma once
// The road of a level template: the elevated deck with its markings and kerbs, cut into pieces
// with one mesh collider each, the piers under it and the posts along bridge kerbs.

#include "tandem/game/TrackPath.h"

#include <vector>

namespace tandem::detail {

struct TemplateContext;

/// The drawn deck: the road's samples plus a run-up before the start and a run-off past the
/// finish, every 2 m, so vehicles are placed and brake on solid ground.
std::vector<TrackSample> deckSamples(const TrackPath& path);
/// "Road/Deck_k": the deck in pieces of about 160 m, split at jump gaps, each its textured mesh
/// and one mesh collider with the kerbs; the kerbs are also drawn with the scenery.
void buildRoad(TemplateContext& b);
/// Into the scenery: piers every 24 m under the deck (none near the keep-clear spots) and posts
/// along the kerbs of bridges, which look guarded but stop nobody.
void buildPiersAndRails(TemplateContext& b);

}  // namespace tandem::detail
