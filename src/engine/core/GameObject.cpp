/*
 * Keeps each object's cached active state in step with its ancestors and stamps every change to
 * its component list. Switching an object and re-parenting it both end in
 * refreshActiveInHierarchy, which tells the world and then walks down the children.
 */
#include "engine/core/GameObject.h"

#include "engine/core/World.h"

#include <spdlog/spdlog.h>

#include <atomic>

namespace engine {

namespace {
// One counter serves all objects and its first value is 1, so a stamp never matches the 0 that an
// unused ComponentLookup starts with.
std::uint64_t nextRevision() {
    static std::atomic<std::uint64_t> last{0};
    return ++last;
}
}  // namespace

GameObject::GameObject(World& world, std::string name)
    : world_(world), transform_(*this), name_(std::move(name)), componentsRevision_(nextRevision()) {}

void GameObject::componentsChanged() { componentsRevision_ = nextRevision(); }

GameObject::~GameObject() = default;

void GameObject::setLayer(int layer) {
    if (layer < 0 || layer > 31) {
        spdlog::warn("object: layer {} of '{}' is outside 0..31; kept {}", layer, name_, layer_);
        return;
    }
    layer_ = layer;
}

void GameObject::setLayerRecursively(int layer) {
    setLayer(layer);
    for (Transform* c : transform_.children()) c->gameObject().setLayerRecursively(layer);
}

void GameObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    refreshActiveInHierarchy();
}

void GameObject::refreshActiveInHierarchy() {
    const Transform* parent = transform_.parent();
    const bool now = activeSelf_ && (!parent || parent->gameObject().activeInHierarchy_);
    // An unchanged result ends the walk, since children depend on this flag and their own.
    // Switching on a child of an inactive parent stops here, with no hooks sent.
    if (now == activeInHierarchy_) return;
    // Stored before the children are visited, because they read it from their parent.
    activeInHierarchy_ = now;
    world_.objectActivationChanged(*this, now);
    const std::vector<Transform*> children = transform_.children();  // hooks may re-parent
    for (Transform* c : children) c->gameObject().refreshActiveInHierarchy();
}

void GameObject::onParentChanged(bool) { refreshActiveInHierarchy(); }

std::string GameObject::path() const {
    std::string p = name_;
    for (const Transform* t = transform_.parent(); t; t = t->parent()) p = t->gameObject().name() + "/" + p;
    return p;
}

void GameObject::attach(std::unique_ptr<Component> c) {
    // The owner must be set before the world hears of the component, as gameObject() dereferences
    // it unchecked.
    c->owner_ = this;
    Component& ref = *c;
    components_.push_back(std::move(c));
    componentsChanged();
    world_.componentAttached(ref);
}

}  // namespace engine
