// Order of the lifecycle hooks, activation changes, deferred destruction and the build batch.
#include "TestWorld.h"

#include "engine/core/Instance.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace engine;

namespace {

// One log for all recorders, so the order of hooks across different objects can be compared as a
// single list.
std::vector<std::string> gLog;

// Component that writes its hooks to gLog under its id. The awake entry includes value, which
// shows whether the field was set before or after awake ran.
class Recorder : public Component {
public:
    explicit Recorder(std::string id) : id_(std::move(id)) {}
    std::string id_;
    int value = 0;
    int updates = 0;

protected:
    void awake() override { gLog.push_back(id_ + ".awake(" + std::to_string(value) + ")"); }
    void onEnable() override { gLog.push_back(id_ + ".onEnable"); }
    void start() override { gLog.push_back(id_ + ".start"); }
    void update() override {
        // Only the first update is logged; later ones are just counted. Expected logs therefore
        // stay the same however many frames a test runs, and updates gives the exact number.
        if (updates++ == 0) gLog.push_back(id_ + ".update");
    }
    void fixedUpdate() override {}
    void lateUpdate() override {}
    void onDisable() override { gLog.push_back(id_ + ".onDisable"); }
    void onDestroy() override { gLog.push_back(id_ + ".onDestroy"); }
};

struct Lifecycle : ::testing::Test {
    // Also discards whatever the previous test's world logged while it was being torn down.
    void SetUp() override { gLog.clear(); }
    enginetest::TestEngine t;
};

}  // namespace

TEST_F(Lifecycle, AwakeAndEnableAtOnceStartBeforeFirstUpdate) {
    GameObject& o = t.world().createObject("a");
    o.addComponent<Recorder>("a");
    // No frame has run yet: awake and onEnable come from inside addComponent, while start waits
    // for the frame.
    EXPECT_EQ(gLog, (std::vector<std::string>{"a.awake(0)", "a.onEnable"}));
    t.frames(1);
    EXPECT_EQ(gLog, (std::vector<std::string>{"a.awake(0)", "a.onEnable", "a.start", "a.update"}));
}

TEST_F(Lifecycle, BuildBatchDefersHooksSoFieldsCanBeSet) {
    t.world().beginBuild();
    GameObject& o = t.world().createObject("a");
    auto& r = o.addComponent<Recorder>("a");
    // Set after addComponent yet seen by awake, which logs 7. Outside a batch awake would already
    // have run with 0.
    r.value = 7;
    EXPECT_TRUE(gLog.empty());
    t.world().endBuild();
    EXPECT_EQ(gLog, (std::vector<std::string>{"a.awake(7)", "a.onEnable"}));
}

TEST_F(Lifecycle, InactiveObjectAwakensOnFirstActivation) {
    GameObject& parent = t.world().createObject("p");
    // Switched off before the child exists, so the child is inactive through its parent although
    // its own flag is never touched.
    parent.setActive(false);
    GameObject& child = t.world().createObject("c", &parent.transform());
    child.addComponent<Recorder>("c");
    t.frames(2);
    EXPECT_TRUE(gLog.empty());
    EXPECT_FALSE(child.activeInHierarchy());
    parent.setActive(true);
    t.frames(1);
    // The two frames spent inactive used nothing up: the full sequence, start included, still
    // follows the first activation.
    EXPECT_EQ(gLog, (std::vector<std::string>{"c.awake(0)", "c.onEnable", "c.start", "c.update"}));
}

TEST_F(Lifecycle, DeactivationSendsDisableThroughSubtreeAndReactivationEnable) {
    GameObject& parent = t.world().createObject("p");
    parent.addComponent<Recorder>("p");
    GameObject& child = t.world().createObject("c", &parent.transform());
    child.addComponent<Recorder>("c");
    // Gets start and the first update out of the way, so the log cleared next receives only the
    // activation hooks. Those are sent within setActive, parent before child in both directions,
    // with no frame needed.
    t.frames(1);
    gLog.clear();
    parent.setActive(false);
    EXPECT_EQ(gLog, (std::vector<std::string>{"p.onDisable", "c.onDisable"}));
    gLog.clear();
    parent.setActive(true);
    EXPECT_EQ(gLog, (std::vector<std::string>{"p.onEnable", "c.onEnable"}));
    // Start is not repeated.
    gLog.clear();
    t.frames(1);
    EXPECT_TRUE(gLog.empty());
}

TEST_F(Lifecycle, DisabledComponentGetsNoUpdateButKeepsItsObject) {
    GameObject& o = t.world().createObject("a");
    auto& r = o.addComponent<Recorder>("a");
    t.frames(1);
    r.setEnabled(false);
    const int before = r.updates;
    t.frames(3);
    EXPECT_EQ(r.updates, before);
    EXPECT_TRUE(o.activeInHierarchy());
    r.setEnabled(true);
    t.frames(1);
    // Exactly one more: the three frames spent disabled are not made up for.
    EXPECT_EQ(r.updates, before + 1);
}

TEST_F(Lifecycle, DestroyIsDeferredToEndOfFrameAndRefsGoNull) {
    GameObject& parent = t.world().createObject("p");
    parent.addComponent<Recorder>("p");
    GameObject& child = t.world().createObject("c", &parent.transform());
    auto& cr = child.addComponent<Recorder>("c");
    Ref<Recorder> ref(&cr);
    t.frames(1);
    gLog.clear();
    // Only the parent is named, but its subtree dies with it, which is why the child can no longer
    // be found below.
    t.world().destroy(parent);
    EXPECT_TRUE(ref);  // still there until the frame ends
    EXPECT_EQ(t.world().find("c"), nullptr) << "a dying object is no longer found";
    // Flushes directly instead of running a frame, so no other step of a frame can add to the log.
    t.world().flushDestroyed();
    EXPECT_FALSE(ref);
    // Disable everything first, then destroy children before parents.
    EXPECT_EQ(gLog, (std::vector<std::string>{"p.onDisable", "c.onDisable", "c.onDestroy", "p.onDestroy"}));
}

TEST_F(Lifecycle, InstanceSlotNeverReturnsADestroyedInstance) {
    InstanceSlot<Recorder> slot;
    GameObject& a = t.world().createObject("a");
    GameObject& b = t.world().createObject("b");
    slot.set(&a.addComponent<Recorder>("a"));
    auto& rb = b.addComponent<Recorder>("b");
    slot.set(&rb);  // the newer replaces the older
    EXPECT_EQ(slot.get(), &rb);
    t.world().destroy(b);
    t.frames(1);
    // The slot does not fall back to the recorder on a, although that one is still alive; being
    // replaced is final.
    EXPECT_EQ(slot.get(), nullptr);
}

TEST_F(Lifecycle, InstantiateCopiesTreeAndRemapsReferences) {
    // Holds a reference into its own tree, the case where a plain copy would still point at the
    // template's child.
    struct Linker : Cloneable<Linker> {
        Ref<GameObject> target;
        // Passes the field through the map of originals to copies, so the template's child becomes
        // the copied child.
        void remapReferences(const CloneMap& m) override { m.remap(target); }
    };
    GameObject& templ = t.world().createObject("Template");
    templ.setTag("LC");
    templ.setLayer(8);
    GameObject& child = t.world().createObject("Child", &templ.transform());
    child.transform().setLocalPosition({1, 2, 3});
    templ.addComponent<Linker>().target = Ref<GameObject>(&child);
    // Switched off last, and the copy is expected to take over this state along with tag and
    // layer.
    templ.setActive(false);

    GameObject* copy = t.world().instantiate(templ);
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(copy->activeSelf());
    EXPECT_EQ(copy->tag(), "LC");
    EXPECT_EQ(copy->layer(), 8);
    ASSERT_EQ(copy->transform().childCount(), 1);
    GameObject& copiedChild = copy->transform().child(0)->gameObject();
    EXPECT_EQ(copiedChild.transform().localPosition(), glm::vec3(1, 2, 3));
    auto* linker = copy->getComponent<Linker>();
    ASSERT_NE(linker, nullptr);
    // Compared with the copied child, not the original, so a reference left unmapped fails here.
    EXPECT_EQ(linker->target.get(), &copiedChild);
}

TEST_F(Lifecycle, FindByNamePathTagAndType) {
    GameObject& root = t.world().createObject("Canvas");
    GameObject& page = t.world().createObject("levelFailPage", &root.transform());
    GameObject& btn = t.world().createObject("Retry", &page.transform());
    btn.setTag("Player");
    btn.addComponent<Recorder>("r");
    EXPECT_EQ(t.world().find("Canvas/levelFailPage/Retry"), &btn);
    EXPECT_EQ(btn.path(), "Canvas/levelFailPage/Retry");
    EXPECT_EQ(t.world().findWithTag("Player"), &btn);
    EXPECT_NE(t.world().findObjectOfType<Recorder>(), nullptr);
    // Only the page is switched off, but the button below it becomes inactive in the hierarchy.
    // The plain searches then skip it, while findIncludingInactive and the true argument still
    // reach it.
    page.setActive(false);
    EXPECT_EQ(t.world().find("Retry"), nullptr);
    EXPECT_EQ(t.world().findIncludingInactive("Retry"), &btn);
    EXPECT_EQ(t.world().findObjectOfType<Recorder>(), nullptr);
    EXPECT_NE(t.world().findObjectOfType<Recorder>(true), nullptr);
}

TEST_F(Lifecycle, ACachedLookupFollowsTheObjectsComponents) {
    // A lookup kept across steps answers as getComponent would after every kind of change.
    GameObject& car = t.world().createObject("car");
    // The same lookup is used for the whole test on purpose, so an answer remembered from an
    // earlier step would show up as a wrong pointer. That includes a remembered null, as the first
    // query finds no component.
    ComponentLookup<Recorder> lookup;
    EXPECT_EQ(lookup.in(car), nullptr);
    Recorder& first = car.addComponent<Recorder>("first");
    EXPECT_EQ(lookup.in(car), &first);
    t.world().destroy(first);  // marked now, gone at the end of the frame
    EXPECT_EQ(lookup.in(car), nullptr);
    Recorder& second = car.addComponent<Recorder>("second");
    EXPECT_EQ(lookup.in(car), &second);
    // This frame really removes first. The lookup must still give second afterwards, even though
    // the object's set of components has changed again.
    t.frames(1);
    EXPECT_EQ(lookup.in(car), &second);

    // Another object, and one made after an object was destroyed, never answer for the old one.
    GameObject& other = t.world().createObject("other");
    EXPECT_EQ(lookup.in(other), nullptr);
    // Taken by value because other is gone once the next frame ends. A new object may be placed at
    // the same address, so the address alone cannot tell the two apart; the differing revision
    // can.
    const std::uint64_t before = other.componentsRevision();
    t.world().destroy(other);
    t.frames(1);
    GameObject& next = t.world().createObject("next");
    EXPECT_NE(next.componentsRevision(), before);
    EXPECT_EQ(lookup.in(next), nullptr);
}
