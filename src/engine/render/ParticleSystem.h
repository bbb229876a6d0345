#pragma once
// Camera-facing billboard particles simulated on game time (they stand still while paused).
// Presets cover the weather that follows the camera (rain, snow, dust: a box of particles
// around the emitter or the main camera that wraps as it moves) and short bursts (explosion,
// wood splinters, confetti) that play when their object is switched on.

#include "engine/core/Component.h"
#include "engine/render/Color.h"
#include "engine/render/Registry.h"
#include "engine/render/Texture.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

namespace engine::render {

enum class ParticlePreset { Rain, Snow, Dust, Explosion, WoodSplinters, Confetti };
enum class ParticleBlend { Alpha, Additive };
enum class ParticleShape {
    Sphere,  ///< points inside shapeRadius around the emitter
    Box,     ///< points inside boxSize around the emitter
};

struct Particle {
    glm::vec3 position{0.0f};
    glm::vec3 velocity{0.0f};
    float age = 0.0f;
    float lifetime = 1.0f;
    float size = 1.0f;
    float rotation = 0.0f;
    float spin = 0.0f;
    Color color{1.0f};
};

class ParticleSystem : public Registered<ParticleSystem> {
public:
    ParticleSystem();
    explicit ParticleSystem(ParticlePreset preset);
    ParticleSystem(const ParticleSystem& other);

    // ---- emission ----
    bool looping = true;      ///< false: one burst, then the system ends
    bool playOnAwake = true;  ///< plays each time the component is enabled
    bool prewarm = false;     ///< a looping system starts full (weather is already falling)
    int maxParticles = 500;
    float emissionRate = 50.0f;  ///< particles per game second while playing (looping)
    int burstCount = 0;          ///< particles emitted at once when played
    ParticleShape shape = ParticleShape::Sphere;
    float shapeRadius = 0.0f;
    glm::vec3 boxSize{10.0f};
    glm::vec3 shapeOffset{0.0f};  ///< from the emitter's centre to the shape's centre

    // ---- motion ----
    glm::vec3 direction{0.0f, 1.0f, 0.0f};
    float spread = 1.0f;  ///< 0 = straight along direction, 1 = any direction
    float speedMin = 1.0f, speedMax = 2.0f;
    glm::vec3 baseVelocity{0.0f};
    glm::vec3 velocityJitter{0.0f};  ///< +- per axis, added once at birth
    glm::vec3 gravity{0.0f};
    float drag = 0.0f;     ///< fraction of velocity lost per second
    float spinMax = 0.0f;  ///< radians per second, either way
    float lifetimeMin = 1.0f, lifetimeMax = 1.0f;
    /// Weather: particles live on, wrap around the box as its centre moves, and fall back in
    /// at the top once they leave through the bottom.
    bool wrapInBox = false;
    /// The box (or emitter) centres on the main camera instead of this object.
    bool followCamera = false;

    // ---- look ----
    float sizeMin = 0.2f, sizeMax = 0.3f;
    float endSizeScale = 1.0f;  ///< size multiplier at the end of a particle's life
    Color startColor{1.0f};
    Color endColor{1.0f};
    std::vector<Color> palette;  ///< when set, each particle takes one of these as its colour
    float stretch = 0.0f;        ///< >0: drawn as a streak along its velocity (seconds of travel)
    float fadeIn = 0.05f;        ///< fractions of the life spent fading in and out
    float fadeOut = 0.3f;
    ParticleBlend blend = ParticleBlend::Alpha;
    TexturePtr texture;   ///< none: a soft round spot
    bool square = false;  ///< hard-edged squares (confetti) instead of the soft spot

    /// Sets every field above to a preset.
    void applyPreset(ParticlePreset preset);

    // ---- control ----
    void play();
    /// Stops emitting; the living particles run out unless clear is set.
    void stop(bool clear = false);
    void clear() { particles_.clear(); }
    /// Emits n particles now.
    void emit(int n);
    bool isPlaying() const { return playing_; }
    /// Playing or still holding particles.
    bool isAlive() const { return playing_ || !particles_.empty(); }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }

    /// Advances by dt game seconds (the update hook passes Time::deltaTime()).
    void simulate(float dt);
    /// Where the shape is centred now (the main camera's position when following it).
    glm::vec3 emitterCenter() const;

protected:
    void onEnable() override;
    void onDisable() override;
    void update() override;

private:
    float random01();
    float range(float a, float b) { return a + (b - a) * random01(); }
    void spawn(const glm::vec3& center, bool anywhereInLife);
    glm::vec3 randomInShape();

    std::vector<Particle> particles_;
    float emitDebt_ = 0.0f;
    bool playing_ = false;
    std::uint32_t rng_ = 1;
};

}  // namespace engine::render
