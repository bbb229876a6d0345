#pragma once
// Builds the garage: the page under the menu canvas (hidden, with its Upgrade and first-visit
// hint) and the 3D showroom beside it, both from the garage catalogue
// (assets/vehicles/garage.json: vehicles, costs, captions, the far-camera list).

#include "tandem/frontend/MenuPages.h"

namespace vehicle {
struct VehicleCatalogue;
}

namespace tandem {

/// The menu scene's garage builder (MenuPageBuilders::garage): reads the catalogue from the assets.
GarageParts BuildGaragePage(engine::World& world, engine::Transform& canvas);
/// The same from a catalogue already read (tests, benchmarks).
GarageParts BuildGaragePage(engine::World& world, engine::Transform& canvas, const vehicle::VehicleCatalogue& garage);

}  // namespace tandem
