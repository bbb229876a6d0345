#pragma once
// Procedural meshes for the low-poly look: primitives centred on the origin (y up), a generic
// sweep of a 2D profile along a path, and the road ribbon built on it. Colours are vertex
// colours (white by default; the material's colour multiplies them).

#include "engine/render/Mesh.h"

#include <vector>

namespace engine::render::shapes {

enum class Shading { Flat, Smooth };

/// Box of the given size, one flat face per side, uv 0..1 on each face.
Mesh box(const glm::vec3& size = glm::vec3(1.0f), const Color& color = Color(1.0f));
/// Horizontal plane (XZ, facing +y) of size.x by size.y, split into cells; uv spans 0..uvRepeat.
Mesh plane(const glm::vec2& size, int cells = 1, const glm::vec2& uvRepeat = glm::vec2(1.0f),
           const Color& color = Color(1.0f));
/// Vertical cylinder of height along y, with caps.
Mesh cylinder(float radius, float height, int segments = 12, Shading shading = Shading::Smooth,
              const Color& color = Color(1.0f));
/// Cone with its base at y = -height/2 and its tip at +height/2 (a low-poly tree crown).
Mesh cone(float radius, float height, int segments = 8, Shading shading = Shading::Flat,
          const Color& color = Color(1.0f));
/// UV sphere.
Mesh sphere(float radius, int segments = 16, int rings = 10, Shading shading = Shading::Smooth,
            const Color& color = Color(1.0f));
/// Capsule of total height along y (two hemispheres and a cylinder between them).
Mesh capsule(float radius, float height, int segments = 16, int rings = 8, const Color& color = Color(1.0f));

struct ExtrudeOptions {
    bool closedProfile = false;       ///< joins the last profile point back to the first (tubes)
    bool closedPath = false;          ///< joins the path's end to its start (loops)
    Shading shading = Shading::Flat;  ///< Flat: hard edges between profile segments; smooth along the path either way
    float uvLength = 1.0f;            ///< path length per v unit (texture repeats along the path)
    glm::vec3 up{0.0f, 1.0f, 0.0f};
    Color color{1.0f};
};

/// Sweeps a profile along a path. Profile x goes to the path's right, y to its up. The surface
/// faces to the left of the profile's direction: a profile running left to right along x faces
/// up, and a closed profile wound clockwise (in x right, y up) faces outwards. Corners are mitred
/// so the width stays true through bends. u runs 0..1 along the profile, v along the path.
Mesh extrude(const std::vector<glm::vec2>& profile, const std::vector<glm::vec3>& path,
             const ExtrudeOptions& options = {});

struct RoadOptions {
    float thickness = 0.0f;  ///< > 0 adds side skirts down to that depth
    float uvLength = 0.0f;   ///< path length per texture repeat; 0 = the road's width
    bool closedPath = false;
    Color color{1.0f};
};

/// Flat road surface of the given width along a centre line; u 0..1 across, v along.
Mesh roadRibbon(const std::vector<glm::vec3>& path, float width, const RoadOptions& options = {});
/// The same with a width per path point (widenings, narrowings); widths.size() must equal
/// path.size() (missing widths repeat the last one).
Mesh roadRibbon(const std::vector<glm::vec3>& path, const std::vector<float>& widths, const RoadOptions& options = {});

}  // namespace engine::render::shapes
