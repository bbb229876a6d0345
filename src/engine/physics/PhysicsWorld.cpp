#include "engine/physics/PhysicsWorld.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Convert.h"
#include "engine/physics/JointNative.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SolverRows.h"
#include "engine/physics/TriangleContact.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <LinearMath/btAabbUtil2.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace engine::physics {

namespace {

// What a Bullet collision object stands for (its user index; the user pointer is the component).
constexpr int kBodyObject = 1;      // a RigidBody's compound
constexpr int kColliderObject = 2;  // a static or trigger collider's own object

btTransform offset(const glm::vec3& v) { return btTransform(btQuaternion::getIdentity(), toBt(v)); }

int layerOf(const Component& c) { return c.gameObject().layer(); }

// World pose by composing local poses up the parents: several times cheaper than the matrix
// chain, and static colliders are polled every step. Used consistently for them, so a change is
// still seen exactly.
void worldPose(const Transform& t, glm::vec3& pos, glm::quat& rot) {
    pos = t.localPosition();
    rot = t.localRotation();
    for (const Transform* p = t.parent(); p; p = p->parent()) {
        pos = p->localRotation() * (p->localScale() * pos) + p->localPosition();
        rot = p->localRotation() * rot;
    }
}

bool pairAllowed(const void* objectA, const void* objectB, const std::uint32_t* layerMasks) {
    struct Info {
        const RigidBody* body = nullptr;
        int layer = 0;
        bool trigger = false;
        bool dynamic = false;
    };
    auto info = [](const void* p) {
        const auto* o = static_cast<const btCollisionObject*>(p);
        Info i;
        if (o->getUserIndex() == kBodyObject) {
            const auto* b = static_cast<const RigidBody*>(o->getUserPointer());
            i = {b, b->gameObject().layer(), false, !b->isKinematic()};
        } else if (o->getUserIndex() == kColliderObject) {
            const auto* c = static_cast<const Collider*>(o->getUserPointer());
            i = {c->attachedRigidBody(), c->gameObject().layer(), c->isTrigger(), false};
        }
        return i;
    };
    const Info a = info(objectA), b = info(objectB);
    if (a.layer < 0 || b.layer < 0 || !((layerMasks[a.layer] >> b.layer) & 1u)) return false;
    if (a.body && a.body == b.body) return false;
    if (a.trigger || b.trigger) return a.body || b.body;
    return a.dynamic || b.dynamic;
}

Collider* colliderOf(const void* object, int childIndex) {
    const auto* o = static_cast<const btCollisionObject*>(object);
    if (o->getUserIndex() == kColliderObject) return static_cast<Collider*>(o->getUserPointer());
    if (o->getUserIndex() != kBodyObject) return nullptr;
    const auto* b = static_cast<const RigidBody*>(o->getUserPointer());
    const auto& list = b->shapeColliders();
    if (childIndex >= 0 && childIndex < static_cast<int>(list.size()))
        return list[static_cast<std::size_t>(childIndex)];
    return list.empty() ? nullptr : list.front();
}

// ---- Bullet plumbing ----

/// Pairs pass the layer matrix and only where a contact can matter: a dynamic body against
/// anything, or a trigger against anything that moves with a body.
struct LayerFilter final : btOverlapFilterCallback {
    const std::uint32_t* masks = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        return pairAllowed(p0->m_clientObject, p1->m_clientObject, masks);
    }
};

// Two surfaces meet with the average of their friction and of their bounciness, so a collider's
// values read the same whatever it touches (Bullet's default multiplies them).
btScalar averageFriction(const btCollisionObject* a, const btCollisionObject* b) {
    return (a->getFriction() + b->getFriction()) * btScalar(0.5);
}
btScalar averageRestitution(const btCollisionObject* a, const btCollisionObject* b) {
    return (a->getRestitution() + b->getRestitution()) * btScalar(0.5);
}

/// A static triangle mesh's triangles by square cells of the world's XZ plane, for ray casts:
/// Bullet walks the mesh's own tree from the top for every ray, where a suspension ray needs
/// the two or three triangles under one wheel. The triangles are read as Bullet reads them and
/// tested by Bullet's own triangle test, so a ray finds what Bullet would (of two triangles hit
/// at exactly the same distance, either may be the one reported).
struct MeshRayIndex {
    static constexpr float kCell = 2.0f;
    const btCollisionObject* object = nullptr;  // nullptr once out of the world
    bool built = false;                         // made on the first ray that reaches the mesh's bounds
    glm::vec2 origin{0.0f};
    int nx = 0, nz = 0;
    std::vector<int> start;                         // per cell: its first entry in `entries`; one more at the end
    std::vector<int> entries;                       // triangle numbers, cell after cell
    std::vector<std::array<btVector3, 3>> corners;  // in the mesh's own space, scaled
    std::vector<int> part, number;                  // Bullet's sub-part and triangle index
    std::vector<std::uint32_t> seen;                // the last ray that tested each triangle

    static MeshRayIndex of(const btBvhTriangleMeshShape& shape, const btTransform& placed) {
        MeshRayIndex m;
        const btStridingMeshInterface& mesh = *shape.getMeshInterface();
        const btVector3 scale = mesh.getScaling();
        std::vector<std::array<glm::vec2, 2>> boxes;  // each triangle's XZ bounds, widened
        std::vector<std::array<glm::vec2, 3>> flat;   // each triangle seen from above
        std::vector<float> margins;
        glm::vec2 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
        for (int sub = 0; sub < mesh.getNumSubParts(); ++sub) {
            const unsigned char *vertices = nullptr, *indices = nullptr;
            int vertexCount = 0, vertexStride = 0, indexStride = 0, triangles = 0;
            PHY_ScalarType vertexType, indexType;
            mesh.getLockedReadOnlyVertexIndexBase(&vertices, vertexCount, vertexType, vertexStride, &indices,
                                                  indexStride, triangles, indexType, sub);
            for (int t = 0; t < triangles; ++t) {
                std::array<btVector3, 3> v;
                std::array<glm::vec2, 3> above;
                glm::vec2 a(std::numeric_limits<float>::max()), b(std::numeric_limits<float>::lowest());
                for (int k = 0; k < 3; ++k) {
                    const unsigned char* ip = indices + static_cast<std::ptrdiff_t>(t) * indexStride;
                    const int i = indexType == PHY_SHORT   ? reinterpret_cast<const unsigned short*>(ip)[k]
                                  : indexType == PHY_UCHAR ? ip[k]
                                                           : reinterpret_cast<const int*>(ip)[k];
                    const unsigned char* vp = vertices + static_cast<std::ptrdiff_t>(i) * vertexStride;
                    if (vertexType == PHY_DOUBLE) {
                        const auto* d = reinterpret_cast<const double*>(vp);
                        v[static_cast<std::size_t>(k)].setValue(static_cast<btScalar>(d[0] * scale.x()),
                                                                static_cast<btScalar>(d[1] * scale.y()),
                                                                static_cast<btScalar>(d[2] * scale.z()));
                    } else {
                        const auto* f = reinterpret_cast<const float*>(vp);
                        v[static_cast<std::size_t>(k)].setValue(f[0] * scale.x(), f[1] * scale.y(), f[2] * scale.z());
                    }
                    const btVector3 w = placed * v[static_cast<std::size_t>(k)];
                    above[static_cast<std::size_t>(k)] = glm::vec2(w.x(), w.z());
                    a = glm::min(a, glm::vec2(w.x(), w.z()));
                    b = glm::max(b, glm::vec2(w.x(), w.z()));
                }
                // Wider than any rounding between this and the ray test's own arithmetic.
                const float margin =
                    0.05f + 1e-4f * std::max({std::abs(a.x), std::abs(a.y), std::abs(b.x), std::abs(b.y)});
                boxes.push_back({a - glm::vec2(margin), b + glm::vec2(margin)});
                flat.push_back(above);
                margins.push_back(margin);
                lo = glm::min(lo, boxes.back()[0]);
                hi = glm::max(hi, boxes.back()[1]);
                m.corners.push_back(v);
                m.part.push_back(sub);
                m.number.push_back(t);
            }
            mesh.unLockReadOnlyVertexBase(sub);
        }
        if (boxes.empty() || !std::isfinite(lo.x) || !std::isfinite(lo.y) || !std::isfinite(hi.x) ||
            !std::isfinite(hi.y))
            return MeshRayIndex{};
        m.origin = lo;
        m.nx = static_cast<int>((hi.x - lo.x) / kCell) + 1;
        m.nz = static_cast<int>((hi.y - lo.y) / kCell) + 1;
        if (static_cast<double>(m.nx) * m.nz > 4.0e6) return MeshRayIndex{};  // too spread out to be worth it
        std::vector<int> count(static_cast<std::size_t>(m.nx) * static_cast<std::size_t>(m.nz) + 1, 0);
        // The cells a triangle's (widened) shape from above reaches, not only its bounds: a long
        // diagonal triangle's bounds span many cells it never touches. Found once, in triangle
        // order, then sorted into the cells by counting.
        std::vector<std::pair<std::size_t, int>> reached;  // (cell, triangle)
        for (std::size_t t = 0; t < boxes.size(); ++t) {
            const auto& box = boxes[t];
            for (int z = m.cellZ(box[0].y); z <= m.cellZ(box[1].y); ++z)
                for (int x = m.cellX(box[0].x); x <= m.cellX(box[1].x); ++x)
                    if (x >= 0 && z >= 0 && x < m.nx && z < m.nz && m.reaches(flat[t], x, z, margins[t]))
                        reached.emplace_back(m.at(x, z), static_cast<int>(t));
        }
        for (const auto& [cell, t] : reached) ++count[cell + 1];
        for (std::size_t c = 1; c < count.size(); ++c) count[c] += count[c - 1];
        m.start = count;
        m.entries.resize(static_cast<std::size_t>(count.back()));
        for (const auto& [cell, t] : reached) m.entries[static_cast<std::size_t>(count[cell]++)] = t;
        m.seen.assign(boxes.size(), 0u);
        return m;
    }
    bool usable() const { return !start.empty(); }
    /// Whether any triangle lies in a cell under the segment's XZ bounds.
    bool under(const btVector3& from, const btVector3& to) const {
        if (!usable()) return false;
        const int x0 = std::max(cellX(std::min(from.x(), to.x())), 0);
        const int x1 = std::min(cellX(std::max(from.x(), to.x())), nx - 1);
        const int z0 = std::max(cellZ(std::min(from.z(), to.z())), 0);
        const int z1 = std::min(cellZ(std::max(from.z(), to.z())), nz - 1);
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x)
                if (start[at(x, z) + 1] > start[at(x, z)]) return true;
        return false;
    }

    /// Bullet's triangle test on every triangle in a cell under the segment's XZ bounds, once each,
    /// but for those whose bounds the segment's own (in the mesh's space, `localFrom` to
    /// `localTo`) miss by more than any rounding: Bullet's test finds a hit only on the segment
    /// and (to a ten-thousandth of its size) on the triangle.
    void cast(const btVector3& from, const btVector3& to, const btVector3& localFrom, const btVector3& localTo,
              std::uint32_t ray, btTriangleCallback& test) {
        btVector3 lo = localFrom, hi = localFrom;
        lo.setMin(localTo);
        hi.setMax(localTo);
        const btScalar reach = std::max({std::abs(lo.x()), std::abs(lo.y()), std::abs(lo.z()), std::abs(hi.x()),
                                         std::abs(hi.y()), std::abs(hi.z())});
        const btScalar margin = btScalar(0.05) + btScalar(1e-4) * reach;
        lo -= btVector3(margin, margin, margin);
        hi += btVector3(margin, margin, margin);
        auto missed = [&](const std::array<btVector3, 3>& v) {
            for (int a = 0; a < 3; ++a)
                if (std::max({v[0][a], v[1][a], v[2][a]}) < lo[a] || std::min({v[0][a], v[1][a], v[2][a]}) > hi[a])
                    return true;
            return false;
        };
        const int x0 = std::max(cellX(std::min(from.x(), to.x())), 0),
                  x1 = std::min(cellX(std::max(from.x(), to.x())), nx - 1);
        const int z0 = std::max(cellZ(std::min(from.z(), to.z())), 0),
                  z1 = std::min(cellZ(std::max(from.z(), to.z())), nz - 1);
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x) {
                const std::size_t c = at(x, z);
                for (int k = start[c]; k < start[c + 1]; ++k) {
                    const auto t = static_cast<std::size_t>(entries[static_cast<std::size_t>(k)]);
                    if (seen[t] == ray) continue;
                    seen[t] = ray;
                    if (missed(corners[t])) continue;
                    test.processTriangle(corners[t].data(), part[t], number[t]);
                }
            }
    }

private:
    /// Whether the triangle, widened by `margin`, can reach cell (x, z): no edge of it has the
    /// whole cell beyond it. A triangle seen edge-on from above (a wall) always can.
    bool reaches(const std::array<glm::vec2, 3>& tri, int x, int z, float margin) const {
        const glm::vec2 lo = origin + glm::vec2(static_cast<float>(x), static_cast<float>(z)) * kCell;
        const std::array<glm::vec2, 4> cell = {lo, lo + glm::vec2(kCell, 0.0f), lo + glm::vec2(0.0f, kCell),
                                               lo + glm::vec2(kCell)};
        for (int e = 0; e < 3; ++e) {
            const glm::vec2 p = tri[static_cast<std::size_t>(e)], q = tri[static_cast<std::size_t>((e + 1) % 3)];
            const glm::vec2 r = tri[static_cast<std::size_t>((e + 2) % 3)];
            const glm::vec2 n(q.y - p.y, p.x - q.x);
            const float len = glm::length(n);
            const float inside = glm::dot(n, r - p);
            if (!(len > 1e-6f) || !(std::abs(inside) > 1e-6f * len * len)) return true;
            const float sign = inside > 0.0f ? 1.0f : -1.0f;
            bool allOutside = true;
            for (const glm::vec2& c : cell)
                if (sign * glm::dot(n, c - p) > -margin * len) allOutside = false;
            if (allOutside) return false;
        }
        return true;
    }
    // Clamped just outside the grid before the conversion, so far or bad coordinates stay defined.
    static int cellOf(float v, float from, int n) {
        const float c = std::floor((v - from) / kCell);
        return c >= -1.0f && c <= static_cast<float>(n) ? static_cast<int>(c) : c > 0.0f ? n : -1;
    }
    int cellX(float x) const { return cellOf(x, origin.x, nx); }
    int cellZ(float z) const { return cellOf(z, origin.y, nz); }
    std::size_t at(int x, int z) const {
        return static_cast<std::size_t>(z) * static_cast<std::size_t>(nx) + static_cast<std::size_t>(x);
    }
};

/// Returns whether the object had an index.
bool dropRayIndex(std::vector<MeshRayIndex>& all, btCollisionObject& o) {
    if (const int i = o.getUserIndex2(); i >= 0 && i < static_cast<int>(all.size())) {
        all[static_cast<std::size_t>(i)] = MeshRayIndex{};  // frees its triangles; object left null
        o.setUserIndex2(-1);
        return true;
    }
    return false;
}

}  // namespace

GameObject* RaycastHit::gameObject() const { return collider ? &collider->gameObject() : nullptr; }

struct PairRecord {
    std::uint64_t sa = 0, sb = 0;  // serials, sa < sb
    Ref<Collider> a, b;
    bool trigger = false;
    float depth = 0.0f;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};       // towards a
    glm::vec3 relVelocity{0.0f};  // b's minus a's
};

namespace {

/// Bullet's default pools, 4096 contact manifolds and 4096 pair algorithms, are made and
/// touched whole with each world: about 4 MiB resident for the few dozen pairs a level has at
/// once (under ten while driving). Past its pool Bullet allocates each one on its own.
btDefaultCollisionConstructionInfo collisionPools() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 256;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
    return info;
}

}  // namespace

struct PhysicsWorld::Impl {
    btDefaultCollisionConfiguration config{collisionPools()};
    btCollisionDispatcher dispatcher{&config};
    std::unique_ptr<TriangleContactAlgorithm::CreateFunc> triangleContacts =
        TriangleContactAlgorithm::install(dispatcher, config);
    btDbvtBroadphase broadphase;
    RowSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    LayerFilter filter;
    std::vector<PairRecord> previous;
    std::vector<PairRecord> current;
    std::vector<PairRecord> exits, enters;  // this step's changes, kept to reuse their storage
    /// Static triangle meshes' ray indexes, by the collision object's second user index.
    std::vector<MeshRayIndex> rayIndex;
    std::uint32_t rays = 0;  // ray casts so far, to test each triangle once a ray
    /// Every other collision object, for the nearest-hit ray cast; made again after any object
    /// joins or leaves the world or loses its ray index.
    std::vector<btCollisionObject*> rayOthers;
    bool rayOthersStale = true;
    /// rayOthers' bounds as Bullet's bounds update would make them now, without touching the
    /// broadphase (the step updates it itself); made again when anything moved.
    std::vector<std::array<btVector3, 2>> rayBounds;
    bool rayBoundsValid = false;
    /// raycastEach's rays and the objects and meshes near them, kept to reuse their storage.
    std::vector<std::array<btVector3, 2>> eachSegments;
    std::vector<char> eachValid;
    std::vector<int> eachOthers, eachMeshes;
};

/// One collider of a body's compound, placed in the body's frame.
struct PhysicsWorld::BodyPart {
    Collider* c;
    btTransform local;  // in the object's frame, without scale
    float volume;
};

/// The colliders a body is made of and their volume, which shares out its mass.
struct PhysicsWorld::BodyParts {
    std::vector<BodyPart> list;
    float totalVolume = 0.0f;
};

/// A rebuilt body's velocities, when it had a Bullet body before.
struct PhysicsWorld::Motion {
    bool keep = false;
    btVector3 linear{0, 0, 0};
    btVector3 angular{0, 0, 0};
};

/// What the compound's parts add up to: inertia about the centre of mass, mean surface values.
struct PhysicsWorld::BodyMass {
    btVector3 inertia{0, 0, 0};
    float friction = 0.0f;
    float restitution = 0.0f;
};

// ---- life ----

PhysicsWorld::PhysicsWorld() {
    layerMask_.fill(0xFFFFFFFFu);
    gCalculateCombinedFrictionCallback = &averageFriction;  // process-wide in Bullet
    gCalculateCombinedRestitutionCallback = &averageRestitution;
    freshWorld();
}

void PhysicsWorld::freshWorld() {
    impl_.reset();
    impl_ = std::make_unique<Impl>();
    impl_->filter.masks = layerMask_.data();
    impl_->world.getPairCache()->setOverlapFilterCallback(&impl_->filter);
    impl_->world.setGravity(toBt(gravity_));
    // Static colliders are moved by hand (updateSingleAabb), so only moving ones need new bounds.
    impl_->world.setForceUpdateAllAabbs(false);
    // A moving body's tree volume reaches ahead by half its size the way it moves, so a car at
    // speed keeps its volume for several steps instead of having it re-inserted and its pairs
    // searched again every step. Pairs found early are only tested sooner; contacts need touching.
    impl_->broadphase.m_prediction = 1.0f;
    impl_->world.getSolverInfo().m_numIterations = solverIterations_;
}

PhysicsWorld::~PhysicsWorld() {
    for (CharacterJoint* j : joints_) {
        release(*j);
        j->world_ = nullptr;
    }
    for (RigidBody* b : bodies_) {
        release(*b);
        b->world_ = nullptr;
    }
    for (Collider* c : colliders_) {
        release(*c);
        c->world_ = nullptr;
    }
}

PhysicsWorld* PhysicsWorld::get() { return Engine::find<PhysicsWorld>(); }

btDiscreteDynamicsWorld& PhysicsWorld::native() { return impl_->world; }

void PhysicsWorld::setGravity(const glm::vec3& g) {
    gravity_ = g;
    impl_->world.setGravity(toBt(g));
    // Bullet only updates awake bodies; sleeping ones must get it too.
    for (RigidBody* b : bodies_)
        if (b->body_ && b->useGravity_) b->body_->setGravity(toBt(g));
}

void PhysicsWorld::setSolverIterations(int n) {
    solverIterations_ = std::max(1, n);
    impl_->world.getSolverInfo().m_numIterations = solverIterations_;
}

void PhysicsWorld::ignoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a > 31 || b < 0 || b > 31) {
        spdlog::warn("physics: layer pair ({}, {}) is outside 0..31; ignored", a, b);
        return;
    }
    for (auto [x, y] : {std::pair{a, b}, std::pair{b, a}}) {
        if (ignore) layerMask_[static_cast<std::size_t>(x)] &= ~(1u << y);
        else layerMask_[static_cast<std::size_t>(x)] |= 1u << y;
    }
    staleLayers_ |= (1u << a) | (1u << b);
}

bool PhysicsWorld::getIgnoreLayerCollision(int a, int b) const {
    if (a < 0 || a > 31 || b < 0 || b > 31) return false;
    return !((layerMask_[static_cast<std::size_t>(a)] >> b) & 1u);
}

// ---- registration ----

template <class T>
void PhysicsWorld::enrol(T& item, std::vector<T*>& list) {
    if (item.world_) return;
    item.world_ = this;
    if (!item.serial_) item.serial_ = nextSerial_++;  // a serial survives leaving and rejoining
    item.dirty_ = true;
    list.push_back(&item);
    structureDirty_ = true;
}

void PhysicsWorld::addBody(RigidBody& b) { enrol(b, bodies_); }

void PhysicsWorld::removeBody(RigidBody& b) {
    if (b.world_ != this) return;
    release(b);
    for (Collider* c : colliders_)
        if (c->attached_ == &b) {
            c->attached_ = nullptr;
            c->dirty_ = true;
        }
    bodies_.erase(std::find(bodies_.begin(), bodies_.end(), &b));
    b.world_ = nullptr;
    structureDirty_ = true;
}

void PhysicsWorld::addCollider(Collider& c) { enrol(c, colliders_); }

void PhysicsWorld::removeCollider(Collider& c) {
    if (c.world_ != this) return;
    if (RigidBody* b = c.attached_) {
        // Drop its shape from the compound now: the shape dies with the collider.
        auto& list = b->shapeColliders_;
        auto it = std::find(list.begin(), list.end(), &c);
        // A body whose shape is this collider's alone leaves the world until it is built again.
        if (it != list.end() && b->single_ == c.shape_.get()) {
            takeOut(*b);
            b->single_ = nullptr;
            list.erase(it);
        } else if (it != list.end() && b->compound_) {
            const int index = static_cast<int>(it - list.begin());
            if (index < b->compound_->getNumChildShapes()) {
                b->compound_->removeChildShapeByIndex(index);  // swaps the last child in
                std::iter_swap(it, list.end() - 1);
                list.pop_back();
            }
        }
        b->dirty_ = true;
    }
    release(c);
    colliders_.erase(std::find(colliders_.begin(), colliders_.end(), &c));
    c.world_ = nullptr;
    structureDirty_ = true;
}

void PhysicsWorld::addJoint(CharacterJoint& j) { enrol(j, joints_); }

void PhysicsWorld::removeJoint(CharacterJoint& j) {
    if (j.world_ != this) return;
    release(j);
    joints_.erase(std::find(joints_.begin(), joints_.end(), &j));
    j.world_ = nullptr;
}

// ---- structure ----

void PhysicsWorld::takeOut(RigidBody& b) {
    takeOutJointsOf(b);
    impl_->rayOthersStale = true;
    if (b.body_ && b.inWorld_) impl_->world.removeRigidBody(b.body_.get());
    b.inWorld_ = false;
}

void PhysicsWorld::takeOut(Collider& c) {
    impl_->rayOthersStale = true;
    if (c.object_) dropRayIndex(impl_->rayIndex, *c.object_);
    if (c.object_ && c.inWorld_) impl_->world.removeCollisionObject(c.object_.get());
    c.object_.reset();
    c.inWorld_ = false;
}

void PhysicsWorld::takeOut(CharacterJoint& j) {
    if (j.native_ && j.native_->inWorld) impl_->world.removeConstraint(j.native_->constraint.get());
    if (j.native_) {
        j.native_->inWorld = false;
        j.native_->constraint.reset();
    }
}

void PhysicsWorld::release(RigidBody& b) {
    takeOut(b);
    b.body_.reset();
    b.compound_.reset();
    b.single_ = nullptr;
    b.shapeColliders_.clear();
}

void PhysicsWorld::release(Collider& c) {
    takeOut(c);
    c.shape_.reset();
    c.attached_ = nullptr;
}

void PhysicsWorld::release(CharacterJoint& j) {
    takeOut(j);
    j.native_.reset();
}

void PhysicsWorld::takeOutJointsOf(const RigidBody& b) {
    if (!b.body_) return;
    for (CharacterJoint* j : joints_)
        if (j->native_ && j->native_->inWorld &&
            (j->native_->bodyA == b.body_.get() || j->native_->bodyB == b.body_.get())) {
            takeOut(*j);
            j->dirty_ = true;
            structureDirty_ = true;
        }
}

void PhysicsWorld::checkReparenting() {
    for (Collider* c : colliders_)
        if (c->parentSeen_ != c->gameObject().transform().parent()) structureDirty_ = true;
}

void PhysicsWorld::resolveColliders() {
    for (Collider* c : colliders_) {
        RigidBody* nearest = nullptr;
        for (Transform* t = &c->gameObject().transform(); t && !nearest; t = t->parent())
            for (RigidBody* b : t->gameObject().getComponents<RigidBody>())
                if (b->world_ == this) {
                    nearest = b;
                    break;
                }
        if (nearest != c->attached_) {
            if (c->attached_) c->attached_->dirty_ = true;
            c->attached_ = nearest;
            c->dirty_ = true;
        }
        c->parentSeen_ = c->gameObject().transform().parent();
        if (c->dirty_ && c->attached_) c->attached_->dirty_ = true;
    }
}

void PhysicsWorld::flush() {
    if (!structureDirty_) return;
    structureDirty_ = false;
    // Bullet's caches keep the order of everything ever added; an emptied world (a scene change)
    // starts afresh so that replaying a level replays it exactly.
    // Contacts still owed an exit (both sides alive) keep the old world until they are reported.
    const auto& owed = impl_->previous;
    const bool noneOwed = std::all_of(owed.begin(), owed.end(), [](const PairRecord& r) { return !r.a || !r.b; });
    if (usedSinceFresh_ && noneOwed && impl_->world.getNumCollisionObjects() == 0 &&
        impl_->world.getNumConstraints() == 0) {
        freshWorld();
        usedSinceFresh_ = false;
    }
    resolveColliders();
    for (RigidBody* b : bodies_)
        if (b->dirty_ || !b->inWorld_) buildBody(*b);
    for (Collider* c : colliders_) {
        const bool standalone = !c->attached_ || c->trigger_;
        if (standalone && (c->dirty_ || !c->inWorld_)) buildStandalone(*c);
    }
    for (CharacterJoint* j : joints_)
        if (!j->broken_ && (j->dirty_ || !j->native_ || !j->native_->inWorld)) buildJoint(*j);
    boundsMoved();
}

void PhysicsWorld::buildBody(RigidBody& b) {
    // A body rebuilt for a new shape keeps moving as it did.
    Motion motion;
    if (b.body_) motion = Motion{true, b.body_->getLinearVelocity(), b.body_->getAngularVelocity()};
    release(b);

    const Transform& tr = b.gameObject().transform();
    const glm::vec3 pos = tr.position();
    const glm::quat rot = tr.rotation();
    const BodyParts parts = gatherParts(b, pos, rot);
    const glm::vec3 com = (b.customCom_ ? b.com_ : b.autoCom_);
    const BodyMass total = composeShape(b, parts, com);
    addNativeBody(b, total, toBt(pos, rot) * offset(com), motion);
    b.inWorld_ = true;
    b.dirty_ = false;
    b.dampingDt_ = -1.0;
    b.lastPos_ = b.prevPos_ = b.simPos_ = pos;
    b.lastRot_ = b.prevRot_ = b.simRot_ = rot;
}

void PhysicsWorld::prepareAttachedShape(Collider& c, const glm::vec3& scale) {
    if (!c.dirty_ && c.shape_ && !c.object_) return;
    takeOut(c);  // it may have been static until now
    c.shape_.reset();
    c.shape_ = c.makeShape(scale);
    c.shape_->setUserPointer(&c);
    c.dirty_ = false;
}

PhysicsWorld::BodyParts PhysicsWorld::gatherParts(RigidBody& b, const glm::vec3& pos, const glm::quat& rot) {
    const Transform& tr = b.gameObject().transform();
    const glm::quat invRot = glm::inverse(rot);
    BodyParts parts;
    glm::vec3 centroid(0.0f);
    for (Collider* c : colliders_) {
        if (c->attached_ != &b || c->trigger_) continue;
        const Transform& ct = c->gameObject().transform();
        const glm::vec3 scale = glm::abs(ct.lossyScale());
        prepareAttachedShape(*c, scale);
        const glm::vec3 worldCentre = ct.position() + ct.rotation() * (c->center_ * ct.lossyScale());
        const glm::vec3 localPos = invRot * (worldCentre - pos);
        // A collider on the body's own object turns with it exactly (q⁻¹q is not quite 1).
        const glm::quat localRot = &ct == &tr ? glm::quat(1, 0, 0, 0) : invRot * ct.rotation();
        const float v = std::max(c->volume(scale), 1e-6f);
        parts.list.push_back({c, toBt(localPos, localRot), v});
        parts.totalVolume += v;
        centroid += localPos * v;
    }
    b.autoCom_ = parts.totalVolume > 0.0f ? centroid / parts.totalVolume : glm::vec3(0.0f);
    return parts;
}

PhysicsWorld::BodyMass PhysicsWorld::composeShape(RigidBody& b, const BodyParts& parts, const glm::vec3& com) {
    // One collider centred on the centre of mass and turned with the body is the body's shape
    // itself (a chain link): Bullet's compound test of each pair would only wrap it.
    b.compound_.reset();
    b.single_ = nullptr;
    if (parts.list.size() == 1) {
        const btTransform child = offset(-com) * parts.list.front().local;
        if (child.getOrigin() == btVector3(0, 0, 0) && child.getBasis() == btMatrix3x3::getIdentity())
            b.single_ = parts.list.front().c->shape_.get();
    }
    if (!b.single_) b.compound_ = std::make_unique<btCompoundShape>(true, static_cast<int>(parts.list.size()));
    const float mass = b.kinematic_ ? 0.0f : b.mass_;
    BodyMass total;
    for (const BodyPart& p : parts.list) {
        btTransform child = offset(-com) * p.local;
        if (b.compound_) b.compound_->addChildShape(child, p.c->shape_.get());
        b.shapeColliders_.push_back(p.c);
        total.friction += p.c->friction_;
        total.restitution += p.c->bounciness_;
        if (mass > 0.0f) {
            // Each part's own inertia plus its offset from the centre of mass (parallel axes).
            const float m = b.mass_ * p.volume / parts.totalVolume;
            btVector3 own(0, 0, 0);
            p.c->shape_->calculateLocalInertia(m, own);
            const btVector3 d = child.getOrigin();
            total.inertia += own + m * btVector3(d.y() * d.y() + d.z() * d.z(), d.x() * d.x() + d.z() * d.z(),
                                                 d.x() * d.x() + d.y() * d.y());
        }
    }
    if (mass > 0.0f && parts.list.empty()) total.inertia = btVector3(1, 1, 1) * (mass / 6.0f);  // a unit cube
    if (!parts.list.empty()) {
        total.friction /= static_cast<float>(parts.list.size());
        total.restitution /= static_cast<float>(parts.list.size());
    } else {
        total.friction = 0.6f;
    }
    return total;
}

void PhysicsWorld::addNativeBody(RigidBody& b, const BodyMass& total, const btTransform& start, const Motion& motion) {
    const float mass = b.kinematic_ ? 0.0f : b.mass_;
    btCollisionShape* shape = b.single_ ? b.single_ : static_cast<btCollisionShape*>(b.compound_.get());
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, total.inertia);
    info.m_startWorldTransform = start;
    info.m_friction = total.friction;
    info.m_restitution = total.restitution;
    b.body_ = std::make_unique<btRigidBody>(info);
    btRigidBody& rb = *b.body_;
    rb.setUserIndex(kBodyObject);
    rb.setUserPointer(&b);
    if (b.kinematic_) {
        rb.setCollisionFlags(rb.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        rb.setActivationState(DISABLE_DEACTIVATION);
    } else {
        if (!b.sleepEnabled_) rb.setActivationState(DISABLE_DEACTIVATION);
        if (b.freezeRotation_) rb.setAngularFactor(0.0f);
        if (motion.keep) {
            rb.setLinearVelocity(motion.linear);
            rb.setAngularVelocity(motion.angular);
        }
    }
    if (!b.useGravity_) rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    b.layerUsed_ = layerOf(b);
    impl_->world.addRigidBody(&rb);
    impl_->rayOthersStale = true;
    if (!b.useGravity_) rb.setGravity(btVector3(0, 0, 0));
}

void PhysicsWorld::buildStandalone(Collider& c) {
    takeOut(c);
    c.shape_.reset();
    const Transform& tr = c.gameObject().transform();
    c.shape_ = c.makeShape(glm::abs(tr.lossyScale()));
    c.shape_->setUserPointer(&c);
    c.object_ = std::make_unique<btCollisionObject>();
    btCollisionObject& o = *c.object_;
    o.setCollisionShape(c.shape_.get());
    glm::vec3 pos;
    glm::quat rot;
    worldPose(tr, pos, rot);
    o.setWorldTransform(toBt(pos + rot * (c.center_ * tr.lossyScale()), rot));
    o.setInterpolationWorldTransform(o.getWorldTransform());
    o.setFriction(c.friction_);
    o.setRestitution(c.bounciness_);
    o.setUserIndex(kColliderObject);
    o.setUserPointer(&c);
    int flags = o.getCollisionFlags();
    if (c.trigger_) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (c.attached_) {
        // Rides with its body: kept awake so its overlaps refresh every step.
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        o.setActivationState(DISABLE_DEACTIVATION);
    } else {
        flags |= btCollisionObject::CF_STATIC_OBJECT;
        // Its bounds are refreshed by hand when it moves; asleep, Bullet leaves them alone.
        o.setActivationState(ISLAND_SLEEPING);
    }
    o.setCollisionFlags(flags);
    if (!c.attached_ && !c.trigger_ && c.shape_->getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE) {
        // A slot a mesh left (the level before) is taken again: every ray walks the whole list.
        auto& all = impl_->rayIndex;
        auto free = std::find_if(all.begin(), all.end(), [](const MeshRayIndex& m) { return !m.object; });
        if (free == all.end()) free = all.insert(all.end(), MeshRayIndex{});
        free->object = &o;
        o.setUserIndex2(static_cast<int>(free - all.begin()));
    }
    c.layerUsed_ = layerOf(c);
    impl_->world.addCollisionObject(&o, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    impl_->rayOthersStale = true;
    c.inWorld_ = true;
    c.dirty_ = false;
    c.lastPos_ = pos;
    c.lastRot_ = rot;
    c.poseSeen_ = 0;
}

namespace {

/// The joint's frame: x along its axis, y along the swing axis made square to it (any square
/// direction when the two are parallel).
btMatrix3x3 jointBasis(glm::vec3 x, glm::vec3 y) {
    x = glm::length(x) > 1e-6f ? glm::normalize(x) : glm::vec3(1, 0, 0);
    y -= x * glm::dot(x, y);
    if (glm::length(y) < 1e-6f) y = std::abs(x.y) < 0.9f ? glm::vec3(0, 1, 0) - x * x.y : glm::vec3(1, 0, 0) - x * x.x;
    y = glm::normalize(y);
    const glm::vec3 z = glm::cross(x, y);
    return btMatrix3x3(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
}

}  // namespace

void PhysicsWorld::buildJoint(CharacterJoint& j) {
    takeOut(j);
    j.dirty_ = false;
    RigidBody* a = j.gameObject().getComponent<RigidBody>();
    if (!a || !a->inWorld_ || !a->body_) return;  // waits for its body
    RigidBody* other = j.connected_.get();
    if (other == a) return;
    if (j.wantsConnected_ && (!other || !other->inWorld_ || !other->body_)) return;  // waits for the other

    const Transform& ta = a->gameObject().transform();
    const glm::vec3 anchorWorld = ta.transformPoint(j.anchor_);
    const glm::quat ra = ta.rotation();
    const btMatrix3x3 basis = jointBasis(ra * j.axis_, ra * j.swingAxis_);
    if (!j.native_) j.native_ = std::make_unique<CharacterJoint::Native>();
    createConstraint(j, *a, other, basis, anchorWorld);
    addConstraint(j);
}

void PhysicsWorld::createConstraint(CharacterJoint& j, RigidBody& a, RigidBody* other, const btMatrix3x3& basis,
                                    const glm::vec3& anchorWorld) {
    CharacterJoint::Native& n = *j.native_;
    const btTransform frameA = a.body_->getWorldTransform().inverse() * btTransform(basis, toBt(anchorWorld));
    if (other) {
        const Transform& tb = other->gameObject().transform();
        if (j.autoConfigure_ && !j.configured_) {
            j.connectedAnchor_ = tb.inverseTransformPoint(anchorWorld);
            j.configured_ = true;
        }
        const btTransform frameB = other->body_->getWorldTransform().inverse() *
                                   btTransform(basis, toBt(tb.transformPoint(j.connectedAnchor_)));
        n.constraint = std::make_unique<JointConstraint>(*a.body_, *other->body_, frameA, frameB, RO_XYZ);
        n.bodyB = other->body_.get();
    } else {
        if (j.autoConfigure_ && !j.configured_) {
            j.connectedAnchor_ = anchorWorld;
            j.configured_ = true;
        }
        // Bullet's one-body form makes the world side A and our body B.
        n.constraint = std::make_unique<JointConstraint>(*a.body_, frameA, RO_XYZ);
        n.constraint->setFrames(btTransform(basis, toBt(j.connectedAnchor_)), frameA);
        n.bodyB = nullptr;
    }
    n.bodyA = a.body_.get();
}

void PhysicsWorld::addConstraint(CharacterJoint& j) {
    CharacterJoint::Native& n = *j.native_;
    btGeneric6DofSpring2Constraint& c = *n.constraint;
    c.setLinearLowerLimit(btVector3(0, 0, 0));
    c.setLinearUpperLimit(btVector3(0, 0, 0));
    const float k = 3.14159265f / 180.0f;
    c.setAngularLowerLimit(btVector3(j.lowTwist_ * k, -j.swing1_ * k, -j.swing2_ * k));
    c.setAngularUpperLimit(btVector3(j.highTwist_ * k, j.swing1_ * k, j.swing2_ * k));
    // Forces are measured only for a joint that can break.
    const bool measured = std::isfinite(j.breakForce_) || std::isfinite(j.breakTorque_);
    c.enableFeedback(measured);
    n.feedback = btJointFeedback();
    c.setJointFeedback(measured ? &n.feedback : nullptr);
    n.constraint->keptRows = 0;  // its first step in the world starts cold
    impl_->world.addConstraint(&c, !j.enableCollision_);
    n.inWorld = true;
}

void PhysicsWorld::refilterPairs() {
    // Re-inserting a proxy drops its pairs and finds them again through the filter.
    const std::uint32_t layers = staleLayers_;
    staleLayers_ = 0;
    btCollisionObjectArray& objects = impl_->world.getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i) {
        const btCollisionObject* o = objects[i];
        const int layer = o->getUserIndex() == kBodyObject
                              ? static_cast<const RigidBody*>(o->getUserPointer())->layerUsed_
                              : static_cast<const Collider*>(o->getUserPointer())->layerUsed_;
        if (layer >= 0 && ((layers >> layer) & 1u)) impl_->world.refreshBroadphaseProxy(objects[i]);
    }
}

// ---- stepping ----

void PhysicsWorld::pushTransforms(double dt) {
    for (RigidBody* b : bodies_) {
        if (!b->inWorld_) continue;
        btRigidBody& rb = *b->body_;
        if (const int layer = layerOf(*b); layer != b->layerUsed_) {
            b->layerUsed_ = layer;
            impl_->world.refreshBroadphaseProxy(&rb);
        }
        if (!b->kinematic_) b->applyDamping(dt);
        const Transform& tr = b->gameObject().transform();
        const glm::vec3 pos = tr.position();
        const glm::quat rot = tr.rotation();
        if (pos != b->lastPos_ || rot != b->lastRot_) {
            // Moved by someone else: kinematic bodies sweep there (Bullet derives their velocity),
            // dynamic ones jump.
            const btTransform t = toBt(pos, rot) * offset((b->customCom_ ? b->com_ : b->autoCom_));
            rb.setWorldTransform(t);
            if (!b->kinematic_) {
                rb.setInterpolationWorldTransform(t);
                rb.activate(true);
            }
            b->lastPos_ = b->simPos_ = pos;
            b->lastRot_ = b->simRot_ = rot;
        }
        b->prevPos_ = b->simPos_;
        b->prevRot_ = b->simRot_;
        b->preStepVelocity_ = toGlm(rb.getLinearVelocity());
        b->preStepAngular_ = toGlm(rb.getAngularVelocity());
    }
    for (Collider* c : colliders_) {
        if (!c->inWorld_ || !c->object_) continue;
        btCollisionObject& o = *c->object_;
        if (const int layer = layerOf(*c); layer != c->layerUsed_) {
            c->layerUsed_ = layer;
            impl_->world.refreshBroadphaseProxy(&o);
        }
        const Transform& tr = c->gameObject().transform();
        // Nothing on its way to the root changed: its pose is the one last checked.
        if (const std::uint64_t stamp = tr.poseStamp(); stamp == c->poseSeen_) continue;
        else c->poseSeen_ = stamp;
        glm::vec3 pos;
        glm::quat rot;
        worldPose(tr, pos, rot);
        if (pos != c->lastPos_ || rot != c->lastRot_) {
            // Moved: Bullet's own tree answers for it from now on.
            if (dropRayIndex(impl_->rayIndex, o)) impl_->rayOthersStale = true;
            o.setWorldTransform(toBt(pos + rot * (c->center_ * tr.lossyScale()), rot));
            impl_->world.updateSingleAabb(&o);
            c->lastPos_ = pos;
            c->lastRot_ = rot;
        }
    }
}

void PhysicsWorld::writeBack() {
    for (RigidBody* b : bodies_) {
        if (!b->inWorld_ || b->kinematic_) continue;
        btRigidBody& rb = *b->body_;
        if (!rb.isActive()) continue;
        const btScalar maxW = b->maxAngularVelocity_;
        const btVector3 w = rb.getAngularVelocity();
        if (w.length2() > maxW * maxW) rb.setAngularVelocity(w * (maxW / w.length()));
        const btTransform t = rb.getWorldTransform() * offset(-(b->customCom_ ? b->com_ : b->autoCom_));
        Transform& tr = b->gameObject().transform();
        tr.setPosition(toGlm(t.getOrigin()));
        tr.setRotation(toGlm(t.getRotation()));
        // Read back: under a parent the stored pose is rounded through its matrices.
        b->lastPos_ = b->simPos_ = tr.position();
        b->lastRot_ = b->simRot_ = tr.rotation();
    }
}

void PhysicsWorld::fixedStep(double dt) {
    if (dt <= 0.0) return;
    checkReparenting();
    flush();
    if (staleLayers_) refilterPairs();
    pushTransforms(dt);
    for (CharacterJoint* j : joints_)  // the solver adds to the feedback; each step reads its own
        if (j->native_ && j->native_->inWorld) j->native_->feedback = btJointFeedback();
    impl_->world.stepSimulation(static_cast<btScalar>(dt), 0, static_cast<btScalar>(dt));
    ++steps_;
    usedSinceFresh_ = true;
    writeBack();
    boundsMoved();
    reportContacts();
    checkJoints();
}

void PhysicsWorld::update() {
    const TimeState* ts = Time::state();
    if (!ts || ts->fixedDeltaTime <= 0.0) return;
    const float alpha = static_cast<float>(std::clamp((ts->time - ts->fixedTime) / ts->fixedDeltaTime, 0.0, 1.0));
    for (RigidBody* b : bodies_) {
        if (b->interpolation_ != Interpolation::Interpolate || !b->inWorld_ || b->kinematic_) continue;
        if (b->prevPos_ == b->simPos_ && b->prevRot_ == b->simRot_) continue;
        Transform& tr = b->gameObject().transform();
        tr.setPosition(glm::mix(b->prevPos_, b->simPos_, alpha));
        tr.setRotation(glm::slerp(b->prevRot_, b->simRot_, alpha));
        b->lastPos_ = tr.position();
        b->lastRot_ = tr.rotation();
    }
}

// ---- contacts ----

namespace {

/// Calls hook on every component of the collider's object and of its body's object, if different.
template <class Hook>
void deliver(Collider& own, Hook hook) {
    GameObject* targets[2] = {&own.gameObject(), nullptr};
    if (RigidBody* b = own.attachedRigidBody(); b && &b->gameObject() != targets[0]) targets[1] = &b->gameObject();
    for (GameObject* g : targets) {
        if (!g || !g->activeInHierarchy() || g->isPendingDestroy()) continue;
        std::vector<Ref<Component>> list;
        list.reserve(g->components().size());
        for (const auto& c : g->components()) list.emplace_back(c.get());
        for (Ref<Component>& r : list)
            if (Component* c = r.get(); c && !c->isPendingDestroy()) hook(*c);
    }
}

}  // namespace

namespace {

/// One record per collider pair, the deepest point kept; sorted so callbacks run in a fixed order.
void keepDeepestPerPair(std::vector<PairRecord>& records) {
    std::sort(records.begin(), records.end(), [](const PairRecord& x, const PairRecord& y) {
        if (x.sa != y.sa) return x.sa < y.sa;
        if (x.sb != y.sb) return x.sb < y.sb;
        return x.depth < y.depth;
    });
    records.erase(std::unique(records.begin(), records.end(),
                              [](const PairRecord& x, const PairRecord& y) { return x.sa == y.sa && x.sb == y.sb; }),
                  records.end());
}

/// Tells both sides of a pair that they began or stopped touching.
void reportPair(const PairRecord& r, bool enter) {
    Collider* a = r.a.get();
    Collider* b = r.b.get();
    if (!a || !b) return;  // one side is gone: nobody left to tell what it touched
    for (int side = 0; side < 2; ++side) {
        Collider* own = side == 0 ? a : b;
        Collider* other = side == 0 ? b : a;
        if (!r.a.get() || !r.b.get()) return;  // an earlier callback destroyed one
        Contact c;
        c.otherObject = &other->gameObject();
        c.otherCollider = other;
        c.ownCollider = own;
        if (!r.trigger) {
            c.point = r.point;
            c.normal = side == 0 ? r.normal : -r.normal;
            c.relativeVelocity = side == 0 ? r.relVelocity : -r.relVelocity;
        }
        const bool trigger = r.trigger;
        deliver(*own, [&](Component& comp) {
            if (trigger) enter ? comp.onTriggerEnter(c) : comp.onTriggerExit(c);
            else enter ? comp.onCollisionEnter(c) : comp.onCollisionExit(c);
        });
    }
}

}  // namespace

void PhysicsWorld::reportContacts() {
    std::vector<PairRecord>& cur = impl_->current;
    cur.clear();
    collectContacts(cur);
    keepDeepestPerPair(cur);

    std::vector<PairRecord>& exits = impl_->exits;
    std::vector<PairRecord>& enters = impl_->enters;
    exits.clear();
    enters.clear();
    const std::vector<PairRecord>& prev = impl_->previous;
    auto less = [](const PairRecord& x, const PairRecord& y) { return x.sa != y.sa ? x.sa < y.sa : x.sb < y.sb; };
    std::set_difference(prev.begin(), prev.end(), cur.begin(), cur.end(), std::back_inserter(exits), less);
    std::set_difference(cur.begin(), cur.end(), prev.begin(), prev.end(), std::back_inserter(enters), less);
    impl_->previous.swap(impl_->current);

    for (const PairRecord& r : exits) reportPair(r, false);
    for (const PairRecord& r : enters) reportPair(r, true);
}

void PhysicsWorld::collectContacts(std::vector<PairRecord>& out) const {
    btDispatcher& d = impl_->dispatcher;
    const int manifolds = d.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = d.getManifoldByIndexInternal(i);
        const int points = m->getNumContacts();
        for (int k = 0; k < points; ++k) {
            const btManifoldPoint& pt = m->getContactPoint(k);
            Collider* c0 = colliderOf(m->getBody0(), pt.m_index0);
            Collider* c1 = colliderOf(m->getBody1(), pt.m_index1);
            if (!c0 || !c1 || c0 == c1) continue;
            out.push_back(contactRecord(pt, m->getBody0(), *c0, m->getBody1(), *c1));
        }
    }
}

PairRecord PhysicsWorld::contactRecord(const btManifoldPoint& pt, const btCollisionObject* o0, Collider& c0,
                                       const btCollisionObject* o1, Collider& c1) {
    PairRecord r;
    const bool swap = c1.serial_ < c0.serial_;
    Collider& a = swap ? c1 : c0;
    Collider& b = swap ? c0 : c1;
    r.sa = a.serial_;
    r.sb = b.serial_;
    r.a = Ref<Collider>(&a);
    r.b = Ref<Collider>(&b);
    r.trigger = a.trigger_ || b.trigger_;
    r.depth = pt.getDistance();
    const btVector3 p = (pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f;
    r.point = toGlm(p);
    // Bullet's normal points from body 1 to body 0.
    r.normal = toGlm(swap ? -pt.m_normalWorldOnB : pt.m_normalWorldOnB);
    const glm::vec3 v0 = velocityBeforeStep(o0, p), v1 = velocityBeforeStep(o1, p);
    r.relVelocity = swap ? v0 - v1 : v1 - v0;
    return r;
}

glm::vec3 PhysicsWorld::velocityBeforeStep(const btCollisionObject* o, const btVector3& p) {
    // As it was before this step's solver ran: what the two sides met with.
    if (o->getUserIndex() != kBodyObject) return glm::vec3(0.0f);
    const auto* b = static_cast<const RigidBody*>(o->getUserPointer());
    const btRigidBody* rb = b->body_.get();
    if (!rb) return glm::vec3(0.0f);
    if (b->kinematic_) return toGlm(rb->getLinearVelocity());
    return b->preStepVelocity_ + glm::cross(b->preStepAngular_, toGlm(p - rb->getCenterOfMassPosition()));
}

// ---- joints ----

void PhysicsWorld::checkJoints() {
    struct Broken {
        Ref<CharacterJoint> joint;
        float force;
    };
    std::vector<Broken> broken;
    for (CharacterJoint* j : joints_) {
        if (!j->native_ || !j->native_->inWorld || !j->native_->constraint->needsFeedback()) continue;
        const btGeneric6DofSpring2Constraint& c = *j->native_->constraint;
        const btJointFeedback& fb = j->native_->feedback;
        const bool ownIsB = j->native_->bodyB == nullptr;  // fixed to the world
        const btVector3 anchor = (ownIsB ? c.getCalculatedTransformB() : c.getCalculatedTransformA()).getOrigin();
        const btVector3 arm = anchor - (ownIsB ? c.getRigidBodyB() : c.getRigidBodyA()).getCenterOfMassPosition();
        const btVector3& f = ownIsB ? fb.m_appliedForceBodyB : fb.m_appliedForceBodyA;
        const btVector3& t = ownIsB ? fb.m_appliedTorqueBodyB : fb.m_appliedTorqueBodyA;
        // The feedback torque is about the body's centre of mass; the joint's own torque excludes
        // the moment of its force about that point.
        const float force = f.length();
        const float torque = (t - arm.cross(f)).length();
        j->lastForce_ = force;
        j->lastTorque_ = torque;
        if (force > j->breakForce_ || torque > j->breakTorque_) broken.push_back({Ref<CharacterJoint>(j), force});
    }
    for (Broken& b : broken) {
        CharacterJoint* j = b.joint.get();
        if (!j || j->broken_) continue;
        j->broken_ = true;
        takeOut(*j);
        GameObject& owner = j->gameObject();
        std::vector<Ref<Component>> list;
        for (const auto& c : owner.components()) list.emplace_back(c.get());
        for (Ref<Component>& r : list)
            if (Component* c = r.get(); c && !c->isPendingDestroy()) c->onJointBreak(b.force);
        if (CharacterJoint* still = b.joint.get(); still && !still->isPendingDestroy()) owner.world().destroy(*still);
    }
}

// ---- queries ----

namespace {

/// Every hit into `hits`, or (hits null) only the nearest so far into `nearest`.
struct RayCallback final : btCollisionWorld::RayResultCallback {
    const RaycastOptions& options;
    std::vector<RaycastHit>* hits;
    RaycastHit* nearest;
    btVector3 from, to;

    RayCallback(const RaycastOptions& o, std::vector<RaycastHit>* h, RaycastHit* n, const btVector3& f,
                const btVector3& t)
        : options(o), hits(h), nearest(n), from(f), to(t) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return wanted(static_cast<const btCollisionObject*>(proxy->m_clientObject)) &&
               static_cast<const btCollisionObject*>(proxy->m_clientObject)->getUserIndex2() < 0;
    }
    /// The options' filter: layers, triggers, the caster's own body.
    bool wanted(const btCollisionObject* o) const {
        RigidBody* body = nullptr;
        Collider* collider = nullptr;
        if (o->getUserIndex() == kBodyObject) body = static_cast<RigidBody*>(o->getUserPointer());
        else if (o->getUserIndex() == kColliderObject) collider = static_cast<Collider*>(o->getUserPointer());
        else return false;
        const Component& comp = body ? static_cast<const Component&>(*body) : *collider;
        const int layer = comp.gameObject().layer();
        if (!((options.layerMask >> layer) & 1u)) return false;
        if (collider && collider->isTrigger() && options.triggers == QueryTriggers::Ignore) return false;
        const RigidBody* owner = body ? body : collider->attachedRigidBody();
        if (options.ignoreBody && owner == options.ignoreBody) return false;
        return true;
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        const int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        const btCollisionObject* o = r.m_collisionObject;
        RaycastHit h;
        if (o->getUserIndex() == kBodyObject) {
            h.rigidBody = static_cast<RigidBody*>(o->getUserPointer());
            h.collider = colliderOf(o, index);
        } else {
            h.collider = static_cast<Collider*>(o->getUserPointer());
            h.rigidBody = h.collider->attachedRigidBody();
            h.triangleIndex = index;
        }
        if (!h.collider) return m_closestHitFraction;
        const btVector3 n =
            normalInWorldSpace ? r.m_hitNormalLocal : o->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        h.normal = toGlm(n.length2() > 0 ? n.normalized() : n);
        h.point = toGlm(from.lerp(to, r.m_hitFraction));
        h.distance = (to - from).length() * r.m_hitFraction;
        m_collisionObject = o;
        if (hits) {
            hits->push_back(h);
            return m_closestHitFraction;
        }
        m_closestHitFraction = r.m_hitFraction;
        *nearest = h;
        return r.m_hitFraction;
    }
};

/// Bullet's bridge from its triangle test to a ray's result, as its own ray casts use it.
struct TriangleToResult final : btTriangleRaycastCallback {
    btCollisionWorld::RayResultCallback& result;
    const btCollisionObject* object;
    btTransform placed;
    TriangleToResult(const btVector3& from, const btVector3& to, btCollisionWorld::RayResultCallback& r,
                     const btCollisionObject* o, const btTransform& t)
        : btTriangleRaycastCallback(from, to, r.m_flags), result(r), object(o), placed(t) {}
    btScalar reportHit(const btVector3& hitNormalLocal, btScalar hitFraction, int partId, int triangleIndex) override {
        btCollisionWorld::LocalShapeInfo shapeInfo;
        shapeInfo.m_shapePart = partId;
        shapeInfo.m_triangleIndex = triangleIndex;
        const btVector3 hitNormalWorld = placed.getBasis() * hitNormalLocal;
        btCollisionWorld::LocalRayResult rayResult(object, &shapeInfo, hitNormalWorld, hitFraction);
        return result.addSingleResult(rayResult, true);
    }
};

/// Whether the segment's bounds meet the object's broadphase bounds (which hold its shape with a
/// margin): a far cheaper test than a mesh's cells.
bool crossesBounds(const btCollisionObject& o, const btVector3& from, const btVector3& to) {
    const btBroadphaseProxy* proxy = o.getBroadphaseHandle();
    if (!proxy) return true;
    const btVector3 lo(std::min(from.x(), to.x()), std::min(from.y(), to.y()), std::min(from.z(), to.z()));
    const btVector3 hi(std::max(from.x(), to.x()), std::max(from.y(), to.y()), std::max(from.z(), to.z()));
    return !(hi.x() < proxy->m_aabbMin.x() || lo.x() > proxy->m_aabbMax.x() || hi.y() < proxy->m_aabbMin.y() ||
             lo.y() > proxy->m_aabbMax.y() || hi.z() < proxy->m_aabbMin.z() || lo.z() > proxy->m_aabbMax.z());
}

/// Bullet's pass over the objects without a ray index (Bullet's rayTest without its tree): each
/// object whose bounds the ray crosses gets Bullet's own test of it. The bounds test admits at
/// least what the tree's (wider) volumes admit that can be hit. The objects are tried in the
/// world's order, not the tree's: where one ray meets two of them, Bullet's tests can answer a
/// hair differently by order (seen once, a car pinned against a barrier after its chain broke);
/// whole levels drive the same.
void castOthers(const std::vector<btCollisionObject*>& objects, const std::vector<std::array<btVector3, 2>>& aabbs,
                const btVector3& from, const btVector3& to, RayCallback& cb, const std::vector<int>* only = nullptr) {
    btVector3 dir = to - from;
    const btScalar len = dir.length();
    if (!(len > 0)) return;
    dir /= len;
    const btVector3 inv(dir.x() == 0 ? BT_LARGE_FLOAT : 1 / dir.x(), dir.y() == 0 ? BT_LARGE_FLOAT : 1 / dir.y(),
                        dir.z() == 0 ? BT_LARGE_FLOAT : 1 / dir.z());
    const unsigned signs[3] = {inv.x() < 0 ? 1u : 0u, inv.y() < 0 ? 1u : 0u, inv.z() < 0 ? 1u : 0u};
    const btVector3 widen(btScalar(1e-3), btScalar(1e-3), btScalar(1e-3));
    btTransform rayFrom = btTransform::getIdentity(), rayTo = btTransform::getIdentity();
    rayFrom.setOrigin(from);
    rayTo.setOrigin(to);
    const std::size_t count = only ? only->size() : objects.size();
    for (std::size_t n = 0; n < count; ++n) {
        if (cb.m_closestHitFraction == btScalar(0)) return;  // as Bullet: nothing can be nearer
        const std::size_t i = only ? static_cast<std::size_t>((*only)[n]) : n;
        btCollisionObject* o = objects[i];
        btBroadphaseProxy* proxy = o->getBroadphaseHandle();
        if (!proxy) continue;
        const btVector3 bounds[2] = {aabbs[i][0] - widen, aabbs[i][1] + widen};
        btScalar enter = 1;
        if (!btRayAabb2(from, inv, signs, bounds, enter, 0, len)) continue;
        if (!cb.needsCollision(proxy)) continue;
        btCollisionWorld::rayTestSingle(rayFrom, rayTo, o, o->getCollisionShape(), o->getWorldTransform(), cb);
    }
}

/// The indexed meshes' part of a ray cast, after Bullet's pass over everything else.
void castIndexed(std::vector<MeshRayIndex>& all, std::uint32_t& rays, const btVector3& from, const btVector3& to,
                 RayCallback& cb, const std::vector<int>* only = nullptr) {
    const std::uint32_t ray = ++rays;
    if (ray == 0) {  // wrapped: no triangle may look tested already
        for (MeshRayIndex& m : all) std::fill(m.seen.begin(), m.seen.end(), 0u);
        rays = 1;
    }
    const std::size_t count = only ? only->size() : all.size();
    for (std::size_t n = 0; n < count; ++n) {
        MeshRayIndex& m = all[only ? static_cast<std::size_t>((*only)[n]) : n];
        if (!m.object || cb.m_closestHitFraction == btScalar(0)) continue;
        if (!m.built) {
            // Built when a ray first comes within the mesh's bounds, so a level's start does not
            // wait for roads no car has reached yet.
            const btBroadphaseProxy* proxy = m.object->getBroadphaseHandle();
            if (!proxy || std::max(from.x(), to.x()) < proxy->m_aabbMin.x() ||
                std::min(from.x(), to.x()) > proxy->m_aabbMax.x() ||
                std::max(from.z(), to.z()) < proxy->m_aabbMin.z() || std::min(from.z(), to.z()) > proxy->m_aabbMax.z())
                continue;
            const btCollisionObject* object = m.object;
            m = MeshRayIndex::of(static_cast<const btBvhTriangleMeshShape&>(*object->getCollisionShape()),
                                 object->getWorldTransform());
            m.object = object;
            m.built = true;
        }
        // A mesh whose grid could not be made is still left out by its bounds.
        if (!crossesBounds(*m.object, from, to) || (m.usable() && !m.under(from, to))) continue;
        if (!cb.wanted(m.object)) continue;
        if (!m.usable()) {  // no grid for it: Bullet's own test of the one object
            btTransform rayFrom = btTransform::getIdentity(), rayTo = btTransform::getIdentity();
            rayFrom.setOrigin(from);
            rayTo.setOrigin(to);
            btCollisionWorld::rayTestSingle(rayFrom, rayTo, const_cast<btCollisionObject*>(m.object),
                                            m.object->getCollisionShape(), m.object->getWorldTransform(), cb);
            continue;
        }
        // As Bullet's ray test of one object: the ray in the object's space.
        const btTransform& placed = m.object->getWorldTransform();
        const btTransform toLocal = placed.inverse();
        const btVector3 localFrom = toLocal * from, localTo = toLocal * to;
        TriangleToResult test(localFrom, localTo, cb, m.object, placed);
        test.m_hitFraction = cb.m_closestHitFraction;
        m.cast(from, to, localFrom, localTo, rays, test);
    }
}

}  // namespace

bool PhysicsWorld::prepareRay(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, btVector3& from,
                              btVector3& to, bool broadphase) {
    const float len = glm::length(direction);
    if (!(len > 1e-8f) || !(maxDistance > 0.0f)) return false;
    flush();
    if (broadphase && aabbsStale_) {
        impl_->world.updateAabbs();
        aabbsStale_ = false;
    }
    const float dist = std::min(maxDistance, kMaxRayDistance);
    from = toBt(origin);
    to = toBt(origin + direction / len * dist);
    return true;
}

void PhysicsWorld::refreshRayLists() {
    if (impl_->rayOthersStale) {
        impl_->rayOthers.clear();
        const btCollisionObjectArray& all = impl_->world.getCollisionObjectArray();
        for (int i = 0; i < all.size(); ++i)
            if (all[i]->getUserIndex2() < 0) impl_->rayOthers.push_back(all[i]);
        impl_->rayOthersStale = false;
        impl_->rayBoundsValid = false;
    }
    if (impl_->rayBoundsValid) return;
    // What btCollisionWorld::updateAabbs would give each object (it updates the awake ones),
    // computed for the rays alone: moving the broadphase's bounds here as well made it do its
    // pair search twice a step.
    const btCollisionWorld& world = impl_->world;
    const bool swept = world.getDispatchInfo().m_useContinuous;
    const btVector3 threshold(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
    impl_->rayBounds.resize(impl_->rayOthers.size());
    for (std::size_t i = 0; i < impl_->rayOthers.size(); ++i) {
        const btCollisionObject& o = *impl_->rayOthers[i];
        std::array<btVector3, 2>& box = impl_->rayBounds[i];
        const btBroadphaseProxy* proxy = o.getBroadphaseHandle();
        if (!proxy) continue;
        if (!aabbsStale_ || !o.isActive()) {
            box = {proxy->m_aabbMin, proxy->m_aabbMax};
            continue;
        }
        o.getCollisionShape()->getAabb(o.getWorldTransform(), box[0], box[1]);
        box[0] -= threshold;
        box[1] += threshold;
        if (swept && o.getInternalType() == btCollisionObject::CO_RIGID_BODY && !o.isStaticOrKinematicObject()) {
            btVector3 lo, hi;
            o.getCollisionShape()->getAabb(o.getInterpolationWorldTransform(), lo, hi);
            box[0].setMin(lo - threshold);
            box[1].setMax(hi + threshold);
        }
    }
    impl_->rayBoundsValid = true;
}

void PhysicsWorld::boundsMoved() {
    aabbsStale_ = true;
    impl_->rayBoundsValid = false;
}

std::vector<RaycastHit> PhysicsWorld::raycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                                 const RaycastOptions& options) {
    std::vector<RaycastHit> hits;
    btVector3 from, to;
    if (!prepareRay(origin, direction, maxDistance, from, to, true)) return hits;
    RayCallback cb(options, &hits, nullptr, from, to);
    impl_->world.rayTest(from, to, cb);
    castIndexed(impl_->rayIndex, impl_->rays, from, to, cb);
    std::stable_sort(hits.begin(), hits.end(),
                     [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return hits;
}

bool PhysicsWorld::raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, RaycastHit& hit,
                           const RaycastOptions& options) {
    btVector3 from, to;
    if (!prepareRay(origin, direction, maxDistance, from, to, false)) return false;
    RaycastHit nearest;
    RayCallback cb(options, nullptr, &nearest, from, to);
    refreshRayLists();
    castOthers(impl_->rayOthers, impl_->rayBounds, from, to, cb);
    castIndexed(impl_->rayIndex, impl_->rays, from, to, cb);
    if (!nearest.collider) return false;
    hit = nearest;
    return true;
}

void PhysicsWorld::raycastEach(std::span<const Ray> rays, std::span<RaycastHit> hits, const RaycastOptions& options) {
    const std::size_t n = std::min(rays.size(), hits.size());
    std::vector<std::array<btVector3, 2>>& segments = impl_->eachSegments;
    std::vector<char>& valid = impl_->eachValid;
    segments.clear();
    valid.clear();
    // The rays as raycast makes them, and the box they all lie in.
    btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), hi = -lo;
    for (std::size_t i = 0; i < n; ++i) {
        btVector3 from, to;
        hits[i] = RaycastHit{};
        const bool ok = prepareRay(rays[i].origin, rays[i].direction, rays[i].maxDistance, from, to, false);
        segments.push_back({from, to});
        valid.push_back(ok ? 1 : 0);
        if (!ok) continue;
        lo.setMin(from);
        lo.setMin(to);
        hi.setMax(from);
        hi.setMax(to);
    }
    refreshRayLists();
    // Only what comes near the box can be hit by a ray in it; the lists keep the world's order,
    // in which each ray tries them. Widened well beyond the rays' own bounds tests' slack.
    const btVector3 slack(btScalar(0.01), btScalar(0.01), btScalar(0.01));
    const btVector3 near0 = lo - slack, near1 = hi + slack;
    std::vector<int>& others = impl_->eachOthers;
    std::vector<int>& meshes = impl_->eachMeshes;
    others.clear();
    meshes.clear();
    for (std::size_t i = 0; i < impl_->rayOthers.size(); ++i) {
        if (!impl_->rayOthers[i]->getBroadphaseHandle()) continue;  // never tried, and no bounds made
        const std::array<btVector3, 2>& b = impl_->rayBounds[i];
        if (TestAabbAgainstAabb2(b[0], b[1], near0, near1)) others.push_back(static_cast<int>(i));
    }
    for (std::size_t i = 0; i < impl_->rayIndex.size(); ++i) {
        const btCollisionObject* o = impl_->rayIndex[i].object;
        const btBroadphaseProxy* proxy = o ? o->getBroadphaseHandle() : nullptr;
        // Across the ground only: a mesh's index is first made by a ray that comes over it.
        if (o && (!proxy || !(proxy->m_aabbMax.x() < near0.x() || proxy->m_aabbMin.x() > near1.x() ||
                              proxy->m_aabbMax.z() < near0.z() || proxy->m_aabbMin.z() > near1.z())))
            meshes.push_back(static_cast<int>(i));
    }
    for (std::size_t i = 0; i < n; ++i) {
        if (!valid[i]) continue;  // refused above (no direction or no length)
        const auto& [from, to] = segments[i];
        RaycastHit nearest;
        RayCallback cb(options, nullptr, &nearest, from, to);
        castOthers(impl_->rayOthers, impl_->rayBounds, from, to, cb, &others);
        castIndexed(impl_->rayIndex, impl_->rays, from, to, cb, &meshes);
        if (nearest.collider) hits[i] = nearest;
    }
}

}  // namespace engine::physics
