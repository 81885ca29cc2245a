// Scene loads: the old scene's objects go, objects kept by DontDestroyOnLoad stay, and a load
// asked for during a frame waits for that frame's end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/EngineTestWorld.hpp"
#include "engine/LifecycleProbe.hpp"
#include "engine/core/Ref.hpp"

namespace {

using engine::GameObject;
using engine::Ref;
using engine::World;
using engine_testing::EngineTestWorld;
using engine_testing::Journal;
using engine_testing::Probe;
using engine_testing::ProbeHooks;

// Keeps the first instance, which survives scene loads; later ones destroy their own object.
class Keeper : public engine::Component {
public:
    static inline Ref<Keeper> Instance;
    void Awake() override {
        if (Instance) {
            world().Destroy(gameObject());
            return;
        }
        Instance = this;
        world().DontDestroyOnLoad(gameObject());
    }
};

class SceneTest : public EngineTestWorld {
protected:
    SceneTest() { Keeper::Instance = nullptr; }
    ~SceneTest() override { Keeper::Instance = nullptr; }

    // A scene of one keeper, one plain object with a child, each with a probe.
    std::function<void(World&)> Scene(const std::string& prefix) {
        return [this, prefix](World& w) {
            GameObject& core = w.CreateObject(prefix + "Core");
            core.AddComponent<Keeper>();
            GameObject& shop = w.CreateObject(prefix + "Shop");
            shop.AddComponent<Probe>(journal, prefix + "Shop");
            w.CreateObject(prefix + "Shelf", &shop.transform())
                .AddComponent<Probe>(journal, prefix + "Shelf");
        };
    }
    GameObject* Named(const std::string& name) const {
        for (GameObject* root : world.RootObjects()) {
            if (root->name == name) return root;
            if (engine::Transform* t = root->transform().Find(name)) return &t->gameObject();
        }
        return nullptr;
    }

    Journal journal;
};

TEST_F(SceneTest, LoadReplacesTheSceneButKeepsSurvivors) {
    world.LoadScene(Scene("A."));
    ASSERT_TRUE(Keeper::Instance);
    Ref<Keeper> firstKeeper = Keeper::Instance;
    GameObject& keptChild = world.CreateObject("KeptChild", &firstKeeper->transform());
    Ref<GameObject> oldShop = Named("A.Shop");
    Ref<GameObject> oldShelf = Named("A.Shelf");
    world.Step();
    EXPECT_EQ(journal.Count("A.Shop:Start"), 1);

    world.LoadScene(Scene("B."));
    EXPECT_FALSE(oldShop);
    EXPECT_FALSE(oldShelf);
    EXPECT_EQ(journal.Count("A.Shop:OnDestroy"), 1);
    EXPECT_EQ(journal.Count("A.Shelf:OnDestroy"), 1);
    // The first keeper and its child stayed; the second scene's keeper removed itself.
    EXPECT_EQ(Keeper::Instance, firstKeeper);
    EXPECT_EQ(keptChild.transform().parent(), &firstKeeper->transform());
    EXPECT_NE(Named("B.Shop"), nullptr);
    EXPECT_EQ(journal.Count("B.Shop:Awake"), 1);
    world.Step();
    EXPECT_EQ(Named("B.Core"), nullptr);
    EXPECT_EQ(world.objectCount(), 4);  // A.Core, KeptChild, B.Shop, B.Shelf
    EXPECT_NE(Named("KeptChild"), nullptr);

    // Survival holds for every later load too.
    world.LoadScene(Scene("C."));
    world.Step();
    EXPECT_EQ(Keeper::Instance, firstKeeper);
    EXPECT_EQ(Named("B.Shop"), nullptr);
    EXPECT_NE(Named("C.Shelf"), nullptr);
}

TEST_F(SceneTest, TheBuilderRunsAsOneBatch) {
    int seenInAwake = -1;
    world.LoadScene([&](World& w) {
        Probe& p = w.CreateObject("Reader").AddComponent<Probe>(journal, "Reader");
        p.hooks.awake = [&seenInAwake](Probe& self) { seenInAwake = self.updates; };
        p.updates = 9;  // a field set by the builder after the component was added
    });
    EXPECT_EQ(seenInAwake, 9);
}

TEST_F(SceneTest, LoadAskedDuringAFrameHappensAtItsEnd) {
    world.LoadScene(Scene("A."));
    Ref<GameObject> oldShop = Named("A.Shop");
    bool oldAliveInLateUpdate = false;
    Probe& trigger = oldShop->AddComponent<Probe>(journal, "Trigger");
    world.Step();
    trigger.hooks.update = [this](Probe& p) { p.world().LoadScene(Scene("B.")); };
    trigger.hooks.lateUpdate = [&](Probe&) { oldAliveInLateUpdate = oldShop && Named("B.Shop") == nullptr; };

    world.Step();  // frame 2
    EXPECT_TRUE(oldAliveInLateUpdate);
    EXPECT_FALSE(oldShop);
    ASSERT_NE(Named("B.Shop"), nullptr);
    EXPECT_EQ(journal.Count("B.Shop:Awake"), 1);
    EXPECT_EQ(journal.Count("B.Shop:Start"), 0);
    world.Step();
    GameObject* newShop = Named("B.Shop");
    ASSERT_NE(newShop, nullptr);
    Probe* probe = newShop->GetComponent<Probe>();
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->startFrame, 3u);
}

TEST_F(SceneTest, ObjectsMadeOutsideAnySceneAreReplacedToo) {
    world.CreateObject("Loose");
    GameObject& kept = world.CreateObject("Kept");
    world.DontDestroyOnLoad(kept);
    world.LoadScene([](World& w) { w.CreateObject("New"); });
    EXPECT_EQ(Named("Loose"), nullptr);
    EXPECT_NE(Named("Kept"), nullptr);
    EXPECT_NE(Named("New"), nullptr);
}

}  // namespace
