#include "engine/render/RenderQueue.h"

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"

#include <algorithm>
#include <limits>

namespace engine::render {

void RenderQueue::beginFrame() {
    const auto& all = MeshRenderer::all();
    worlds_.clear();
    renderers_.clear();
    worlds_.reserve(all.size());
    renderers_.reserve(all.size());
    for (const MeshRenderer* r : all) {
        if (!r->mesh || r->mesh->triangleCount() == 0 || r->materials.empty()) continue;
        WorldEntry e;
        e.model = r->transform().localToWorld();
        e.normalMatrix = glm::transpose(glm::inverse(glm::mat3(e.model)));
        e.bounds = r->mesh->bounds().transformed(e.model);
        e.layer = r->gameObject().layer();
        worlds_.push_back(e);
        renderers_.push_back(r);
    }
}

void RenderQueue::releaseLists() {
    std::vector<WorldEntry>().swap(worlds_);
    std::vector<const MeshRenderer*>().swap(renderers_);
}

bool RenderQueue::insideFrustum(const glm::mat4& m, const Bounds& b) {
    if (b.empty()) return false;
    // Planes from the rows of the clip matrix (Gribb & Hartmann); a box is out when it lies
    // wholly behind one plane.
    const glm::vec4 rx(m[0][0], m[1][0], m[2][0], m[3][0]);
    const glm::vec4 ry(m[0][1], m[1][1], m[2][1], m[3][1]);
    const glm::vec4 rz(m[0][2], m[1][2], m[2][2], m[3][2]);
    const glm::vec4 rw(m[0][3], m[1][3], m[2][3], m[3][3]);
    const glm::vec4 planes[6] = {rw + rx, rw - rx, rw + ry, rw - ry, rw + rz, rw - rz};
    const glm::vec3 c = b.center(), e = b.extents();
    for (const glm::vec4& p : planes) {
        const float r = e.x * std::abs(p.x) + e.y * std::abs(p.y) + e.z * std::abs(p.z);
        if (glm::dot(glm::vec3(p), c) + p.w + r < 0.0f) return false;
    }
    return true;
}

namespace {

/// Every material opaque and fogged: nothing of it shows through or escapes the fog colour.
bool hiddenByFog(const MeshRenderer& r) {
    for (const auto& m : r.materials)
        if (m && (!m->fog || m->transparent())) return false;
    return true;
}

}  // namespace

float RenderQueue::distanceToBox(const glm::vec3& p, const Bounds& b) {
    const glm::vec3 q = glm::clamp(p, b.min, b.max);
    return glm::length(p - q);
}

void RenderQueue::build(const Camera& camera, std::vector<DrawItem>& opaque, std::vector<DrawItem>& transparent,
                        float viewLines) const {
    opaque.clear();
    transparent.clear();
    const glm::mat4 vp = camera.viewProjection();
    const glm::vec3 eye = camera.transform().position();
    const float detailReach = std::max(1.0f, viewLines / MeshRenderer::kDetailLines);
    const float fogged = fogCulling_ ? RenderSettings::current().fogHidesBeyond() : std::numeric_limits<float>::infinity();
    for (std::size_t i = 0; i < worlds_.size(); ++i) {
        const WorldEntry& w = worlds_[i];
        if (!(camera.cullingMask & (1u << static_cast<unsigned>(w.layer & 31)))) continue;
        const float nearest = distanceToBox(eye, w.bounds);
        if (nearest > camera.cullDistanceFor(w.layer)) continue;
        const MeshRenderer* r = renderers_[i];
        if (r->maxDrawDistance > 0.0f && nearest > r->maxDrawDistance * detailReach) continue;
        // The fog is worked out per vertex from the eye, and no vertex is nearer than the box.
        if (nearest > fogged && hiddenByFog(*r)) continue;
        if (!insideFrustum(vp, w.bounds)) continue;
        const float dist = glm::length(w.bounds.center() - eye);
        for (const auto& m : r->materials) {
            if (!m) continue;
            DrawItem item{r, r->mesh.get(), m.get(), static_cast<int>(i), dist};
            (m->transparent() ? transparent : opaque).push_back(item);
        }
    }
    // Opaque: by queue, then grouped by material and mesh so identical props draw as one
    // instanced call, each group near to far. Transparent: strictly far to near.
    std::sort(opaque.begin(), opaque.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.material->renderQueue != b.material->renderQueue)
            return a.material->renderQueue < b.material->renderQueue;
        if (a.material != b.material) return a.material < b.material;
        if (a.mesh != b.mesh) return a.mesh < b.mesh;
        return a.distance < b.distance;
    });
    // Then whole groups near to far by their nearest member, so near things fill the depth
    // buffer first and hidden pixels behind them are never shaded.
    struct Run {
        int queue;
        float nearest;
        std::size_t begin, end;
    };
    std::vector<Run> runs;
    for (std::size_t i = 0; i < opaque.size();) {
        std::size_t j = i + 1;
        while (j < opaque.size() && opaque[j].material == opaque[i].material && opaque[j].mesh == opaque[i].mesh) ++j;
        runs.push_back({opaque[i].material->renderQueue, opaque[i].distance, i, j});
        i = j;
    }
    std::stable_sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) {
        if (a.queue != b.queue) return a.queue < b.queue;
        return a.nearest < b.nearest;
    });
    std::vector<DrawItem> ordered;
    ordered.reserve(opaque.size());
    for (const Run& r : runs)
        ordered.insert(ordered.end(), opaque.begin() + static_cast<std::ptrdiff_t>(r.begin),
                       opaque.begin() + static_cast<std::ptrdiff_t>(r.end));
    opaque.swap(ordered);
    std::stable_sort(transparent.begin(), transparent.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.material->renderQueue != b.material->renderQueue)
            return a.material->renderQueue < b.material->renderQueue;
        return a.distance > b.distance;
    });
}

}  // namespace engine::render
