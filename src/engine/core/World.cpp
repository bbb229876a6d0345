/*
 * Holds the objects and takes their components through awake, onEnable, start, the update passes,
 * onDisable and onDestroy. A new component waits in pendingBuild_ while a build is open;
 * enableHook then gives it a place in ticking_ and queues its start. Destroying marks objects at
 * once, which hides them from lookups and updates, and queues them for flushDestroyed, which runs
 * the last hooks and frees them. Hooks may call back into this class, so queues are swapped out
 * before use and flags are set before the hook they guard.
 */
#include "engine/core/World.h"

#include "engine/core/Assert.h"

#include <spdlog/spdlog.h>
#include <algorithm>
#include <sstream>

namespace engine {

// An object outside the copied subtree has no entry and maps to itself, so a copy's references to
// it stay as they were.
GameObject* CloneMap::map(GameObject* original) const {
    auto it = objects_.find(original);
    return it == objects_.end() ? original : it->second;
}

Component* CloneMap::map(Component* original) const {
    auto it = components_.find(original);
    return it == components_.end() ? original : it->second;
}

World::World(TimeState& time) : time_(time), scheduler_(time) {}

World::~World() {
    // Tear down without hooks: the program is ending.
    ticking_.clear();
    objects_.clear();
}

GameObject& World::createObject(std::string name, Transform* parent) {
    objects_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
    GameObject& o = *objects_.back();
    if (parent) {
        // Linked directly instead of through setParent: the object has no components to notify
        // yet, and its default local pose applies under the parent.
        o.transform_.parent_ = parent;
        parent->children_.push_back(&o.transform_);
        o.activeInHierarchy_ = parent->gameObject().activeInHierarchy();
    }
    return o;
}

// Only the outermost end delivers. buildDepth_ is 0 by then, so a component added by a hook is
// woken at once unless that hook opens a build of its own.
void World::endBuild() {
    if (buildDepth_ == 0) return;
    if (--buildDepth_ > 0) return;
    // Hooks may create more objects (and so more pending entries); take turns until none are left.
    while (!pendingBuild_.empty()) {
        std::vector<Ref<Component>> batch;
        batch.swap(pendingBuild_);
        for (auto& ref : batch)
            if (Component* c = ref.get(); c && !c->isPendingDestroy()) deliverAwakeAndEnable(*c);
    }
}

void World::componentAttached(Component& c) {
    if (buildDepth_ > 0) {
        pendingBuild_.push_back(Ref<Component>(&c));
        return;
    }
    deliverAwakeAndEnable(c);
}

void World::deliverAwakeAndEnable(Component& c) {
    GameObject& o = c.gameObject();
    if (!o.activeInHierarchy() || o.isPendingDestroy()) return;  // awake waits for the first activation
    if (!c.awoken_) {
        c.awoken_ = true;
        c.awake();
    }
    // Tested again because awake() may have disabled the component, deactivated its object or
    // destroyed either.
    if (c.enabled_ && o.activeInHierarchy() && !c.isPendingDestroy()) enableHook(c);
}

// hookEnabled_ makes onEnable and onDisable alternate. The flag, the slot and the queued start are
// all in place before onEnable runs, so a component that disables itself in there is taken out of
// ticking_ again.
void World::enableHook(Component& c) {
    if (c.hookEnabled_) return;
    c.hookEnabled_ = true;
    addTicking(c);
    if (!c.started_ && !c.queuedStart_) {
        c.queuedStart_ = true;
        pendingStart_.push_back(Ref<Component>(&c));
    }
    c.onEnable();
}

void World::disableHook(Component& c) {
    if (!c.hookEnabled_) return;
    c.hookEnabled_ = false;
    removeTicking(c);
    c.onDisable();
}

void World::addTicking(Component& c) {
    if (!c.ticking_ || c.activeSlot_ >= 0) return;
    c.activeSlot_ = static_cast<int>(ticking_.size());
    ticking_.push_back(&c);
}

// Empties the slot instead of erasing it, because an update pass may be walking ticking_ by index.
// Removing B from A, B, C leaves A, null, C; flushDestroyed later closes the gap and moves C from
// slot 2 to 1.
void World::removeTicking(Component& c) {
    if (c.activeSlot_ < 0) return;
    ENGINE_ASSERT(
        c.activeSlot_ < static_cast<int>(ticking_.size()) && ticking_[static_cast<std::size_t>(c.activeSlot_)] == &c,
        "a component's ticking slot points at another component");
    ticking_[static_cast<std::size_t>(c.activeSlot_)] = nullptr;
    c.activeSlot_ = -1;
    tickingDirty_ = true;
}

void World::objectActivationChanged(GameObject& o, bool nowActive) {
    // Index loop: hooks may add components to this object.
    for (std::size_t i = 0; i < o.components_.size(); ++i) {
        Component& c = *o.components_[i];
        if (c.isPendingDestroy()) continue;
        if (nowActive) {
            if (buildDepth_ > 0 && !c.awoken_) pendingBuild_.push_back(Ref<Component>(&c));
            else deliverAwakeAndEnable(c);
        } else {
            scheduler_.stopObjectRoutines(c);
            disableHook(c);
        }
    }
}

// A component not yet awake needs nothing here: deliverAwakeAndEnable reads enabled_ when its turn
// comes.
void World::componentEnabledChanged(Component& c) {
    if (!c.gameObject().activeInHierarchy() || !c.awoken_ || c.isPendingDestroy()) return;
    if (c.enabled_) enableHook(c);
    else disableHook(c);
}

// A start() may enable further components, whose starts run in the next round. After 16 rounds the
// rest stay queued for the next call, so components that keep creating others can't hang the
// frame.
void World::runPendingStarts() {
    for (int round = 0; round < 16 && !pendingStart_.empty(); ++round) {
        std::vector<Ref<Component>> batch;
        batch.swap(pendingStart_);
        for (auto& ref : batch) {
            Component* c = ref.get();
            if (!c) continue;
            // Cleared even when the start is skipped below, so that enabling the component later
            // queues it again.
            c->queuedStart_ = false;
            if (c->started_ || !c->hookEnabled_ || c->isPendingDestroy()) continue;
            c->started_ = true;
            c->start();
        }
    }
}

void World::runFixedUpdate() {
    runPendingStarts();
    // The count is taken up front: components enabled during the pass wait for the next one, and
    // indexing survives ticking_ growing. flushDestroyed shrinks ticking_ and so must not run
    // inside a pass.
    const std::size_t n = ticking_.size();
    for (std::size_t i = 0; i < n; ++i)
        if (Component* c = ticking_[i]; c && c->started_ && !c->isPendingDestroy()) c->fixedUpdate();
}

void World::runUpdate() {
    runPendingStarts();
    const std::size_t n = ticking_.size();
    for (std::size_t i = 0; i < n; ++i)
        if (Component* c = ticking_[i]; c && c->started_ && !c->isPendingDestroy()) c->update();
}

// No starts run here, so a component first enabled during update gets no lateUpdate until a later
// runPendingStarts has started it.
void World::runLateUpdate() {
    const std::size_t n = ticking_.size();
    for (std::size_t i = 0; i < n; ++i)
        if (Component* c = ticking_[i]; c && c->started_ && !c->isPendingDestroy()) c->lateUpdate();
}

static void markSubtree(GameObject& o, std::vector<GameObject*>& out) {
    out.push_back(&o);
    for (Transform* c : o.transform().children()) markSubtree(c->gameObject(), out);
}

void World::collectSubtree(GameObject& root, std::vector<GameObject*>& out) { markSubtree(root, out); }

// Marks the whole subtree but queues only its root, since destroyNow collects the subtree again. A
// call on an object already marked returns early and adds no second entry.
void World::destroy(GameObject& object) {
    if (object.isPendingDestroy()) return;
    std::vector<GameObject*> subtree;
    collectSubtree(object, subtree);
    for (GameObject* o : subtree) {
        o->markPendingDestroy();
        for (auto& c : o->components_) c->markPendingDestroy();
        o->componentsChanged();
    }
    destroyQueue_.push_back(Ref<GameObject>(&object));
}

void World::destroy(Component& component) {
    if (component.isPendingDestroy()) return;
    component.markPendingDestroy();
    component.gameObject().componentsChanged();
    componentDestroyQueue_.push_back(Ref<Component>(&component));
}

void World::destroyImmediate(GameObject& object) {
    if (!object.isPendingDestroy()) {
        std::vector<GameObject*> subtree;
        collectSubtree(object, subtree);
        for (GameObject* o : subtree) {
            o->markPendingDestroy();
            for (auto& c : o->components_) c->markPendingDestroy();
            o->componentsChanged();
        }
    }
    destroyNow(object);
}

// Sends the onDisable calls through the whole subtree, parents first, before the first onDestroy.
// The onDestroy calls then go from the children up, and only to components that have been awake.
void World::destroyNow(GameObject& root) {
    std::vector<GameObject*> subtree;
    collectSubtree(root, subtree);
    for (GameObject* o : subtree)
        for (auto& c : o->components_) disableHook(*c);
    for (auto it = subtree.rbegin(); it != subtree.rend(); ++it)
        for (auto& c : (*it)->components_)
            if (c->awoken_) c->onDestroy();
    if (Transform* p = root.transform_.parent_) p->detachChild(&root.transform_);
    root.transform_.parent_ = nullptr;
    for (GameObject* o : subtree) o->transform_.children_.clear();
    // Sorted so that each object in objects_ is looked up by binary search instead of a scan of
    // the subtree.
    std::vector<GameObject*> doomed = subtree;
    std::sort(doomed.begin(), doomed.end());
    objects_.erase(std::remove_if(objects_.begin(), objects_.end(),
                                  [&](const std::unique_ptr<GameObject>& o) {
                                      return std::binary_search(doomed.begin(), doomed.end(), o.get());
                                  }),
                   objects_.end());
}

// Components go before objects. onDisable and onDestroy may destroy more, which the next round
// picks up; after 16 rounds the rest waits for the next call.
void World::flushDestroyed() {
    for (int round = 0; round < 16 && (!destroyQueue_.empty() || !componentDestroyQueue_.empty()); ++round) {
        std::vector<Ref<Component>> comps;
        comps.swap(componentDestroyQueue_);
        for (auto& ref : comps) {
            Component* c = ref.get();
            if (!c) continue;
            disableHook(*c);
            if (c->awoken_) c->onDestroy();
            GameObject& owner = c->gameObject();
            auto& list = owner.components_;
            list.erase(std::remove_if(list.begin(), list.end(),
                                      [&](const std::unique_ptr<Component>& p) { return p.get() == c; }),
                       list.end());
            owner.componentsChanged();  // c is gone now
        }
        std::vector<Ref<GameObject>> objs;
        objs.swap(destroyQueue_);
        for (auto& ref : objs)
            if (GameObject* o = ref.get()) destroyNow(*o);
    }
    if (tickingDirty_) {
        ticking_.erase(std::remove(ticking_.begin(), ticking_.end(), nullptr), ticking_.end());
        for (std::size_t i = 0; i < ticking_.size(); ++i) ticking_[i]->activeSlot_ = static_cast<int>(i);
        tickingDirty_ = false;
    }
}

void World::unloadSceneObjects() {
    for (GameObject* r : roots())
        if (!r->keepAcrossScenes()) destroy(*r);
    flushDestroyed();
    pendingBuild_.clear();
}

// Only marks and queues, unlike unloadSceneObjects, so a hook can call it while its own object
// still exists; flushDestroyed does the deletion.
void World::leaveScene() {
    for (GameObject* r : roots())
        if (!r->keepAcrossScenes()) destroy(*r);
}

std::vector<GameObject*> World::roots() const {
    std::vector<GameObject*> out;
    for (auto& o : objects_)
        if (!o->transform_.parent_) out.push_back(o.get());
    return out;
}

// A plain name takes the first match in objects_ order. A path is matched level by level, and
// every object on it must be usable. Empty parts are dropped, so "/a//b" means "a/b" and "/" finds
// nothing. With two roots named a, "a/b" is found even if only the second has a child b.
GameObject* World::findImpl(const std::string& nameOrPath, bool includeInactive) const {
    auto usable = [&](const GameObject* o) {
        return !o->isPendingDestroy() && (includeInactive || o->activeInHierarchy());
    };
    if (nameOrPath.find('/') == std::string::npos) {
        for (auto& o : objects_)
            if (o->name() == nameOrPath && usable(o.get())) return o.get();
        return nullptr;
    }
    std::vector<std::string> parts;
    std::stringstream ss(nameOrPath);
    for (std::string part; std::getline(ss, part, '/');)
        if (!part.empty()) parts.push_back(part);
    if (parts.empty()) return nullptr;
    // Several roots or children may share a name: search every branch that matches.
    std::vector<const Transform*> level;
    for (auto& o : objects_)
        if (!o->transform_.parent_ && o->name() == parts[0] && usable(o.get())) level.push_back(&o->transform_);
    for (std::size_t i = 1; i < parts.size() && !level.empty(); ++i) {
        std::vector<const Transform*> next;
        for (const Transform* t : level)
            for (const Transform* c : t->children())
                if (c->gameObject().name() == parts[i] && usable(&c->gameObject())) next.push_back(c);
        level.swap(next);
    }
    return level.empty() ? nullptr : &const_cast<Transform*>(level.front())->gameObject();
}

GameObject* World::find(const std::string& nameOrPath) const { return findImpl(nameOrPath, false); }
GameObject* World::findIncludingInactive(const std::string& nameOrPath) const { return findImpl(nameOrPath, true); }

GameObject* World::findWithTag(const std::string& tag) const {
    for (auto& o : objects_)
        if (o->tag() == tag && o->activeInHierarchy() && !o->isPendingDestroy()) return o.get();
    return nullptr;
}

std::vector<GameObject*> World::findAllWithTag(const std::string& tag) const {
    std::vector<GameObject*> out;
    for (auto& o : objects_)
        if (o->tag() == tag && o->activeInHierarchy() && !o->isPendingDestroy()) out.push_back(o.get());
    return out;
}

void World::cloneInto(const GameObject& src, GameObject& dst, CloneMap& map) {
    map.objects_[&src] = &dst;
    dst.tag_ = src.tag_;
    dst.layer_ = src.layer_;
    dst.keepAcrossScenes_ = src.keepAcrossScenes_;
    dst.transform_.localPosition_ = src.transform_.localPosition_;
    dst.transform_.localRotation_ = src.transform_.localRotation_;
    dst.transform_.localScale_ = src.transform_.localScale_;
    // The fields above were written directly, so the change has to be stamped by hand.
    dst.transform_.touch();
    for (auto& c : src.components_) {
        if (c->isPendingDestroy()) continue;
        std::unique_ptr<Component> copy = c->clone();
        if (!copy) {
            spdlog::error("world: a component of '{}' cannot be copied; the copy goes without it", src.path());
            continue;
        }
        map.components_[c.get()] = copy.get();
        dst.attach(std::move(copy));
    }
    for (const Transform* child : src.transform_.children()) {
        if (child->gameObject().isPendingDestroy()) continue;
        GameObject& d = createObject(child->gameObject().name(), &dst.transform_);
        cloneInto(child->gameObject(), d, map);
    }
    // Comes last but before the build ends: the queued components of an inactive copy then find
    // their object inactive and don't awake.
    dst.setActive(src.activeSelf_);
}

GameObject* World::instantiate(const GameObject& original, Transform* parent) {
    beginBuild();
    GameObject& root = createObject(original.name() + "(Clone)", parent);
    CloneMap map;
    cloneInto(original, root, map);
    // Runs once the whole subtree is copied, since a reference may point at an object copied
    // later, and before endBuild, so that awake() already sees the copies.
    for (auto& [from, to] : map.components_) to->remapReferences(map);
    endBuild();
    return &root;
}

}  // namespace engine
