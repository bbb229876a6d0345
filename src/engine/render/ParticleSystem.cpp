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
    return counter | 1u;
}
}  // namespace

ParticleSystem::ParticleSystem() : rng_(nextSeed()) {}

ParticleSystem::ParticleSystem(ParticlePreset preset) : ParticleSystem() { applyPreset(preset); }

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
    if (!other.enabled()) setEnabled(false);
}

void ParticleSystem::applyPreset(ParticlePreset preset) {
    // Start from the defaults so nothing of an earlier preset stays behind.
    looping = true;
    playOnAwake = true;
    prewarm = false;
    maxParticles = 500;
    emissionRate = 50.0f;
    burstCount = 0;
    shape = ParticleShape::Sphere;
    shapeRadius = 0.0f;
    boxSize = glm::vec3(10.0f);
    shapeOffset = glm::vec3(0.0f);
    direction = {0, 1, 0};
    spread = 1.0f;
    speedMin = 1.0f;
    speedMax = 2.0f;
    baseVelocity = glm::vec3(0.0f);
    velocityJitter = glm::vec3(0.0f);
    gravity = glm::vec3(0.0f);
    drag = 0.0f;
    spinMax = 0.0f;
    lifetimeMin = lifetimeMax = 1.0f;
    wrapInBox = false;
    followCamera = false;
    sizeMin = 0.2f;
    sizeMax = 0.3f;
    endSizeScale = 1.0f;
    startColor = endColor = Color(1.0f);
    palette.clear();
    stretch = 0.0f;
    fadeIn = 0.05f;
    fadeOut = 0.3f;
    blend = ParticleBlend::Alpha;
    texture.reset();
    square = false;
    switch (preset) {
        case ParticlePreset::Rain:
            looping = true;
            prewarm = true;
            wrapInBox = true;
            followCamera = true;
            maxParticles = 1400;
            shape = ParticleShape::Box;
            boxSize = {36.0f, 20.0f, 36.0f};
            shapeOffset = {0, 5, 0};
            spread = 0.0f;
            speedMin = speedMax = 0.0f;
            baseVelocity = {0.6f, -24.0f, 0.0f};
            velocityJitter = {0.4f, 3.0f, 0.4f};
            lifetimeMin = lifetimeMax = 1e9f;
            sizeMin = 0.025f;
            sizeMax = 0.04f;
            stretch = 0.045f;
            startColor = endColor = Color(0.78f, 0.84f, 0.92f, 0.55f);
            fadeIn = fadeOut = 0.0f;
            break;
        case ParticlePreset::Snow:
            looping = true;
            prewarm = true;
            wrapInBox = true;
            followCamera = true;
            maxParticles = 900;
            shape = ParticleShape::Box;
            boxSize = {36.0f, 18.0f, 36.0f};
            shapeOffset = {0, 4, 0};
            spread = 0.0f;
            speedMin = speedMax = 0.0f;
            baseVelocity = {0.3f, -2.2f, 0.0f};
            velocityJitter = {0.7f, 0.5f, 0.7f};
            lifetimeMin = lifetimeMax = 1e9f;
            spinMax = 1.5f;
            sizeMin = 0.09f;
            sizeMax = 0.18f;
            startColor = endColor = Color(1.0f, 1.0f, 1.0f, 0.95f);
            fadeIn = fadeOut = 0.0f;
            break;
        case ParticlePreset::Dust:
            looping = true;
            prewarm = true;
            wrapInBox = true;
            followCamera = true;
            maxParticles = 120;
            shape = ParticleShape::Box;
            boxSize = {44.0f, 4.0f, 44.0f};
            shapeOffset = {0, -2.0f, 0};
            spread = 0.0f;
            speedMin = speedMax = 0.0f;
            baseVelocity = {2.4f, 0.0f, 0.6f};
            velocityJitter = {0.8f, 0.15f, 0.8f};
            lifetimeMin = lifetimeMax = 1e9f;
            spinMax = 0.4f;
            sizeMin = 1.4f;
            sizeMax = 3.2f;
            startColor = endColor = Color(0.86f, 0.76f, 0.58f, 0.11f);
            fadeIn = fadeOut = 0.0f;
            break;
        case ParticlePreset::Explosion:
            looping = false;
            maxParticles = 120;
            burstCount = 70;
            emissionRate = 0.0f;
            shape = ParticleShape::Sphere;
            shapeRadius = 0.6f;
            spread = 1.0f;
            direction = {0, 1, 0};
            speedMin = 3.0f;
            speedMax = 11.0f;
            gravity = {0, -2.0f, 0};
            drag = 2.2f;
            lifetimeMin = 0.6f;
            lifetimeMax = 1.4f;
            spinMax = 1.0f;
            sizeMin = 0.7f;
            sizeMax = 1.6f;
            endSizeScale = 2.6f;
            startColor = Color(1.0f, 0.86f, 0.42f, 1.0f);
            endColor = Color(0.32f, 0.29f, 0.27f, 0.0f);
            fadeIn = 0.0f;
            fadeOut = 0.5f;
            break;
        case ParticlePreset::WoodSplinters:
            looping = false;
            maxParticles = 60;
            burstCount = 45;
            emissionRate = 0.0f;
            shape = ParticleShape::Sphere;
            shapeRadius = 0.5f;
            spread = 0.6f;
            direction = {0, 1, 0};
            speedMin = 3.0f;
            speedMax = 8.0f;
            gravity = {0, -9.81f, 0};
            drag = 0.3f;
            lifetimeMin = 1.0f;
            lifetimeMax = 1.8f;
            spinMax = 8.0f;
            sizeMin = 0.08f;
            sizeMax = 0.16f;
            stretch = 0.05f;
            palette = {hexColor(0x9b6a3c), hexColor(0xc08a52), hexColor(0x6e4624), hexColor(0xdcb07a)};
            fadeIn = 0.0f;
            fadeOut = 0.2f;
            square = true;
            break;
        case ParticlePreset::Confetti:
            looping = false;
            maxParticles = 200;
            burstCount = 140;
            emissionRate = 0.0f;
            shape = ParticleShape::Sphere;
            shapeRadius = 0.3f;
            spread = 0.45f;
            direction = {0, 1, 0};
            speedMin = 5.0f;
            speedMax = 11.0f;
            gravity = {0, -5.0f, 0};
            drag = 1.8f;
            lifetimeMin = 2.0f;
            lifetimeMax = 3.5f;
            spinMax = 9.0f;
            sizeMin = 0.12f;
            sizeMax = 0.2f;
            palette = {hexColor(0xff4d6d), hexColor(0xffd23f), hexColor(0x3bceac),
                       hexColor(0x3a86ff), hexColor(0xb15eff), hexColor(0xff8c42)};
            fadeIn = 0.0f;
            fadeOut = 0.15f;
            square = true;
            break;
    }
}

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

float ParticleSystem::random01() {
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    return static_cast<float>(rng_ >> 8) / static_cast<float>(1u << 24);
}

glm::vec3 ParticleSystem::emitterCenter() const {
    if (followCamera)
        if (Camera* c = Camera::main()) return c->transform().position() + shapeOffset;
    return transform().position() + shapeOffset;
}

glm::vec3 ParticleSystem::randomInShape() {
    if (shape == ParticleShape::Box)
        return {(random01() - 0.5f) * boxSize.x, (random01() - 0.5f) * boxSize.y, (random01() - 0.5f) * boxSize.z};
    if (shapeRadius <= 0.0f) return glm::vec3(0.0f);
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
    const float cosMax = 1.0f - 2.0f * std::clamp(spread, 0.0f, 1.0f);
    const float z = cosMax + (1.0f - cosMax) * random01();
    const float phi = glm::two_pi<float>() * random01();
    const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    const glm::vec3 t =
        std::abs(axis.y) < 0.99f ? glm::normalize(glm::cross(axis, glm::vec3(0, 1, 0))) : glm::vec3(1, 0, 0);
    const glm::vec3 b = glm::cross(axis, t);
    const glm::vec3 dir = axis * z + t * (r * std::cos(phi)) + b * (r * std::sin(phi));
    p.velocity =
        baseVelocity + dir * range(speedMin, speedMax) +
        glm::vec3(range(-1, 1) * velocityJitter.x, range(-1, 1) * velocityJitter.y, range(-1, 1) * velocityJitter.z);
    p.lifetime = std::max(1e-3f, range(lifetimeMin, lifetimeMax));
    p.age = anywhereInLife && p.lifetime < 1e8f ? random01() * p.lifetime : 0.0f;
    p.size = range(sizeMin, sizeMax);
    p.rotation = random01() * glm::two_pi<float>();
    p.spin = range(-spinMax, spinMax);
    p.color = palette.empty()
                  ? startColor
                  : palette[std::min(palette.size() - 1,
                                     static_cast<std::size_t>(random01() * static_cast<float>(palette.size())))];
    particles_.push_back(p);
}

void ParticleSystem::play() {
    playing_ = true;
    emitDebt_ = 0.0f;
    const glm::vec3 c = emitterCenter();
    if (burstCount > 0)
        for (int i = 0; i < burstCount; ++i) spawn(c, false);
    if (looping && (prewarm || wrapInBox)) {
        const int target =
            wrapInBox ? maxParticles : std::min(maxParticles, static_cast<int>(emissionRate * lifetimeMax));
        while (static_cast<int>(particles_.size()) < target) spawn(c, true);
    }
    if (!looping) playing_ = false;  // a burst is fired; its particles run out on their own
}

void ParticleSystem::stop(bool clearAll) {
    playing_ = false;
    if (clearAll) particles_.clear();
}

void ParticleSystem::emit(int n) {
    const glm::vec3 c = emitterCenter();
    for (int i = 0; i < n; ++i) spawn(c, false);
}

void ParticleSystem::simulate(float dt) {
    if (dt <= 0.0f) return;
    const glm::vec3 center = emitterCenter();
    const float keep = std::max(0.0f, 1.0f - drag * dt);
    const glm::vec3 half = boxSize * 0.5f;
    for (std::size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.age += dt;
        if (!wrapInBox && p.age >= p.lifetime) {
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
            for (int a = 0; a < 3; a += 2) {
                if (rel[a] < -half[a]) rel[a] += boxSize[a] * std::ceil((-half[a] - rel[a]) / boxSize[a]);
                else if (rel[a] > half[a]) rel[a] -= boxSize[a] * std::ceil((rel[a] - half[a]) / boxSize[a]);
            }
            if (rel.y < -half.y || rel.y > half.y) {
                rel = {(random01() - 0.5f) * boxSize.x, rel.y < -half.y ? half.y : -half.y,
                       (random01() - 0.5f) * boxSize.z};
            }
            p.position = center + rel;
        }
        ++i;
    }
    if (playing_ && looping && !wrapInBox && emissionRate > 0.0f) {
        emitDebt_ += emissionRate * dt;
        while (emitDebt_ >= 1.0f) {
            spawn(center, false);
            emitDebt_ -= 1.0f;
        }
    }
}

}  // namespace engine::render
