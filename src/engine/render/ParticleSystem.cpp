/*
 * Simulates billboard particles on the CPU from a set of public settings that presets fill in.
 * Enabling the component can call play(), which fires the burst or fills the system; update() then
 * calls simulate() with the game's time step to age, move, wrap or remove particles and to emit
 * new ones. All births go through spawn(), which enforces maxParticles and draws from the system's
 * own generator. Looping systems either emit at a rate and let particles expire, or, with
 * wrapInBox, keep a fixed population circulating in a box.
 */
#include "engine/render/ParticleSystem.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>

namespace engine::render {

namespace {
// Particles draw their own random numbers so effects never shift the game's random sequence.
std::uint32_t nextSeed() {
    static std::uint32_t counter = 0x9e3779b9u;
    counter = counter * 1664525u + 1013904223u;
    // The low bit is forced on because the xorshift in random01() would stay at zero for ever from
    // a zero seed.
    return counter | 1u;
}
}  // namespace

ParticleSystem::ParticleSystem() : rng_(nextSeed()) {}

ParticleSystem::ParticleSystem(ParticlePreset preset) : ParticleSystem() { applyPreset(preset); }

// Delegating to the default constructor gives the copy its own seed, so it doesn't repeat the
// original's particles. A new setting has to be added to this list or copies will lose it.
ParticleSystem::ParticleSystem(const ParticleSystem& other) : ParticleSystem() {
    // Copy the settings, not the living particles or the play state.
    looping = other.looping;
    playOnAwake = other.playOnAwake;
    prewarm = other.prewarm;
    maxParticles = other.maxParticles;
    emissionRate = other.emissionRate;
    burstCount = other.burstCount;
    shape = other.shape;
    shapeRadius = other.shapeRadius;
    boxSize = other.boxSize;
    shapeOffset = other.shapeOffset;
    direction = other.direction;
    spread = other.spread;
    speedMin = other.speedMin;
    speedMax = other.speedMax;
    baseVelocity = other.baseVelocity;
    velocityJitter = other.velocityJitter;
    gravity = other.gravity;
    drag = other.drag;
    spinMax = other.spinMax;
    lifetimeMin = other.lifetimeMin;
    lifetimeMax = other.lifetimeMax;
    wrapInBox = other.wrapInBox;
    followCamera = other.followCamera;
    sizeMin = other.sizeMin;
    sizeMax = other.sizeMax;
    endSizeScale = other.endSizeScale;
    startColor = other.startColor;
    endColor = other.endColor;
    palette = other.palette;
    stretch = other.stretch;
    fadeIn = other.fadeIn;
    fadeOut = other.fadeOut;
    blend = other.blend;
    texture = other.texture;
    square = other.square;
    // The delegated constructor builds the base afresh, so a disabled state has to be carried over
    // by hand.
    if (!other.enabled()) setEnabled(false);
}

namespace {

// Every preset starts from the defaults, so nothing of an earlier preset stays behind.
void defaults(ParticleSystem& p) {
    // These values match the member initialisers in the header; change both together.
    p.looping = true;
    p.playOnAwake = true;
    p.prewarm = false;
    p.maxParticles = 500;
    p.emissionRate = 50.0f;
    p.burstCount = 0;
    p.shape = ParticleShape::Sphere;
    p.shapeRadius = 0.0f;
    p.boxSize = glm::vec3(10.0f);
    p.shapeOffset = glm::vec3(0.0f);
    p.direction = {0, 1, 0};
    p.spread = 1.0f;
    p.speedMin = 1.0f;
    p.speedMax = 2.0f;
    p.baseVelocity = glm::vec3(0.0f);
    p.velocityJitter = glm::vec3(0.0f);
    p.gravity = glm::vec3(0.0f);
    p.drag = 0.0f;
    p.spinMax = 0.0f;
    p.lifetimeMin = p.lifetimeMax = 1.0f;
    p.wrapInBox = false;
    p.followCamera = false;
    p.sizeMin = 0.2f;
    p.sizeMax = 0.3f;
    p.endSizeScale = 1.0f;
    p.startColor = p.endColor = Color(1.0f);
    p.palette.clear();
    p.stretch = 0.0f;
    p.fadeIn = 0.05f;
    p.fadeOut = 0.3f;
    p.blend = ParticleBlend::Alpha;
    p.texture.reset();
    p.square = false;
}

void rain(ParticleSystem& p) {
    p.looping = true;
    p.prewarm = true;
    p.wrapInBox = true;
    p.followCamera = true;
    p.maxParticles = 1400;
    p.shape = ParticleShape::Box;
    p.boxSize = {36.0f, 20.0f, 36.0f};
    // With a box 20 high, drops fill the space from 5 below the camera to 15 above it.
    p.shapeOffset = {0, 5, 0};
    p.spread = 0.0f;
    p.speedMin = p.speedMax = 0.0f;
    // Emission speed, gravity and drag are all zero, so a drop keeps this velocity plus its
    // jitter. It falls at 21 to 27 units per second and crosses the box in roughly 0.8 seconds.
    p.baseVelocity = {0.6f, -24.0f, 0.0f};
    p.velocityJitter = {0.4f, 3.0f, 0.4f};
    // Wrapped particles aren't expired by age. The huge value also makes spawn() start them at age
    // zero.
    p.lifetimeMin = p.lifetimeMax = 1e9f;
    p.sizeMin = 0.025f;
    p.sizeMax = 0.04f;
    p.stretch = 0.045f;
    p.startColor = p.endColor = Color(0.78f, 0.84f, 0.92f, 0.55f);
    p.fadeIn = p.fadeOut = 0.0f;
}

void snow(ParticleSystem& p) {
    p.looping = true;
    p.prewarm = true;
    p.wrapInBox = true;
    p.followCamera = true;
    p.maxParticles = 900;
    p.shape = ParticleShape::Box;
    p.boxSize = {36.0f, 18.0f, 36.0f};
    p.shapeOffset = {0, 4, 0};
    p.spread = 0.0f;
    p.speedMin = p.speedMax = 0.0f;
    // Flakes fall at 1.7 to 2.7 units per second, taking about 8 seconds through the 18-unit box.
    p.baseVelocity = {0.3f, -2.2f, 0.0f};
    p.velocityJitter = {0.7f, 0.5f, 0.7f};
    p.lifetimeMin = p.lifetimeMax = 1e9f;
    p.spinMax = 1.5f;
    p.sizeMin = 0.09f;
    p.sizeMax = 0.18f;
    p.startColor = p.endColor = Color(1.0f, 1.0f, 1.0f, 0.95f);
    p.fadeIn = p.fadeOut = 0.0f;
}

void dust(ParticleSystem& p) {
    p.looping = true;
    p.prewarm = true;
    p.wrapInBox = true;
    p.followCamera = true;
    p.maxParticles = 120;
    p.shape = ParticleShape::Box;
    p.boxSize = {44.0f, 4.0f, 44.0f};
    p.shapeOffset = {0, -2.0f, 0};
    p.spread = 0.0f;
    p.speedMin = p.speedMax = 0.0f;
    // There is no vertical drift of its own, only jitter either way, so particles can leave
    // through the top as well as the bottom; simulate() handles both.
    p.baseVelocity = {2.4f, 0.0f, 0.6f};
    p.velocityJitter = {0.8f, 0.15f, 0.8f};
    p.lifetimeMin = p.lifetimeMax = 1e9f;
    p.spinMax = 0.4f;
    p.sizeMin = 1.4f;
    p.sizeMax = 3.2f;
    p.startColor = p.endColor = Color(0.86f, 0.76f, 0.58f, 0.11f);
    p.fadeIn = p.fadeOut = 0.0f;
}

void explosion(ParticleSystem& p) {
    p.looping = false;
    p.maxParticles = 120;
    // The cap leaves room for 50 more, so playing again while all 70 are alive adds only a partial
    // burst.
    p.burstCount = 70;
    p.emissionRate = 0.0f;
    p.shape = ParticleShape::Sphere;
    p.shapeRadius = 0.6f;
    p.spread = 1.0f;
    p.direction = {0, 1, 0};
    p.speedMin = 3.0f;
    p.speedMax = 11.0f;
    p.gravity = {0, -2.0f, 0};
    p.drag = 2.2f;
    p.lifetimeMin = 0.6f;
    p.lifetimeMax = 1.4f;
    p.spinMax = 1.0f;
    p.sizeMin = 0.7f;
    p.sizeMax = 1.6f;
    p.endSizeScale = 2.6f;
    p.startColor = Color(1.0f, 0.86f, 0.42f, 1.0f);
    p.endColor = Color(0.32f, 0.29f, 0.27f, 0.0f);
    p.fadeIn = 0.0f;
    p.fadeOut = 0.5f;
}

void woodSplinters(ParticleSystem& p) {
    p.looping = false;
    p.maxParticles = 60;
    p.burstCount = 45;
    p.emissionRate = 0.0f;
    p.shape = ParticleShape::Sphere;
    p.shapeRadius = 0.5f;
    // A spread of 0.6 gives a lowest cosine of -0.2, so pieces fly up to about 101 degrees from
    // straight up, a little below level.
    p.spread = 0.6f;
    p.direction = {0, 1, 0};
    p.speedMin = 3.0f;
    p.speedMax = 8.0f;
    p.gravity = {0, -9.81f, 0};
    p.drag = 0.3f;
    p.lifetimeMin = 1.0f;
    p.lifetimeMax = 1.8f;
    p.spinMax = 8.0f;
    p.sizeMin = 0.08f;
    p.sizeMax = 0.16f;
    p.stretch = 0.05f;
    p.palette = {hexColor(0x9b6a3c), hexColor(0xc08a52), hexColor(0x6e4624), hexColor(0xdcb07a)};
    p.fadeIn = 0.0f;
    p.fadeOut = 0.2f;
    p.square = true;
}

void confetti(ParticleSystem& p) {
    p.looping = false;
    p.maxParticles = 200;
    p.burstCount = 140;
    p.emissionRate = 0.0f;
    p.shape = ParticleShape::Sphere;
    p.shapeRadius = 0.3f;
    p.spread = 0.45f;
    p.direction = {0, 1, 0};
    p.speedMin = 5.0f;
    p.speedMax = 11.0f;
    p.gravity = {0, -5.0f, 0};
    // Drag against this gravity settles the fall at about 5 / 1.8, or 2.8 units per second, so
    // pieces shoot out fast and then flutter down.
    p.drag = 1.8f;
    p.lifetimeMin = 2.0f;
    p.lifetimeMax = 3.5f;
    p.spinMax = 9.0f;
    p.sizeMin = 0.12f;
    p.sizeMax = 0.2f;
    p.palette = {hexColor(0xff4d6d),   hexColor(0xffd23f), hexColor(0x3bceac),
                 hexColor(0x3a86ff), hexColor(0xb15eff), hexColor(0xff8c42)};
    p.fadeIn = 0.0f;
    p.fadeOut = 0.15f;
    p.square = true;
}

}  // namespace

// Changes settings only: living particles and the play state stay as they are until play(), stop()
// or clear() is called.
void ParticleSystem::applyPreset(ParticlePreset preset) {
    defaults(*this);
    switch (preset) {
        case ParticlePreset::Rain: rain(*this); break;
        case ParticlePreset::Snow: snow(*this); break;
        case ParticlePreset::Dust: dust(*this); break;
        case ParticlePreset::Explosion: explosion(*this); break;
        case ParticlePreset::WoodSplinters: woodSplinters(*this); break;
        case ParticlePreset::Confetti: confetti(*this); break;
    }
}

// The base call comes first so that the system is registered before it plays. Each enabling plays
// again, which is how a burst is repeated.
void ParticleSystem::onEnable() {
    Registered<ParticleSystem>::onEnable();
    if (playOnAwake) play();
}

void ParticleSystem::onDisable() {
    Registered<ParticleSystem>::onDisable();
    playing_ = false;
    particles_.clear();
}

void ParticleSystem::update() { simulate(static_cast<float>(Time::deltaTime())); }

// One xorshift step, then the top 24 bits as a fraction. A float holds 24 bits exactly, so the
// result is at least 0 and stays below 1.
float ParticleSystem::random01() {
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    return static_cast<float>(rng_ >> 8) / static_cast<float>(1u << 24);
}

// Without a main camera, a following system falls back to its own object's position. The offset is
// added along world axes and ignores the object's rotation.
glm::vec3 ParticleSystem::emitterCenter() const {
    if (followCamera)
        if (Camera* c = Camera::main()) return c->transform().position() + shapeOffset;
    return transform().position() + shapeOffset;
}

glm::vec3 ParticleSystem::randomInShape() {
    if (shape == ParticleShape::Box)
        return {(random01() - 0.5f) * boxSize.x, (random01() - 0.5f) * boxSize.y, (random01() - 0.5f) * boxSize.z};
    if (shapeRadius <= 0.0f) return glm::vec3(0.0f);
    // Draws points in a cube until one lands in the unit ball, which gives an even spread. About
    // 52% of tries succeed, so eight misses in a row happen roughly once in 380 spawns and give
    // the centre.
    for (int i = 0; i < 8; ++i) {
        const glm::vec3 p(random01() * 2 - 1, random01() * 2 - 1, random01() * 2 - 1);
        if (glm::dot(p, p) <= 1.0f) return p * shapeRadius;
    }
    return glm::vec3(0.0f);
}

void ParticleSystem::spawn(const glm::vec3& center, bool anywhereInLife) {
    if (static_cast<int>(particles_.size()) >= maxParticles) return;
    Particle p;
    p.position = center + randomInShape();
    // A direction inside the cone of `spread` around `direction`.
    const glm::vec3 axis = glm::length(direction) > 1e-6f ? glm::normalize(direction) : glm::vec3(0, 1, 0);
    // Spread maps to the lowest allowed cosine: 0 gives 1 (straight along the axis), 0.5 gives 0
    // (a half sphere), 1 gives -1 (any direction). Picking the cosine evenly, not the angle, keeps
    // directions from crowding around the axis.
    const float cosMax = 1.0f - 2.0f * std::clamp(spread, 0.0f, 1.0f);
    const float z = cosMax + (1.0f - cosMax) * random01();
    const float phi = glm::two_pi<float>() * random01();
    const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    // Near vertical, the cross product with the up vector shrinks towards zero and can't be
    // normalised reliably, so the x axis is used.
    const glm::vec3 t =
        std::abs(axis.y) < 0.99f ? glm::normalize(glm::cross(axis, glm::vec3(0, 1, 0))) : glm::vec3(1, 0, 0);
    const glm::vec3 b = glm::cross(axis, t);
    const glm::vec3 dir = axis * z + t * (r * std::cos(phi)) + b * (r * std::sin(phi));
    p.velocity =
        baseVelocity + dir * range(speedMin, speedMax) +
        glm::vec3(range(-1, 1) * velocityJitter.x, range(-1, 1) * velocityJitter.y, range(-1, 1) * velocityJitter.z);
    p.lifetime = std::max(1e-3f, range(lifetimeMin, lifetimeMax));
    // Prewarmed particles start at random ages so that they don't all expire together.
    p.age = anywhereInLife && p.lifetime < 1e8f ? random01() * p.lifetime : 0.0f;
    p.size = range(sizeMin, sizeMax);
    p.rotation = random01() * glm::two_pi<float>();
    p.spin = range(-spinMax, spinMax);
    // With four colours, a draw of 0.8 gives 3.2 and picks entry 3. The min keeps the index in
    // range should the product round up to the size.
    p.color = palette.empty()
                  ? startColor
                  : palette[std::min(palette.size() - 1,
                                     static_cast<std::size_t>(random01() * static_cast<float>(palette.size())))];
    particles_.push_back(p);
}

// Living particles are kept, so calling this again only adds up to the limits.
void ParticleSystem::play() {
    playing_ = true;
    emitDebt_ = 0.0f;
    const glm::vec3 c = emitterCenter();
    if (burstCount > 0)
        for (int i = 0; i < burstCount; ++i) spawn(c, false);
    if (looping && (prewarm || wrapInBox)) {
        // Rate times longest life estimates the steady population: 50 per second for 1 second
        // gives 50. The target must not exceed maxParticles, because spawn() refuses beyond it and
        // the loop below would never end.
        const int target =
            wrapInBox ? maxParticles : std::min(maxParticles, static_cast<int>(emissionRate * lifetimeMax));
        while (static_cast<int>(particles_.size()) < target) spawn(c, true);
    }
    if (!looping) playing_ = false;  // a burst is fired; its particles run out on their own
}

// Wrapped particles don't expire, so in that mode they keep circulating until cleared.
void ParticleSystem::stop(bool clearAll) {
    playing_ = false;
    if (clearAll) particles_.clear();
}

// Works whether or not the system is playing; spawn() ignores whatever goes over maxParticles.
void ParticleSystem::emit(int n) {
    const glm::vec3 c = emitterCenter();
    for (int i = 0; i < n; ++i) spawn(c, false);
}

void ParticleSystem::simulate(float dt) {
    if (dt <= 0.0f) return;
    const glm::vec3 center = emitterCenter();
    // Clamped so that a long step can't reverse the motion: drag 2.2 over 0.5 seconds would
    // otherwise give -0.1.
    const float keep = std::max(0.0f, 1.0f - drag * dt);
    const glm::vec3 half = boxSize * 0.5f;
    for (std::size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.age += dt;
        if (!wrapInBox && p.age >= p.lifetime) {
            // The last particle fills the gap, so removal is cheap but order isn't kept. The index
            // doesn't advance, because the particle moved in hasn't been simulated this step.
            p = particles_.back();
            particles_.pop_back();
            continue;
        }
        p.velocity = (p.velocity + gravity * dt) * keep;
        p.position += p.velocity * dt;
        p.rotation += p.spin * dt;
        if (wrapInBox) {
            // Keep the box full around a moving centre: wrap sideways, and a particle that
            // falls out of the bottom comes back in at the top somewhere new.
            glm::vec3 rel = p.position - center;
            // Visits x and z only. The ceil counts whole box widths, so even a camera jump is
            // covered in one go: in a 36-wide box, an offset of 20 becomes -16 and -60 becomes 12.
            for (int a = 0; a < 3; a += 2) {
                if (rel[a] < -half[a]) rel[a] += boxSize[a] * std::ceil((-half[a] - rel[a]) / boxSize[a]);
                else if (rel[a] > half[a]) rel[a] -= boxSize[a] * std::ceil((rel[a] - half[a]) / boxSize[a]);
            }
            // A particle past either end re-enters at the opposite face. Its sideways position is
            // drawn again so that the same pattern doesn't repeat on every pass.
            if (rel.y < -half.y || rel.y > half.y) {
                rel = {(random01() - 0.5f) * boxSize.x, rel.y < -half.y ? half.y : -half.y,
                       (random01() - 0.5f) * boxSize.z};
            }
            p.position = center + rel;
        }
        ++i;
    }
    if (playing_ && looping && !wrapInBox && emissionRate > 0.0f) {
        // Fractions carry over between steps, so the rate holds at any frame rate: 50 per second
        // over 0.03 seconds owes 1.5, which spawns one and leaves 0.5.
        emitDebt_ += emissionRate * dt;
        while (emitDebt_ >= 1.0f) {
            spawn(center, false);
            // Paid even when spawn() refuses at the cap, so no backlog bursts out once room
            // appears.
            emitDebt_ -= 1.0f;
        }
    }
}

}  // namespace engine::render
