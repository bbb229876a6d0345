#include "engine/render/gl/SceneRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Camera.h"
#include "engine/render/gl/GpuMesh.h"
#include "engine/render/gl/ShaderSources.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture.h"

#include <spdlog/spdlog.h>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine::render::gl {

namespace {

constexpr int kMaxPointLights = 8;       // per draw
constexpr int kMaxLightCandidates = 32;  // per camera
constexpr GLsizei kInstanceStride = attrib::kInstanceFloats * static_cast<GLsizei>(sizeof(float));
constexpr int kParticleFloats = 12;
constexpr float kWeatherNearest = 1.5f;

// Shading is done on the sRGB values themselves (gamma space), as phone games usually do:
// no conversions per pixel, and colours mix the way designers see them in a colour picker.
glm::vec3 lin(const Color& c) { return glm::vec3(c); }

}  // namespace

struct SceneRenderer::Frame {
    const Camera* camera = nullptr;
    const RenderSettings* settings = nullptr;
    glm::mat4 view{1.0f}, proj{1.0f}, viewProj{1.0f};
    glm::vec3 eye{0.0f};
    glm::vec3 sunDir{0.0f, 1.0f, 0.0f};
    glm::vec3 sunColor{0.0f};
    glm::vec3 ambientSky{0.0f}, ambientEquator{0.0f}, ambientGround{0.0f};
    glm::vec4 fogColor{0.0f};
    glm::vec4 fogParams{0.0f};
    glm::ivec4 viewport{0};  // x, y, width, height in pixels (also the scissor)
    // Point lights in view; each draw gets the ones that reach its objects.
    int pointCount = 0;
    std::array<glm::vec4, kMaxLightCandidates> pointPos{};  // xyz, 1 / range^2
    std::array<glm::vec3, kMaxLightCandidates> pointColor{};
    std::array<float, kMaxLightCandidates> pointRange{};
    int blobCount = 0;
    std::array<glm::vec4, BlobShadow::kMaxDrawn> blob{};
    std::array<glm::vec2, BlobShadow::kMaxDrawn> blobParams{};
};

/// The image, triangle and texture warming draws with.
struct SceneRenderer::Scratch {
    static constexpr int kSize = 16;
    RenderTexture target{kSize, kSize};  // as the scaled 3D and the map are drawn into
    Mesh triangle;
    TexturePtr texture;  // repeating, trilinear: as most of the scenes' textures
};

SceneRenderer::SceneRenderer() = default;

SceneRenderer::~SceneRenderer() {
    scratch_.reset();
    if (!Context::alive()) return;
    if (instanceBuffer_) glDeleteBuffers(1, &instanceBuffer_);
    if (particleBuffer_) glDeleteBuffers(1, &particleBuffer_);
    if (particleQuad_) glDeleteBuffers(1, &particleQuad_);
    if (emptyVao_) glDeleteVertexArrays(1, &emptyVao_);
    if (skyVao_) glDeleteVertexArrays(1, &skyVao_);
    if (skyVbo_) glDeleteBuffers(1, &skyVbo_);
    if (skyIbo_) glDeleteBuffers(1, &skyIbo_);
    if (particleVao_) glDeleteVertexArrays(1, &particleVao_);
}

bool SceneRenderer::init(std::string* error) {
    const std::string fog = sources::kFogFunction;
    if (!sky_.build(fog + sources::kSkyVertex, fog + sources::kSkyFragment, error, "sky")) return false;
    if (!particles_.build(sources::kParticleVertex, fog + sources::kParticleFragment, error, "particles")) return false;
    if (!present_.build(sources::kPresentVertex, sources::kPresentFragment, error, "present")) return false;
    // The common variant is built now so a broken shader shows at start, not mid-level; the
    // ones a scene's materials can ask for follow a few a frame once the first frame is on
    // screen (precompileFor), so no level stalls on a compile the first time a lamp comes into
    // view, and the start waits for none of them.
    litTried_.fill(false);
    if (!litProgram(kLit).valid()) {
        if (error && error->empty()) *error = "lit shader failed";
        return false;
    }
    glGenBuffers(1, &instanceBuffer_);
    glGenVertexArrays(1, &emptyVao_);
    buildSkyDome();
    buildParticleQuad();
    return checkErrors("renderer init");
}

template <class Visit>
void SceneRenderer::visitWanted(const RenderQueue& queue, Visit&& visit) {
    // Each variant costs the driver about 2 MB, so only those this scene's materials can ask
    // for: their plain variant, and with lamps or blob shadows when the scene has any.
    bool lamps = false, blobs = !BlobShadow::all().empty();
    for (const Light* l : Light::all()) lamps = lamps || (l->type == LightType::Point && l->intensity > 0.0f);
    const int fogBits = fogVariantBits(RenderSettings::current());
    // A mesh and material that several renderers share may be drawn as one instanced run, or
    // singly when only one of them is in view. The pairs are sorted again only when the set of
    // renderers changes.
    const std::size_t revision = MeshRenderer::registry().revision();
    if (revision != sharedRevision_ || queue.renderers().size() != sharedCount_) {
        shared_.clear();
        for (const MeshRenderer* r : queue.renderers())
            for (const MaterialPtr& m : r->materials)
                if (m) shared_.emplace_back(r->mesh.get(), m.get());
        std::sort(shared_.begin(), shared_.end());
        sharedRevision_ = revision;
        sharedCount_ = queue.renderers().size();
    }
    auto shared = [&](const Mesh* mesh, const Material* m) {
        const auto at = std::lower_bound(shared_.begin(), shared_.end(), std::pair(mesh, m));
        return at != shared_.end() && at + 1 != shared_.end() && *(at + 1) == std::pair(mesh, m);
    };
    for (const MeshRenderer* r : queue.renderers()) {
        for (const MaterialPtr& m : r->materials) {
            if (!m) continue;
            const int plain = plainVariant(*m, fogBits);
            // Translucent items are always drawn one by one, far to near.
            const bool runs = !m->transparent() && shared(r->mesh.get(), m.get());
            const bool shadows = m->lit && m->receiveShadows && blobs, lights = m->lit && lamps;
            for (int base : {plain, runs ? plain | kInstanced : plain})
                for (int v : {base, base | (lights ? kPointLights : 0), base | (shadows ? kShadows : 0),
                              base | (lights ? kPointLights : 0) | (shadows ? kShadows : 0)})
                    if (!visit(v)) return;
        }
    }
}

int SceneRenderer::precompileFor(const RenderQueue& queue, int count) {
    int built = 0;
    visitWanted(queue, [&](int v) {
        if (built >= count) return false;
        if (!litTried_[static_cast<std::size_t>(v)]) {
            litProgram(v);
            ++built;
        }
        return true;
    });
    return built;
}

std::vector<int> SceneRenderer::possibleVariants(int fogBits) {
    std::vector<int> out;
    for (int v = 0; v < kVariantCount; ++v) {
        if ((v & (kFogExp | kFogExp2)) != fogBits) continue;
        // The sun's highlight, lamps and blob shadows are for lit materials only.
        if (!(v & kLit) && (v & (kSpecular | kPointLights | kShadows))) continue;
        out.push_back(v);
    }
    return out;
}

void SceneRenderer::queueWarmUp(unsigned fogModes) {
    for (FogMode mode : {FogMode::Linear, FogMode::Exponential, FogMode::ExponentialSquared}) {
        if (!(fogModes & (1u << static_cast<unsigned>(mode)))) continue;
        RenderSettings rs;
        rs.fogMode = mode;
        for (int v : possibleVariants(fogVariantBits(rs))) {
            if (warmUpQueued_[static_cast<std::size_t>(v)]) continue;
            warmUpQueued_[static_cast<std::size_t>(v)] = true;
            warmUpQueue_.push_back(v);
        }
    }
    std::reverse(warmUpQueue_.begin(), warmUpQueue_.end());  // taken from the back, lowest first
}

int SceneRenderer::releaseUnwanted(const RenderQueue& queue) {
    std::array<bool, kVariantCount> wanted{};
    wanted[kLit] = true;  // built at start and kept: a broken shader shows there, not mid-level
    visitWanted(queue, [&](int v) {
        wanted[static_cast<std::size_t>(v)] = true;
        return true;
    });
    int released = 0;
    for (std::size_t v = 0; v < lit_.size(); ++v) {
        if (wanted[v] || !lit_[v].valid()) continue;
        lit_[v] = ShaderProgram{};
        litTried_[v] = false;  // built again, before it is drawn, if a later scene asks for it
        ++released;
    }
    return released;
}

namespace {
template <class T>
void giveBack(std::vector<T>& v) {
    std::vector<T>().swap(v);
}
}  // namespace

void SceneRenderer::releaseFrameLists() {
    giveBack(instanceData_);
    giveBack(particleData_);
    giveBack(opaque_);
    giveBack(transparent_);
    giveBack(runEnds_);
    giveBack(shared_);
    sharedRevision_ = ~std::size_t{0};
    giveBack(pointCandidates_);
    giveBack(blobCandidates_);
    giveBack(particleOrder_);
    giveBack(particleBatches_);
}

int SceneRenderer::builtVariants() const {
    return static_cast<int>(std::count_if(lit_.begin(), lit_.end(), [](const ShaderProgram& p) { return p.valid(); }));
}

void SceneRenderer::buildSkyDome() {
    // Rings of elevation, closest together around the horizon.
    constexpr int kSegments = 32;
    std::vector<glm::vec3> v;
    std::vector<std::uint32_t> idx;
    const int rings = static_cast<int>(std::size(kSkyElevations));
    for (int r = 0; r < rings; ++r) {
        const float e = glm::radians(kSkyElevations[static_cast<std::size_t>(r)]);
        for (int k = 0; k <= kSegments; ++k) {
            const float a = glm::two_pi<float>() * static_cast<float>(k) / kSegments;
            v.emplace_back(std::cos(e) * std::cos(a), std::sin(e), std::cos(e) * std::sin(a));
        }
    }
    for (int r = 0; r + 1 < rings; ++r) {
        skyBandStart_[static_cast<std::size_t>(r)] = static_cast<int>(idx.size());
        for (int k = 0; k < kSegments; ++k) {
            const auto a = static_cast<std::uint32_t>(r * (kSegments + 1) + k), b = a + kSegments + 1;
            idx.insert(idx.end(), {a, b, a + 1, a + 1, b, b + 1});
        }
    }
    glGenVertexArrays(1, &skyVao_);
    glGenBuffers(1, &skyVbo_);
    glGenBuffers(1, &skyIbo_);
    glBindVertexArray(skyVao_);
    glBindBuffer(GL_ARRAY_BUFFER, skyVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(glm::vec3)), v.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(glm::vec3), nullptr);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, skyIbo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(std::uint32_t)), idx.data(),
                 GL_STATIC_DRAW);
    skyIndexCount_ = static_cast<GLsizei>(idx.size());
    glBindVertexArray(0);
}

void SceneRenderer::buildParticleQuad() {
    // One quad drawn per particle; attributes 1..3 step once per instance.
    glGenVertexArrays(1, &particleVao_);
    glGenBuffers(1, &particleQuad_);
    glGenBuffers(1, &particleBuffer_);
    glBindVertexArray(particleVao_);
    const float quad[8] = {-1, -1, 1, -1, -1, 1, 1, 1};
    glBindBuffer(GL_ARRAY_BUFFER, particleQuad_);
    glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    for (GLuint i = 1; i <= 3; ++i) {
        glEnableVertexAttribArray(i);
        glVertexAttribDivisor(i, 1);
    }
    glBindVertexArray(0);
}

const ShaderProgram& SceneRenderer::litProgram(int variant) {
    variant &= kVariantCount - 1;
    if (!litTried_[static_cast<std::size_t>(variant)]) {
        litTried_[static_cast<std::size_t>(variant)] = true;
        std::string defs;
        if (variant & kLit) defs += "#define LIT 1\n";
        if (variant & kFlat) defs += "#define FLAT 1\n";
        if (variant & kTextured) defs += "#define TEXTURED 1\n";
        if (variant & kPointLights) defs += "#define POINT_LIGHTS 1\n";
        if (variant & kShadows) defs += "#define BLOB_SHADOWS 1\n";
        if (variant & kSpecular) defs += "#define SPECULAR 1\n";
        if (variant & kInstanced) defs += "#define INSTANCED 1\n";
        defs += (variant & kFogExp2) ? "#define FOG_EXP2 1\n" : (variant & kFogExp) ? "#define FOG_EXP 1\n" : "#define FOG_LINEAR 1\n";
        std::string log;
        defs += sources::kLitCommon;
        lit_[static_cast<std::size_t>(variant)].build(defs + sources::kFogFunction + sources::kLitVertex,
                                                      defs + sources::kFogFunction + sources::kLitFragment, &log,
                                                      "lit");
    }
    return lit_[static_cast<std::size_t>(variant)];
}

int SceneRenderer::plainVariant(const Material& m, int fogBits) {
    return (m.lit ? kLit : 0) | (m.flatShading ? kFlat : 0) | (m.mainTexture ? kTextured : 0) |
           (m.lit && m.specular > 0.0f ? kSpecular : 0) | fogBits;
}

int SceneRenderer::fogVariantBits(const RenderSettings& rs) {
    switch (rs.fogMode) {
        case FogMode::Linear: return 0;
        case FogMode::Exponential: return kFogExp;
        case FogMode::ExponentialSquared: return kFogExp2;
    }
    return 0;
}

void SceneRenderer::setFrameUniforms(const ShaderProgram& p, const Frame& f) {
    p.set("uViewProj", f.viewProj);
    p.set("uCameraPos", f.eye);
    p.set("uSunDir", f.sunDir);
    p.set("uSunColor", f.sunColor);
    p.set("uAmbientSky", f.ambientSky);
    p.set("uAmbientEquator", f.ambientEquator);
    p.set("uAmbientGround", f.ambientGround);
    p.set("uFogParams", f.fogParams);
    if (f.blobCount > 0) {
        glUniform4fv(p.uniform("uBlob"), f.blobCount, glm::value_ptr(f.blob[0]));
        glUniform2fv(p.uniform("uBlobParams"), f.blobCount, glm::value_ptr(f.blobParams[0]));
    }
    p.set("uMainTex", 0);
}

void SceneRenderer::bindMaterial(const ShaderProgram& p, const Material& m) {
    p.set("uColor", glm::vec4(lin(m.color), m.color.a));
    p.set("uEmission", lin(m.emission));
    p.set("uUvTransform", glm::vec4(m.mainTextureScale, m.mainTextureOffset));
    p.set("uSpecular", m.specular);
    p.set("uFogColor", m.fog ? currentFog_ : glm::vec4(currentFog_.x, currentFog_.y, currentFog_.z, 0.0f));
    if (m.mainTexture) m.mainTexture->gpu().bind(0);
    switch (m.blend) {
        case BlendMode::Opaque:
            glDisable(GL_BLEND);
            glDepthMask(GL_TRUE);
            break;
        case BlendMode::Transparent:
            glEnable(GL_BLEND);
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            glDepthMask(GL_FALSE);
            break;
        case BlendMode::Additive:
            glEnable(GL_BLEND);
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
            glDepthMask(GL_FALSE);
            break;
    }
    if (m.doubleSided) glDisable(GL_CULL_FACE);
    else glEnable(GL_CULL_FACE);
    if (m.depthBias != 0.0f) {
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(m.depthBias, m.depthBias);
    } else {
        glDisable(GL_POLYGON_OFFSET_FILL);
    }
}

glm::ivec4 SceneRenderer::screenRect(const Frame& f, const Bounds& box) {
    // Pixels (x, y, width, height) inside the camera's viewport that box can cover; the whole
    // viewport when the box reaches behind the camera.
    if (box.empty()) return {f.viewport.x, f.viewport.y, 0, 0};
    glm::vec2 lo(1e30f), hi(-1e30f);
    for (int c = 0; c < 8; ++c) {
        const glm::vec3 corner((c & 1) ? box.max.x : box.min.x, (c & 2) ? box.max.y : box.min.y,
                               (c & 4) ? box.max.z : box.min.z);
        const glm::vec4 clip = f.viewProj * glm::vec4(corner, 1.0f);
        if (clip.w <= 1e-3f) return f.viewport;
        const glm::vec2 ndc = glm::vec2(clip) / clip.w;
        lo = glm::min(lo, ndc);
        hi = glm::max(hi, ndc);
    }
    const glm::vec2 origin(f.viewport.x, f.viewport.y), size(f.viewport.z, f.viewport.w);
    const glm::ivec2 a = glm::max(glm::ivec2(glm::floor(origin + (lo * 0.5f + 0.5f) * size)) - 1,
                                  glm::ivec2(f.viewport.x, f.viewport.y));
    const glm::ivec2 b = glm::min(glm::ivec2(glm::ceil(origin + (hi * 0.5f + 0.5f) * size)) + 1,
                                  glm::ivec2(f.viewport.x + f.viewport.z, f.viewport.y + f.viewport.w));
    const glm::ivec4 r(a, glm::max(b - a, glm::ivec2(0)));
    // Nearly all of it: one pass is cheaper than two.
    if (static_cast<float>(r.z) * static_cast<float>(r.w) > 0.6f * size.x * size.y) return f.viewport;
    return r;
}

/// The point lights and blob shadows that reach one run of draws.
struct SceneRenderer::GroupEffects {
    std::array<glm::vec4, kMaxPointLights> pos;
    std::array<glm::vec3, kMaxPointLights> col;
    int lights = 0;
    int blobs = 0;
};

/// What the previous draw of a list left bound, so equal neighbours skip the rebinding.
struct SceneRenderer::Bindings {
    const ShaderProgram* program = nullptr;
    const Material* material = nullptr;
};

void SceneRenderer::dropWarmUp() {
    for (int v : warmUpQueue_) warmUpQueued_[static_cast<std::size_t>(v)] = false;
    warmUpQueue_.clear();
    scratch_.reset();
}

int SceneRenderer::warmUpNext(int count) {
    if (warmUpQueue_.empty() || count <= 0) return static_cast<int>(warmUpQueue_.size());
    // What the frame's drawing and the interface expect to find as they left it.
    GLint framebuffer = 0, program = 0, vao = 0, arrayBuffer = 0, activeTexture = 0, texture = 0;
    GLint viewport[4] = {};
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vao);
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &arrayBuffer);
    glGetIntegerv(GL_ACTIVE_TEXTURE, &activeTexture);
    glActiveTexture(GL_TEXTURE0);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
    glGetIntegerv(GL_VIEWPORT, viewport);
    const GLboolean blend = glIsEnabled(GL_BLEND), depthTest = glIsEnabled(GL_DEPTH_TEST),
                    cull = glIsEnabled(GL_CULL_FACE), offset = glIsEnabled(GL_POLYGON_OFFSET_FILL),
                    scissor = glIsEnabled(GL_SCISSOR_TEST);
    GLboolean depthMask = GL_TRUE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
    GLint blendSrc = 0, blendDst = 0, blendSrcAlpha = 0, blendDstAlpha = 0, depthFunc = 0;
    glGetIntegerv(GL_BLEND_SRC_RGB, &blendSrc);
    glGetIntegerv(GL_BLEND_DST_RGB, &blendDst);
    glGetIntegerv(GL_BLEND_SRC_ALPHA, &blendSrcAlpha);
    glGetIntegerv(GL_BLEND_DST_ALPHA, &blendDstAlpha);
    glGetIntegerv(GL_DEPTH_FUNC, &depthFunc);
    GLfloat offsetFactor = 0.0f, offsetUnits = 0.0f;
    glGetFloatv(GL_POLYGON_OFFSET_FACTOR, &offsetFactor);
    glGetFloatv(GL_POLYGON_OFFSET_UNITS, &offsetUnits);

    for (; count > 0 && !warmUpQueue_.empty(); --count) {
        const int v = warmUpQueue_.back();
        warmUpQueue_.pop_back();
        warmUp(v);
    }
    if (warmUpQueue_.empty()) scratch_.reset();

    auto setCap = [](GLenum cap, GLboolean on) { on ? glEnable(cap) : glDisable(cap); };
    setCap(GL_BLEND, blend);
    setCap(GL_DEPTH_TEST, depthTest);
    setCap(GL_CULL_FACE, cull);
    setCap(GL_POLYGON_OFFSET_FILL, offset);
    setCap(GL_SCISSOR_TEST, scissor);
    glDepthMask(depthMask);
    glDepthFunc(static_cast<GLenum>(depthFunc));
    glBlendFuncSeparate(static_cast<GLenum>(blendSrc), static_cast<GLenum>(blendDst),
                        static_cast<GLenum>(blendSrcAlpha), static_cast<GLenum>(blendDstAlpha));
    glPolygonOffset(offsetFactor, offsetUnits);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
    glActiveTexture(static_cast<GLenum>(activeTexture));
    glBindVertexArray(static_cast<GLuint>(vao));
    glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(arrayBuffer));
    glUseProgram(static_cast<GLuint>(program));
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(framebuffer));
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    return static_cast<int>(warmUpQueue_.size());
}

void SceneRenderer::warmUp(int variant) {
    const auto at = static_cast<std::size_t>(variant);
    const bool built = lit_[at].valid();
    const ShaderProgram& p = litProgram(variant);
    if (!p.valid()) return;
    if (!scratch_) {
        scratch_ = std::make_unique<Scratch>();
        std::vector<Vertex> v(3);
        v[0].position = {-1.0f, -1.0f, 0.5f};
        v[1].position = {0.0f, 1.0f, 0.5f};
        v[2].position = {1.0f, -1.0f, 0.5f};
        v[1].uv = {0.5f, 1.0f};
        v[2].uv = {1.0f, 0.0f};
        scratch_->triangle.set(std::move(v), {0, 1, 2});
        scratch_->texture = std::make_shared<Texture>(4, 4, std::vector<std::uint8_t>(4 * 4 * 4, 255));
    }
    if (!scratch_->target.bindForDrawing()) return;
    Frame f;
    f.viewport = {0, 0, Scratch::kSize, Scratch::kSize};
    f.sunColor = glm::vec3(1.0f);
    GroupEffects fx;
    if (variant & kPointLights) {
        fx.lights = 1;
        fx.pos[0] = glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
        fx.col[0] = glm::vec3(1.0f);
    }
    if (variant & kShadows) {
        f.blobCount = fx.blobs = 1;
        f.blob[0] = glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
        f.blobParams[0] = glm::vec2(0.5f, 1.0f);
    }
    const bool instanced = variant & kInstanced;
    GpuMesh* g = GpuMesh::ensure(scratch_->triangle, instanceBuffer_);
    glBindVertexArray(g->vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    if (instanced) {
        // Two copies in place: identity matrices.
        std::array<float, 2 * attrib::kInstanceFloats> two{};
        for (std::size_t i = 0; i < 2; ++i)
            for (std::size_t c = 0; c < 7; ++c) two[i * attrib::kInstanceFloats + c * 4 + c % 4] = 1.0f;
        glBufferData(GL_ARRAY_BUFFER, sizeof two, two.data(), GL_STREAM_DRAW);
    }
    for (GLuint k = 0; k < 7; ++k) {
        if (instanced) {
            glEnableVertexAttribArray(attrib::kModel + k);
            glVertexAttribPointer(attrib::kModel + k, 4, GL_FLOAT, GL_FALSE, kInstanceStride,
                                  reinterpret_cast<void*>(k * 4 * sizeof(float)));
        } else {
            glDisableVertexAttribArray(attrib::kModel + k);
        }
    }
    glViewport(0, 0, Scratch::kSize, Scratch::kSize);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    p.use();
    setFrameUniforms(p, f);
    if (!instanced) setModelUniforms(p, WorldEntry{});
    setEffectUniforms(p, fx);
    Material m;
    m.lit = variant & kLit;
    m.flatShading = variant & kFlat;
    m.specular = (variant & kSpecular) ? 0.5f : 0.0f;
    if (variant & kTextured) m.mainTexture = scratch_->texture;
    // The driver compiles a variant per blending (with the depth writes it implies) and, apart,
    // per depth bias: opaque, and blended with a decal's bias, meet both kinds of code (added
    // light blends as the blended do).
    constexpr std::array<std::pair<BlendMode, float>, 2> kSetups = {
        {{BlendMode::Opaque, 0.0f}, {BlendMode::Transparent, -2.0f}}};
    for (const auto& [blend, bias] : kSetups) {
        m.blend = blend;
        m.depthBias = bias;
        bindMaterial(p, m);
        glDrawElementsInstanced(GL_TRIANGLES, g->indexCount, GL_UNSIGNED_INT, nullptr, instanced ? 2 : 1);
    }
    if (!built) {  // warming keeps nothing of its own
        lit_[at] = ShaderProgram{};
        litTried_[at] = false;
    }
}

void SceneRenderer::drawItems(const std::vector<DrawItem>& items, const RenderQueue& queue, const Frame& f,
                              bool transparent) {
    if (items.empty()) return;
    // One draw per run of equal mesh and material; runs of several objects are instanced, from
    // one upload of this list's matrices, and single objects take theirs as uniforms.
    runEnds_.clear();
    bool instancing = false;
    for (std::size_t i = 0; i < items.size();) {
        std::size_t j = i + 1;
        if (!transparent)
            while (j < items.size() && items[j].material == items[i].material && items[j].mesh == items[i].mesh) ++j;
        instancing = instancing || j - i > 1;
        runEnds_.push_back(j);
        i = j;
    }
    if (instancing) uploadInstances(items, queue);
    Bindings bound;
    std::size_t i = 0;
    for (const std::size_t j : runEnds_) {
        drawRun(items, i, j, queue, f, transparent, bound);
        i = j;
    }
    glBindVertexArray(0);
}

void SceneRenderer::uploadInstances(const std::vector<DrawItem>& items, const RenderQueue& queue) {
    instanceData_.resize(items.size() * attrib::kInstanceFloats);
    const auto& worlds = queue.worlds();
    for (std::size_t i = 0; i < items.size(); ++i) {
        const WorldEntry& w = worlds[static_cast<std::size_t>(items[i].world)];
        float* d = instanceData_.data() + i * attrib::kInstanceFloats;
        std::memcpy(d, glm::value_ptr(w.model), 16 * sizeof(float));
        for (int c = 0; c < 3; ++c) {
            d[16 + c * 4 + 0] = w.normalMatrix[c][0];
            d[16 + c * 4 + 1] = w.normalMatrix[c][1];
            d[16 + c * 4 + 2] = w.normalMatrix[c][2];
            d[16 + c * 4 + 3] = 0.0f;
        }
    }
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceData_.size() * sizeof(float)), instanceData_.data(),
                 GL_STREAM_DRAW);
}

void SceneRenderer::drawRun(const std::vector<DrawItem>& items, std::size_t first, std::size_t end,
                            const RenderQueue& queue, const Frame& f, bool transparent, Bindings& bound) {
    const Material& m = *items[first].material;
    const GroupEffects fx = effectsReaching(f, m, items, first, end, queue);
    const bool instanced = end - first > 1;
    const int plain = plainVariant(m, fogVariantBits(*f.settings)) | (instanced ? kInstanced : 0);
    const int variant = plain | (fx.lights > 0 ? kPointLights : 0) | (fx.blobs > 0 ? kShadows : 0);
    // The lamps and shadows reach only part of a large group (the ground, a scenery chunk):
    // the loops run inside the screen rectangle they can touch, the plain shader elsewhere.
    // Opaque only: that pass writes depth first, and the plain pass then fails the depth
    // test on those pixels (same positions: gl_Position is invariant).
    glm::ivec4 rect = f.viewport;
    if (variant != plain && !transparent && m.blend == BlendMode::Opaque) rect = screenRect(f, reachOf(f, fx));
    const bool split = rect != f.viewport;
    for (int pass = split ? 0 : 1; pass < 2; ++pass) {
        const bool effects = pass == 0 || !split;
        if (pass == 0 && (rect.z <= 0 || rect.w <= 0)) continue;  // nothing they reach is in view
        const ShaderProgram& p = litProgram(effects ? variant : plain);
        if (!p.valid()) continue;
        bind(p, m, f, bound);
        if (!instanced) setModelUniforms(p, queue.worlds()[static_cast<std::size_t>(items[first].world)]);
        if (effects) setEffectUniforms(p, fx);
        if (split) {
            const glm::ivec4 r = pass == 0 ? rect : f.viewport;
            glScissor(r.x, r.y, r.z, r.w);
        }
        drawInstances(*items[first].mesh, first, end - first, pass == 1);
    }
    if (split) glScissor(f.viewport.x, f.viewport.y, f.viewport.z, f.viewport.w);
}

SceneRenderer::GroupEffects SceneRenderer::effectsReaching(const Frame& f, const Material& m,
                                                           const std::vector<DrawItem>& items, std::size_t first,
                                                           std::size_t end, const RenderQueue& queue) {
    // Point lights and blob shadows only where they reach this group's objects; shaders
    // without those loops are much cheaper on a software rasteriser, so most draws skip them.
    GroupEffects fx;
    if (!m.lit || !(f.pointCount > 0 || (m.receiveShadows && f.blobCount > 0))) return fx;
    const auto& worlds = queue.worlds();
    Bounds group;
    for (std::size_t k = first; k < end; ++k)
        group.encapsulate(worlds[static_cast<std::size_t>(items[k].world)].bounds);
    for (int k = 0; k < f.pointCount && fx.lights < kMaxPointLights; ++k) {
        const auto kk = static_cast<std::size_t>(k);
        if (RenderQueue::distanceToBox(glm::vec3(f.pointPos[kk]), group) >= f.pointRange[kk]) continue;
        fx.pos[static_cast<std::size_t>(fx.lights)] = f.pointPos[kk];
        fx.col[static_cast<std::size_t>(fx.lights)] = f.pointColor[kk];
        ++fx.lights;
    }
    if (m.receiveShadows)
        for (int k = 0; k < f.blobCount && fx.blobs == 0; ++k) {
            const auto kk = static_cast<std::size_t>(k);
            const float reach = 1.0f / f.blob[kk].w + 1.0f / f.blobParams[kk].y;
            if (RenderQueue::distanceToBox(glm::vec3(f.blob[kk]), group) < reach) fx.blobs = f.blobCount;
        }
    return fx;
}

Bounds SceneRenderer::reachOf(const Frame& f, const GroupEffects& fx) {
    Bounds reach;
    for (int k = 0; k < fx.lights; ++k) {
        const auto kk = static_cast<std::size_t>(k);
        const float r = 1.0f / std::sqrt(fx.pos[kk].w);
        reach.encapsulate(glm::vec3(fx.pos[kk]) - glm::vec3(r));
        reach.encapsulate(glm::vec3(fx.pos[kk]) + glm::vec3(r));
    }
    for (int k = 0; k < fx.blobs; ++k) {
        const auto kk = static_cast<std::size_t>(k);
        const float fade = 1.0f / f.blobParams[kk].y;
        // The shadow falls up to fade / 0.35 away from the blob, towards the ground.
        const float r = 1.0f / f.blob[kk].w + fade * 3.0f;
        const glm::vec3 c(f.blob[kk]);
        reach.encapsulate(c + glm::vec3(-r, -fade - 0.1f, -r));
        reach.encapsulate(c + glm::vec3(r, 0.1f, r));
    }
    return reach;
}

void SceneRenderer::bind(const ShaderProgram& p, const Material& m, const Frame& f, Bindings& bound) {
    if (&p != bound.program) {
        p.use();
        setFrameUniforms(p, f);
        bound.program = &p;
        bound.material = nullptr;
    }
    if (&m != bound.material) {
        bindMaterial(p, m);
        bound.material = &m;
    }
}

void SceneRenderer::setEffectUniforms(const ShaderProgram& p, const GroupEffects& fx) {
    if (fx.lights > 0) {
        p.set("uPointCount", fx.lights);
        glUniform4fv(p.uniform("uPointPos"), fx.lights, glm::value_ptr(fx.pos[0]));
        glUniform3fv(p.uniform("uPointColor"), fx.lights, glm::value_ptr(fx.col[0]));
    }
    if (fx.blobs > 0) p.set("uBlobCount", fx.blobs);
}

void SceneRenderer::setModelUniforms(const ShaderProgram& p, const WorldEntry& w) {
    p.set("uModel", w.model);
    glUniformMatrix3fv(p.uniform("uNormalMatrix"), 1, GL_FALSE, glm::value_ptr(w.normalMatrix));
}

void SceneRenderer::drawInstances(const Mesh& mesh, std::size_t first, std::size_t count, bool counted) {
    GpuMesh* g = GpuMesh::ensure(mesh, instanceBuffer_);
    glBindVertexArray(g->vao);
    // One object's matrices are uniforms: its mesh's instance arrays stay off, so the draw
    // depends on nothing in the instance buffer.
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    const std::size_t base = first * static_cast<std::size_t>(kInstanceStride);
    for (GLuint k = 0; k < 7; ++k) {
        if (count > 1) {
            glEnableVertexAttribArray(attrib::kModel + k);
            glVertexAttribPointer(attrib::kModel + k, 4, GL_FLOAT, GL_FALSE, kInstanceStride,
                                  reinterpret_cast<void*>(base + k * 4 * sizeof(float)));
        } else {
            glDisableVertexAttribArray(attrib::kModel + k);
        }
    }
    const auto instances = static_cast<GLsizei>(count);
    glDrawElementsInstanced(GL_TRIANGLES, g->indexCount, GL_UNSIGNED_INT, nullptr, instances);
    counters_.drawCalls += 1;
    if (counted) {  // the one pass of a split run that counts its objects
        counters_.items += instances;
        counters_.triangles += static_cast<std::int64_t>(g->indexCount / 3) * instances;
    }
}

void SceneRenderer::drawSky(const Frame& f) {
    const SkyMaterial* s = f.settings->skybox.get();
    if (!s || !sky_.valid() || !skyVao_) return;
    sky_.use();
    sky_.set("uViewRotProj", f.proj * glm::mat4(glm::mat3(f.view)));
    sky_.set("uTop", lin(s->topColor));
    sky_.set("uHorizon", lin(s->horizonColor));
    sky_.set("uBottom", lin(s->bottomColor));
    sky_.set("uExponents", glm::vec2(std::max(0.01f, s->topExponent), std::max(0.01f, s->bottomExponent)));
    sky_.set("uSunDir", f.sunDir);
    sky_.set("uSunColor", glm::length(f.sunColor) > 0.0f ? glm::normalize(f.sunColor) * 1.2f : glm::vec3(0.0f));
    sky_.set("uSun", glm::vec2(s->sunSize, s->sunIntensity));
    sky_.set("uHorizonFog", s->horizonFog);
    sky_.set("uFogColor", currentFog_);
    sky_.set("uFogParams", f.fogParams);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDepthMask(GL_FALSE);
    glDepthFunc(GL_LEQUAL);
    // From the highest ring at or below the lowest elevation the sky shows: the dome under a
    // ground that is there all round would be rasterised only to fail the depth test.
    std::size_t band = 0;
    while (band + 2 < std::size(kSkyElevations) && kSkyElevations[band + 1] <= s->lowestElevation) ++band;
    const int first = skyBandStart_[band];
    glBindVertexArray(skyVao_);
    glDrawElements(GL_TRIANGLES, skyIndexCount_ - first, GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(static_cast<std::size_t>(first) * sizeof(std::uint32_t)));
    glBindVertexArray(0);
    glDepthFunc(GL_LESS);
    counters_.drawCalls += 1;
}

void SceneRenderer::drawParticles(const Frame& f) {
    collectParticles(f);
    if (particleBatches_.empty() || !particles_.valid()) return;
    particles_.use();
    particles_.set("uView", f.view);
    particles_.set("uProj", f.proj);
    particles_.set("uFogColor", currentFog_);
    particles_.set("uFogParams", f.fogParams);
    glBindVertexArray(particleVao_);
    glBindBuffer(GL_ARRAY_BUFFER, particleBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(particleData_.size() * sizeof(float)), particleData_.data(),
                 GL_STREAM_DRAW);
    glEnable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDepthMask(GL_FALSE);
    for (const ParticleBatch& b : particleBatches_) drawParticleBatch(b);
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void SceneRenderer::collectParticles(const Frame& f) {
    particleBatches_.clear();
    particleData_.clear();
    for (const ParticleSystem* ps : ParticleSystem::all()) {
        if (ps->particles().empty()) continue;
        if (!(f.camera->cullingMask & (1u << static_cast<unsigned>(ps->gameObject().layer() & 31)))) continue;
        orderParticlesInView(*ps, f);
        const std::size_t first = particleData_.size() / kParticleFloats;
        for (const auto& [z, p] : particleOrder_) appendParticle(*ps, *p);
        const std::size_t count = particleData_.size() / kParticleFloats - first;
        if (count) particleBatches_.push_back({ps, first, count});
    }
}

void SceneRenderer::orderParticlesInView(const ParticleSystem& ps, const Frame& f) {
    particleOrder_.clear();
    for (const Particle& p : ps.particles()) {
        const glm::vec4 v = f.view * glm::vec4(p.position, 1.0f);
        if (v.z > -f.camera->nearClipPlane + p.size) continue;  // behind the camera
        // Weather right at the lens would be huge streaks that cost a lot and hide the view.
        if (ps.wrapInBox && v.z > -kWeatherNearest) continue;
        particleOrder_.emplace_back(v.z, &p);
    }
    // Soft puffs overlap: far to near. Weather is thin and even, so it is left unsorted.
    if (ps.blend == ParticleBlend::Alpha && !ps.wrapInBox)
        std::sort(particleOrder_.begin(), particleOrder_.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
}

void SceneRenderer::appendParticle(const ParticleSystem& ps, const Particle& p) {
    const float t = p.lifetime < 1e8f ? std::clamp(p.age / p.lifetime, 0.0f, 1.0f) : 0.0f;
    Color c = ps.palette.empty() ? glm::mix(ps.startColor, ps.endColor, t) : p.color;
    float fade = 1.0f;
    if (ps.fadeIn > 0.0f && t < ps.fadeIn) fade = t / ps.fadeIn;
    if (ps.fadeOut > 0.0f && t > 1.0f - ps.fadeOut) fade = std::min(fade, (1.0f - t) / ps.fadeOut);
    const glm::vec3 l = lin(c);
    const float size = p.size * (1.0f + (ps.endSizeScale - 1.0f) * t);
    const float d[kParticleFloats] = {p.position.x, p.position.y, p.position.z, size,         l.x,          l.y,
                                      l.z,          c.a * fade,   p.velocity.x, p.velocity.y, p.velocity.z, p.rotation};
    particleData_.insert(particleData_.end(), d, d + kParticleFloats);
}

void SceneRenderer::drawParticleBatch(const ParticleBatch& b) {
    constexpr GLsizei stride = kParticleFloats * sizeof(float);
    const ParticleSystem& ps = *b.system;
    const bool additive = ps.blend == ParticleBlend::Additive;
    if (additive) glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    else glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    particles_.set("uStretch", ps.stretch);
    particles_.set("uSquare", ps.square ? 1.0f : 0.0f);
    particles_.set("uAdditive", additive ? 1.0f : 0.0f);
    const std::size_t base = b.first * static_cast<std::size_t>(stride);
    for (GLuint k = 0; k < 3; ++k)
        glVertexAttribPointer(1 + k, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(base + k * 4 * sizeof(float)));
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(b.count));
    counters_.drawCalls += 1;
    counters_.particles += static_cast<int>(b.count);
}

void SceneRenderer::present(unsigned texture, unsigned framebuffer, glm::ivec2 size, bool smooth) {
    if (!present_.valid() || !texture) return;
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, size.x, size.y);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    present_.use();
    present_.set("uImage", 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    const GLint filter = smooth ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);  // never left bound while the next frame draws into it
    glEnable(GL_DEPTH_TEST);
    counters_.drawCalls += 1;
}

void SceneRenderer::drawCamera(const Camera& camera, const RenderQueue& queue, const FrameTarget& screen) {
    const RenderSettings& rs = RenderSettings::current();
    Frame f;
    f.camera = &camera;
    f.settings = &rs;
    f.view = camera.viewMatrix();
    f.proj = camera.projectionMatrix();
    f.viewProj = f.proj * f.view;
    f.eye = camera.transform().position();
    if (!bindTarget(camera, screen, f)) return;
    const bool sky = camera.clearFlags == ClearFlags::Skybox && rs.skybox;
    clearTarget(camera, rs, sky);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);

    setAmbientAndSun(f, rs);
    gatherPointLights(f);
    gatherBlobShadows(f);
    currentBlobs_ = f.blobCount;
    setFog(f, rs);

    queue.build(camera, opaque_, transparent_, static_cast<float>(f.viewport.w));
    drawItems(opaque_, queue, f, false);
    if (sky) drawSky(f);
    drawItems(transparent_, queue, f, true);
    drawParticles(f);

    glDisable(GL_BLEND);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDepthMask(GL_TRUE);
    glDisable(GL_SCISSOR_TEST);
    if (camera.targetTexture) {
        camera.targetTexture->markDrawn();
        glBindFramebuffer(GL_FRAMEBUFFER, screen.framebuffer);
    }
    counters_.cameras += 1;
}

bool SceneRenderer::bindTarget(const Camera& camera, const FrameTarget& screen, Frame& f) {
    glm::ivec2 full = screen.pixelSize;
    if (camera.targetTexture) {
        if (!camera.targetTexture->bindForDrawing()) return false;
        full = camera.targetTexture->size();
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, screen.framebuffer);
    }
    const glm::ivec2 origin(glm::round(glm::vec2(full) * glm::vec2(camera.rect.x, camera.rect.y)));
    const glm::ivec2 size =
        glm::max(glm::ivec2(glm::round(glm::vec2(full) * glm::vec2(camera.rect.z, camera.rect.w))), glm::ivec2(1));
    glViewport(origin.x, origin.y, size.x, size.y);
    f.viewport = glm::ivec4(origin, size);
    glEnable(GL_SCISSOR_TEST);
    glScissor(origin.x, origin.y, size.x, size.y);
    return true;
}

void SceneRenderer::clearTarget(const Camera& camera, const RenderSettings& rs, bool sky) {
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    switch (camera.clearFlags) {
        case ClearFlags::Skybox:
        case ClearFlags::SolidColor: {
            Color bg = camera.backgroundColor;
            if (sky) bg = rs.fog ? rs.fogColor : rs.skybox->horizonColor;
            glClearColor(bg.r, bg.g, bg.b, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
            break;
        }
        case ClearFlags::DepthOnly: glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT); break;
        case ClearFlags::Nothing: break;
    }
}

void SceneRenderer::setAmbientAndSun(Frame& f, const RenderSettings& rs) {
    if (const Light* sun = Light::sun()) {
        f.sunDir = -sun->direction();
        f.sunColor = lin(sun->color) * sun->intensity;
    }
    if (rs.ambientMode == AmbientMode::Flat) {
        f.ambientSky = f.ambientEquator = f.ambientGround = lin(rs.ambientSkyColor) * rs.ambientIntensity;
    } else {
        f.ambientSky = lin(rs.ambientSkyColor) * rs.ambientIntensity;
        f.ambientEquator = lin(rs.ambientEquatorColor) * rs.ambientIntensity;
        f.ambientGround = lin(rs.ambientGroundColor) * rs.ambientIntensity;
    }
}

void SceneRenderer::gatherPointLights(Frame& f) {
    // The lights in view whose reach starts nearest the eye are the candidates.
    pointCandidates_.clear();
    for (const Light* l : Light::all()) {
        if (l->type != LightType::Point || l->intensity <= 0.0f || l->range <= 0.0f) continue;
        if (!(f.camera->cullingMask & (1u << static_cast<unsigned>(l->gameObject().layer() & 31)))) continue;
        const glm::vec3 p = l->transform().position();
        Bounds b;
        b.encapsulate(p - glm::vec3(l->range));
        b.encapsulate(p + glm::vec3(l->range));
        if (!RenderQueue::insideFrustum(f.viewProj, b)) continue;
        pointCandidates_.emplace_back(glm::length(p - f.eye) - l->range, l);
    }
    std::sort(pointCandidates_.begin(), pointCandidates_.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [score, l] : pointCandidates_) {
        if (f.pointCount == kMaxLightCandidates) break;
        const auto i = static_cast<std::size_t>(f.pointCount++);
        f.pointPos[i] = glm::vec4(l->transform().position(), 1.0f / (l->range * l->range));
        f.pointColor[i] = lin(l->color) * l->intensity;
        f.pointRange[i] = l->range;
    }
}

void SceneRenderer::gatherBlobShadows(Frame& f) {
    // The nearest blobs to the eye, as many as the shaders take.
    blobCandidates_.clear();
    for (const BlobShadow* b : BlobShadow::all()) {
        if (b->radius <= 0.0f || b->strength <= 0.0f) continue;
        blobCandidates_.emplace_back(glm::length(b->center() - f.eye), b);
    }
    std::sort(blobCandidates_.begin(), blobCandidates_.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [d, b] : blobCandidates_) {
        if (f.blobCount == BlobShadow::kMaxDrawn) break;
        const auto i = static_cast<std::size_t>(f.blobCount++);
        f.blob[i] = glm::vec4(b->center(), 1.0f / b->radius);
        f.blobParams[i] = glm::vec2(std::clamp(b->strength, 0.0f, 1.0f), 1.0f / std::max(0.01f, b->fadeHeight));
    }
}

void SceneRenderer::setFog(Frame& f, const RenderSettings& rs) {
    currentFog_ = rs.fog ? glm::vec4(lin(rs.fogColor), 1.0f) : glm::vec4(lin(rs.fogColor), 0.0f);
    const float mode = rs.fogMode == FogMode::Linear ? 0.0f : rs.fogMode == FogMode::Exponential ? 1.0f : 2.0f;
    f.fogParams = glm::vec4(mode, rs.fogDensity, rs.fogStartDistance, rs.fogEndDistance);
}

}  // namespace engine::render::gl
