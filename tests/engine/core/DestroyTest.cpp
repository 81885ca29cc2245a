// Deferred destruction: a destroyed object stays alive and readable until the end of the frame,
// then it and everything under it are deleted and every Ref to them reads as none.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/EngineTestWorld.hpp"
#include "engine/LifecycleProbe.hpp"
#include "engine/core/Ref.hpp"

namespace {

using engine::GameObject;
using engine::Ref;
using engine_testing::EngineTestWorld;
using engine_testing::Journal;
using engine_testing::Probe;
using engine_testing::ProbeHooks;
using Lines = std::vector<std::string>;

using DestroyTest = EngineTestWorld;

TEST_F(DestroyTest, DestroyedObjectLivesUntilTheEndOfTheFrame) {
    Journal journal;
    GameObject& target = world.CreateObject("Target");
    // Refs are taken while the target lives, because the plain reference dangles once the frame
    // that destroys it has ended.
    Ref<Probe> targetProbe = &target.AddComponent<Probe>(journal, "Target");
    Ref<GameObject> targetObject = &target;
    bool aliveInLateUpdate = false;
    // Update asks for the destruction and LateUpdate of the same frame looks at the target, so the
    // check falls between the request and the actual deletion.
    world.CreateObject("Killer").AddComponent<Probe>(
        journal, "Killer",
        ProbeHooks{.update =
                       [&](Probe& self) {
                           // The first Step is frame 1, so the target lives through one whole
                           // frame before this one.
                           if (self.world().time().frameCount == 2) self.world().Destroy(*targetObject);
                       },
                   .lateUpdate =
                       [&](Probe& self) {
                           // A Ref still reads as set while its target is only pending; it turns
                           // to none at the deletion.
                           if (self.world().time().frameCount == 2)
                               aliveInLateUpdate =
                                   targetObject && targetProbe && targetObject->destroyPending();
                       }});
    world.Step();
    world.Step();
    EXPECT_TRUE(aliveInLateUpdate);
    EXPECT_FALSE(targetObject);
    EXPECT_FALSE(targetProbe);
    EXPECT_EQ(targetProbe, nullptr);
    // Only the killer is left.
    EXPECT_EQ(world.objectCount(), 1);
    // Still updated in the frame it was destroyed in, then disabled and destroyed once.
    EXPECT_EQ(journal.Count("Target:Update"), 2);
    Lines events = journal.Events();
    EXPECT_EQ(std::vector<std::string>(events.end() - 2, events.end()),
              (Lines{"Target:OnDisable", "Target:OnDestroy"}));
    // One more frame shows that the request was used up and OnDestroy does not run again.
    world.Step();
    EXPECT_EQ(journal.Count("Target:OnDestroy"), 1);
}

TEST_F(DestroyTest, ChildrenGoWithTheirParent) {
    Journal journal;
    GameObject& parent = world.CreateObject("Parent");
    GameObject& child = world.CreateObject("Child", &parent.transform());
    GameObject& grandchild = world.CreateObject("Grandchild", &child.transform());
    grandchild.AddComponent<Probe>(journal, "Grandchild");
    GameObject& sibling = world.CreateObject("Sibling");
    // The tree is checked after its deletion through these Refs, since the plain references are no
    // longer valid then.
    Ref<GameObject> childRef = &child;
    Ref<GameObject> grandchildRef = &grandchild;

    world.Destroy(parent);
    // Destroy marks the whole subtree at once, so the descendants are pending before any frame has
    // run.
    EXPECT_TRUE(child.destroyPending());
    EXPECT_TRUE(grandchild.destroyPending());
    EXPECT_FALSE(sibling.destroyPending());
    world.Destroy(child);  // already going with its parent
    world.Step();
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(grandchildRef);
    EXPECT_EQ(world.objectCount(), 1);
    // Asking for the child separately must not make the grandchild go twice.
    EXPECT_EQ(journal.Count("Grandchild:OnDestroy"), 1);
}

TEST_F(DestroyTest, DestroyingTwiceDestroysOnce) {
    Journal journal;
    GameObject& go = world.CreateObject("Twice");
    go.AddComponent<Probe>(journal, "Twice");
    world.Destroy(go);
    // Both requests come before the frame end that carries them out, so the second finds the
    // object already pending.
    world.Destroy(go);
    world.Step();
    EXPECT_EQ(journal.Count("Twice:OnDestroy"), 1);
    EXPECT_EQ(world.objectCount(), 0);
}

// Keeps the first instance and destroys a later duplicate's object in Awake.
class KeepFirst : public engine::Component {
public:
    // Static, so it outlives each test's world. Tests that use it set it to none before they
    // start, or a leftover would make their first instance look like a duplicate.
    static inline Ref<KeepFirst> Instance;
    int starts = 0;
    int updates = 0;
    void Awake() override {
        if (Instance) {
            // The return leaves Instance on the first one. Destroy only marks the object here, so
            // the running Awake can finish.
            world().Destroy(gameObject());
            return;
        }
        Instance = this;
    }
    void Start() override { ++starts; }
    void Update() override { ++updates; }
};

TEST_F(DestroyTest, DuplicateDestroyedInAwakeNeverStartsNorUpdates) {
    KeepFirst::Instance = nullptr;
    KeepFirst* first = nullptr;
    KeepFirst* second = nullptr;
    // The batch runs both Awakes at its end in creation order, which is why the first manager
    // wins.
    world.Build([&] {
        first = &world.CreateObject("Manager").AddComponent<KeepFirst>();
        second = &world.CreateObject("Manager").AddComponent<KeepFirst>();
    });
    // Valid to take here because the duplicate is pending but not yet deleted; it is used after
    // the Step, when the plain pointer dangles.
    Ref<KeepFirst> secondRef = second;
    EXPECT_EQ(KeepFirst::Instance, first);
    EXPECT_TRUE(second->gameObject().destroyPending());
    // A duplicate made while a frame runs behaves the same.
    Journal spawnerJournal;
    Ref<KeepFirst> third;
    world.CreateObject("Spawner").AddComponent<Probe>(
        spawnerJournal, "Spawner", ProbeHooks{.update = [&third](Probe& p) {
            // Outside a batch, Awake runs inside AddComponent, so the duplicate is already pending
            // when the reference is stored in third.
            if (p.world().time().frameCount == 1)
                third = &p.world().CreateObject("Manager").AddComponent<KeepFirst>();
        }});
    world.Step();
    EXPECT_FALSE(secondRef);
    EXPECT_FALSE(third) << "the duplicate made in Update is gone at the frame's end";
    // The first instance got exactly one Start and one Update, so the duplicates did not disturb
    // it.
    EXPECT_EQ(first->starts, 1);
    EXPECT_EQ(first->updates, 1);
    world.Step();
    EXPECT_EQ(KeepFirst::Instance, first);
    EXPECT_EQ(first->updates, 2);
    EXPECT_EQ(world.objectCount(), 2);  // the first manager and the spawner
    KeepFirst::Instance = nullptr;
}

TEST_F(DestroyTest, AComponentDestroyedInItsAwakeNeverStarts) {
    Journal journal;
    world.Build([&] {
        GameObject& go = world.CreateObject("Extra");
        // Destroys the component alone, not its object, so Kept on the same object must go on to
        // start.
        go.AddComponent<Probe>(journal, "Extra", ProbeHooks{.awake = [](Probe& p) { p.world().Destroy(p); }});
        go.AddComponent<Probe>(journal, "Kept");
    });
    Frames(2);
    EXPECT_EQ(journal.Count("Extra:Start"), 0);
    EXPECT_EQ(journal.Count("Extra:Update"), 0);
    // A component that has been awakened gets its OnDestroy even though it never started.
    EXPECT_EQ(journal.Count("Extra:OnDestroy"), 1);
    EXPECT_EQ(journal.Count("Kept:Start"), 1);
}

TEST_F(DestroyTest, ADestroyedInstanceCountsAsNone) {
    KeepFirst::Instance = nullptr;
    GameObject& go = world.CreateObject("Manager");
    go.AddComponent<KeepFirst>();
    EXPECT_TRUE(KeepFirst::Instance);
    world.Destroy(go);
    world.Step();
    // Nobody cleared the static; the Ref reads as none because its target was deleted.
    EXPECT_FALSE(KeepFirst::Instance);
    // The next one created takes its place.
    KeepFirst& next = world.CreateObject("Manager").AddComponent<KeepFirst>();
    // Awake found no instance and so registered the new one instead of destroying it.
    EXPECT_EQ(KeepFirst::Instance, &next);
    KeepFirst::Instance = nullptr;
}

TEST_F(DestroyTest, DestroyingAComponentRemovesOnlyIt) {
    Journal journal;
    GameObject& go = world.CreateObject("Held");
    Probe& doomed = go.AddComponent<Probe>(journal, "Doomed");
    Probe& kept = go.AddComponent<Probe>(journal, "Kept");
    Ref<Probe> doomedRef = &doomed;
    world.Step();
    world.Destroy(doomed);
    // Until the frame ends the component is still there and still takes part.
    EXPECT_TRUE(doomedRef);
    world.Step();
    EXPECT_FALSE(doomedRef);
    // Doomed was added first, so before its removal it stood ahead of Kept in this lookup.
    EXPECT_EQ(go.GetComponent<Probe>(), &kept);
    EXPECT_EQ(go.GetComponents<Probe>().size(), 1u);
    EXPECT_EQ(journal.Count("Doomed:OnDestroy"), 1);
    // One Update before the request and one in the frame that ends with its deletion.
    EXPECT_EQ(journal.Count("Doomed:Update"), 2);
    world.Step();
    EXPECT_EQ(kept.updates, 3);
}

TEST_F(DestroyTest, ATransformCannotBeDestroyedAlone) {
    GameObject& go = world.CreateObject("Solid");
    // An object cannot exist without its transform, so the request is refused with a logged error
    // and the object stays whole.
    world.Destroy(go.transform());
    world.Step();
    EXPECT_EQ(world.objectCount(), 1);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Transform")) << LogText();
}

TEST_F(DestroyTest, DestructionAskedForInOnDestroyHappensInTheSameFrame) {
    Journal journal;
    GameObject& other = world.CreateObject("Other");
    other.AddComponent<Probe>(journal, "Other");
    Ref<GameObject> otherRef = &other;
    GameObject& first = world.CreateObject("First");
    first.AddComponent<Probe>(journal, "First", ProbeHooks{.onDestroy = [otherRef](Probe& p) {
                                  // Checked first, because the other object may already be gone
                                  // when this hook runs.
                                  if (otherRef) p.world().Destroy(*otherRef);
                              }});
    world.Destroy(first);
    world.Step();
    EXPECT_FALSE(otherRef);
    // A single Step empties the world, so requests made during the deletion at the frame's end are
    // carried out there and not left for the next frame.
    EXPECT_EQ(world.objectCount(), 0);
}

TEST_F(DestroyTest, ComponentOfAnObjectGoingInTheSameFrameMayBeDestroyedInOnDestroy) {
    // The first object's OnDestroy asks to destroy a component of the second, which is being
    // deleted in the same frame; the request must not outlive its target.
    Journal journal;
    GameObject& second = world.CreateObject("Second");
    Ref<Probe> secondProbe = &second.AddComponent<Probe>(journal, "Second");
    GameObject& first = world.CreateObject("First");
    first.AddComponent<Probe>(journal, "First", ProbeHooks{.onDestroy = [secondProbe](Probe& p) {
                                  // Whether the component still exists here depends on the order
                                  // of deletion, so the Ref decides whether there is anything to
                                  // ask for.
                                  if (secondProbe) p.world().Destroy(*secondProbe);
                              }});
    world.Destroy(first);
    world.Destroy(second);
    world.Step();
    EXPECT_EQ(world.objectCount(), 0);
    EXPECT_EQ(journal.Count("Second:OnDestroy"), 1);
    // A request left over from the last frame would reach the deleted component in this one.
    world.Step();
}

TEST_F(DestroyTest, ComponentDestroyedWithItsObjectIsDestroyedOnce) {
    Journal journal;
    GameObject& go = world.CreateObject("Both");
    Probe& probe = go.AddComponent<Probe>(journal, "Both");
    // The component is now due twice, by itself and as part of its object, yet may be destroyed
    // only once.
    world.Destroy(probe);
    world.Destroy(go);
    world.Step();
    EXPECT_EQ(journal.Count("Both:OnDestroy"), 1);
    EXPECT_EQ(world.objectCount(), 0);
}

TEST_F(DestroyTest, RefsConvertToBaseKindsAndCompareByTarget) {
    Journal journal;
    GameObject& go = world.CreateObject("Go");
    Probe& probe = go.AddComponent<Probe>(journal, "Go");
    Ref<Probe> a = &probe;
    // Copies the target, not a link to a: resetting a further down leaves this one set.
    Ref<engine::Component> base = a;
    Ref<Probe> none;
    EXPECT_EQ(base.get(), static_cast<engine::Component*>(&probe));
    EXPECT_TRUE(a == &probe);
    EXPECT_TRUE(none == nullptr);
    EXPECT_FALSE(none);
    a.reset();
    EXPECT_FALSE(a);
    EXPECT_TRUE(base);
    world.Destroy(go);
    world.Step();
    EXPECT_FALSE(base);
    // Two Refs of different types are equal when both read as none, even though one once had a
    // target.
    EXPECT_TRUE(base == none);  // both none
}

}  // namespace
