#pragma once
// The OpenGL drawing of cameras: opaque groups as instanced draws, the sky, transparent
// meshes far to near, then particles. Owned by the RenderSystem while a GL context lives.

#include "engine/render/Bounds.h"
#include "engine/render/DrawCounters.h"
#include "engine/render/FrameTarget.h"
#include "engine/render/gl/Shader.h"
#include "engine/render/RenderQueue.h"

#include <glm/glm.hpp>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine::render {
class BlobShadow;
class Camera;
class Light;
class Material;
class Mesh;
class ParticleSystem;
struct Particle;
struct RenderSettings;
}  // namespace engine::render

namespace engine::render::gl {

class SceneRenderer {
public:
    SceneRenderer();
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    /// Builds shaders and buffers in the current context.
    bool init(std::string* error);
    /// Builds up to `count` of the shader variants the queue's renderers may need (with the
    /// scene's lamps and blob shadows) that are not built yet; returns how many it built.
    int precompileFor(const RenderQueue& queue, int count);
    /// Queues for warmUpNext every variant a material can ask for under the fog modes given
    /// (bit 1 << FogMode), but those queued before.
    void queueWarmUp(unsigned fogModes);
    /// Warms up to `count` queued variants and returns how many are still queued. Each is
    /// built and drawn into a small scratch image once for each way a material sets drawing
    /// up that the software driver compiles different code for (opaque; blended, with a
    /// depth bias): what a scene's first draws with it would compile. It is then let go again
    /// unless it was built already, so warming holds on to nothing; what stays is the driver's
    /// compiler paged in and its caches filled. Leaves the GL state as it found it.
    int warmUpNext(int count);
    /// Drops the variants still queued for warming up (they can be queued again).
    void dropWarmUp();
    /// Deletes the built shader variants the queue's renderers cannot ask for now (those
    /// precompileFor would leave out), all but the common one, and returns how many: each costs
    /// the software driver 1.5-2 MB, and a scene keeping those of every scene before it would
    /// grow with the number of scenes played. A deleted variant is built again when a draw or
    /// precompileFor asks for it.
    int releaseUnwanted(const RenderQueue& queue);
    /// Gives back the storage of the per-frame lists, grown to the largest scene so far (as a
    /// scene goes: the next grows them to its own size in its first frame).
    void releaseFrameLists();
    /// Shader variants built and alive.
    int builtVariants() const;
    /// Draws one camera into its texture or the screen target.
    void drawCamera(const Camera& camera, const RenderQueue& queue, const FrameTarget& screen);
    /// Stretches a colour texture over the whole of framebuffer (size pixels), filtered
    /// linearly (smooth) or to the nearest texel: the 3D drawn at a reduced scale shown at
    /// window size.
    void present(unsigned texture, unsigned framebuffer, glm::ivec2 size, bool smooth);
    DrawCounters& counters() { return counters_; }

private:
    // The fog's mode (linear without either bit) and the sun's highlight are built into a
    // variant rather than chosen per vertex: a software rasteriser pays for every branch.
    enum Variant {
        kLit = 1,
        kFlat = 2,
        kTextured = 4,
        kPointLights = 8,
        kShadows = 16,
        kSpecular = 32,
        kFogExp = 64,
        kFogExp2 = 128,
        kInstanced = 256,  ///< matrices per instance (a run of several); else uniforms
        kVariantCount = 512
    };
    struct Frame;
    struct GroupEffects;
    struct Bindings;
    /// The particles of one system, a run of the frame's particle buffer.
    struct ParticleBatch {
        const ParticleSystem* system;
        std::size_t first, count;
    };

    void buildSkyDome();
    void buildParticleQuad();
    const ShaderProgram& litProgram(int variant);
    /// Calls visit(variant) for each variant the queue's renderers may ask for (with repeats)
    /// until it returns false.
    template <class Visit>
    void visitWanted(const RenderQueue& queue, Visit&& visit);
    /// The variant bits of a material before lamps and shadows, under the current fog mode.
    static int plainVariant(const Material& m, int fogBits);
    static int fogVariantBits(const RenderSettings& rs);

    // A camera's frame: its target, then what lights it, then the draws.
    bool bindTarget(const Camera& camera, const FrameTarget& screen, Frame& f);
    static void clearTarget(const Camera& camera, const RenderSettings& rs, bool sky);
    static void setAmbientAndSun(Frame& f, const RenderSettings& rs);
    void gatherPointLights(Frame& f);
    void gatherBlobShadows(Frame& f);
    void setFog(Frame& f, const RenderSettings& rs);
    void setFrameUniforms(const ShaderProgram& p, const Frame& f);

    // Meshes: one instance upload per list, one draw per run of equal mesh and material (a run
    // reached by lamps or shadows in part is drawn in two passes, split by a scissor).
    void drawItems(const std::vector<DrawItem>& items, const RenderQueue& queue, const Frame& f, bool transparent);
    void uploadInstances(const std::vector<DrawItem>& items, const RenderQueue& queue);
    void drawRun(const std::vector<DrawItem>& items, std::size_t first, std::size_t end, const RenderQueue& queue,
                 const Frame& f, bool transparent, Bindings& bound);
    static GroupEffects effectsReaching(const Frame& f, const Material& m, const std::vector<DrawItem>& items,
                                        std::size_t first, std::size_t end, const RenderQueue& queue);
    static Bounds reachOf(const Frame& f, const GroupEffects& fx);
    void bind(const ShaderProgram& p, const Material& m, const Frame& f, Bindings& bound);
    static void setEffectUniforms(const ShaderProgram& p, const GroupEffects& fx);
    void drawInstances(const Mesh& mesh, std::size_t first, std::size_t count, bool counted);
    /// A one-object run's matrices, as the non-instanced variants take them.
    static void setModelUniforms(const ShaderProgram& p, const WorldEntry& w);
    void bindMaterial(const ShaderProgram& p, const Material& m);
    static glm::ivec4 screenRect(const Frame& f, const Bounds& box);

    void drawSky(const Frame& f);

    // Particles: gathered into one buffer, then one draw per system.
    void drawParticles(const Frame& f);
    void collectParticles(const Frame& f);
    void orderParticlesInView(const ParticleSystem& ps, const Frame& f);
    void appendParticle(const ParticleSystem& ps, const Particle& p);
    void drawParticleBatch(const ParticleBatch& b);

    /// Every variant a material can ask for under one fog mode's bits.
    static std::vector<int> possibleVariants(int fogBits);
    void warmUp(int variant);
    struct Scratch;

    std::array<ShaderProgram, kVariantCount> lit_;
    std::array<bool, kVariantCount> warmUpQueued_{};
    std::vector<int> warmUpQueue_;      ///< still to warm up, next last
    std::unique_ptr<Scratch> scratch_;  ///< what warming draws with, while it lasts
    std::array<bool, kVariantCount> litTried_{};
    ShaderProgram sky_;
    ShaderProgram particles_;
    ShaderProgram present_;
    unsigned instanceBuffer_ = 0;
    unsigned emptyVao_ = 0;
    unsigned skyVao_ = 0, skyVbo_ = 0, skyIbo_ = 0;
    int skyIndexCount_ = 0;
    /// The dome's rings of elevation (degrees), closest together around the horizon.
    static constexpr float kSkyElevations[] = {-90, -50, -25, -12, -6, -3, -1, 0, 1, 3, 6, 10, 16, 25, 38, 55, 72, 90};
    /// First index of the band above each ring.
    std::array<int, std::size(kSkyElevations)> skyBandStart_{};
    unsigned particleVao_ = 0, particleQuad_ = 0, particleBuffer_ = 0;
    std::vector<float> instanceData_;
    std::vector<float> particleData_;
    std::vector<DrawItem> opaque_, transparent_;
    std::vector<std::size_t> runEnds_;                             ///< where each run of the list being drawn ends
    std::vector<std::pair<const Mesh*, const Material*>> shared_;  ///< precompileFor's pairs, sorted
    std::size_t sharedRevision_ = ~std::size_t{0}, sharedCount_ = 0;  ///< the renderers shared_ was made from
    // Per-frame lists kept here so that drawing allocates nothing once they have grown.
    std::vector<std::pair<float, const Light*>> pointCandidates_;
    std::vector<std::pair<float, const BlobShadow*>> blobCandidates_;
    std::vector<std::pair<float, const Particle*>> particleOrder_;
    std::vector<ParticleBatch> particleBatches_;
    DrawCounters counters_;
    glm::vec4 currentFog_{0.0f};
    int currentBlobs_ = 0;
};

}  // namespace engine::render::gl
