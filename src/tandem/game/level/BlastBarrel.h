#pragma once
// An explosive barrel on the road: a body carrying a car controller that hits it is blown away
// (pushed for 0.5 s), and the player's mid-air righting and ground test stay off for 10.5 s from
// the hit so the car tumbles freely. The barrel stays where it is with its mesh hidden.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace tandem {

class BlastBarrel : public engine::Cloneable<BlastBarrel> {
public:
    /// The push is running (shared by every barrel of the scene).
    static inline bool explodeNow = false;
    /// The player vehicle monitor's ground test and righting are suspended.
    static inline bool resetGroundCollision = false;

    engine::Ref<engine::GameObject> explosionEffect;  ///< switched on at the hit
    engine::Ref<engine::GameObject> explodeObj;       ///< the vehicle that hit the barrel

    static constexpr float kForce = 30000.0f, kRadius = 4000.0f, kUpwardsModifier = 100.0f;

    void Stopexplode();
    void ResetGround();
    bool exploded() const { return exploded_; }

    void onCollisionEnter(const engine::Contact& contact) override;
    void remapReferences(const engine::CloneMap& map) override;

protected:
    void fixedUpdate() override;

private:
    bool exploded_ = false;  // a barrel blows up once; its collider stays as a hidden stump
    bool pushing_ = false;   // this barrel is the one pushing
};

}  // namespace tandem
