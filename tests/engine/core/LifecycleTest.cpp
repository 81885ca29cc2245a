// Lifecycle of components: when Awake, OnEnable, Start, Update, LateUpdate and OnDisable run,
// relative to creation, construction batches, activation and the frame.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/EngineTestWorld.hpp"
#include "engine/LifecycleProbe.hpp"
#include "engine/core/Prefab.hpp"
#include "engine/time/Routine.hpp"
#include "engine/tween/Tween.hpp"

namespace {

using engine::GameObject;
using engine::Prefab;
using engine::Quaternion;
using engine::Vector3;
using engine_testing::EngineTestWorld;
using engine_testing::Journal;
using engine_testing::Probe;
using engine_testing::ProbeHook;
using engine_testing::ProbeHooks;
using Lines = std::vector<std::string>;

// Reads, in Awake, a field that its creator sets, and its object's name.
class AwakeReader : public engine::Component {
public:
    int setting = 0;
    // Differs from the default setting of 0, so a test can tell an Awake that never ran from one
    // that ran too early.
    int settingInAwake = -1;
    std::string nameInAwake;
    std::string rootNameInAwake;
    void Awake() override {
        settingInAwake = setting;
        nameInAwake = gameObject().name;
        // Lets a child report whether the root already had its final name when the child woke.
        rootNameInAwake = transform().root().gameObject().name;
    }
};

using LifecycleTest = EngineTestWorld;

TEST_F(LifecycleTest, AwakeAndOnEnableRunInsideCreationAndStartWaitsForTheFrame) {
    Journal journal;
    GameObject& go = world.CreateObject("A");
    go.AddComponent<Probe>(journal, "A");
    // Outside a batch, adding the component runs both callbacks before AddComponent returns. Start
    // is left for the next frame.
    EXPECT_EQ(journal.lines, (Lines{"A:Awake", "A:OnEnable"}));

    world.Step();
    EXPECT_EQ(journal.lines, (Lines{"A:Awake", "A:OnEnable", "A:Start", "A:Update", "A:LateUpdate"}));
    world.Step();
    // Start and Awake are one-time calls; only the per-frame callbacks repeat.
    EXPECT_EQ(journal.Count("A:Start"), 1);
    EXPECT_EQ(journal.Count("A:Update"), 2);
    EXPECT_EQ(journal.Count("A:Awake"), 1);
}

TEST_F(LifecycleTest, BuildDefersAwakesToItsEndInCreationOrder) {
    Journal journal;
    AwakeReader* reader = nullptr;
    world.Build([&] {
        GameObject& a = world.CreateObject("A");
        a.AddComponent<Probe>(journal, "A");
        reader = &a.AddComponent<AwakeReader>();
        reader->setting = 7;  // set by the builder after the component was added
        GameObject& b = world.CreateObject("B", &a.transform());
        b.AddComponent<Probe>(journal, "B");
        EXPECT_TRUE(journal.lines.empty()) << "no Awake may run inside the batch";
    });
    // OnEnable follows each component's own Awake, so A is enabled before B awakes. The batch does
    // not run all Awakes first.
    EXPECT_EQ(journal.lines, (Lines{"A:Awake", "A:OnEnable", "B:Awake", "B:OnEnable"}));
    EXPECT_EQ(reader->settingInAwake, 7);
}

TEST_F(LifecycleTest, NestedBatchesWaitForTheOutermostEnd) {
    Journal journal;
    AwakeReader* inner = nullptr;
    world.Build([&] {
        world.Build([&] {
            GameObject& go = world.CreateObject("Inner");
            inner = &go.AddComponent<AwakeReader>();
            go.AddComponent<Probe>(journal, "Inner");
        });
        EXPECT_TRUE(journal.lines.empty());
        // Set after the inner batch has ended but before the outer one has. If the inner end ran
        // the Awakes, the reader would have seen 0.
        inner->setting = 3;
    });
    EXPECT_EQ(inner->settingInAwake, 3);
    EXPECT_EQ(journal.Count("Inner:Awake"), 1);
}

TEST_F(LifecycleTest, ObjectDeactivatedByItsBuilderAwakesOnlyWhenActivated) {
    Journal journal;
    GameObject* go = nullptr;
    world.Build([&] {
        go = &world.CreateObject("Panel");
        go->AddComponent<Probe>(journal, "Panel");
        // Switched off before the batch ends, so the object is passed over when the waiting Awakes
        // run.
        go->SetActive(false);
    });
    EXPECT_TRUE(journal.lines.empty());
    // No batch is open now, so both callbacks run inside this call.
    go->SetActive(true);
    EXPECT_EQ(journal.lines, (Lines{"Panel:Awake", "Panel:OnEnable"}));
}

TEST_F(LifecycleTest, InstantiateNamesTheCloneBeforeAnyAwakeOfTheCopy) {
    // The builder gets a root that already exists, fills it in, and returns the component that
    // Instantiate hands back. The child's component is added before the root's, so its Awake would
    // show a root named too late.
    Prefab<AwakeReader> prefab{"Cake", [](GameObject& root) -> AwakeReader& {
                                   GameObject& child = root.world().CreateObject("Layer", &root.transform());
                                   child.AddComponent<AwakeReader>();
                                   return root.AddComponent<AwakeReader>();
                               }};
    AwakeReader* copy = engine::Instantiate(prefab);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->gameObject().name, "Cake(Clone)");
    EXPECT_EQ(copy->nameInAwake, "Cake(Clone)");
    AwakeReader* child = copy->transform().GetChild(0)->gameObject().GetComponent<AwakeReader>();
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->nameInAwake, "Layer");
    EXPECT_EQ(child->rootNameInAwake, "Cake(Clone)");

    // Every call builds a new tree.
    AwakeReader* second = engine::Instantiate(prefab);
    EXPECT_NE(&second->gameObject(), &copy->gameObject());
    // Two copies of two objects each; the prefab itself adds nothing to the world.
    EXPECT_EQ(world.objectCount(), 4);
}

TEST_F(LifecycleTest, InstantiatePlacesTheCopyAtTheWorldPoseUnderTheParent) {
    GameObject& parent = world.CreateObject("Shelf");
    parent.transform().setPosition({10, 0, 0});
    parent.transform().setLocalScale({2, 2, 2});
    Prefab<AwakeReader> prefab{
        "Item", [](GameObject& root) -> AwakeReader& { return root.AddComponent<AwakeReader>(); }};
    Quaternion turn = Quaternion::Euler(0, 90, 0);
    // The pose is in world space, so under this parent the local position has to become ((1 - 10)
    // / 2, 2 / 2, 3 / 2) = (-4.5, 1, 1.5). Taken as a local position, the same numbers would land
    // at (12, 4, 6).
    AwakeReader* copy = engine::Instantiate(prefab, Vector3{1, 2, 3}, turn, &parent.transform());
    const engine::Transform& t = copy->transform();
    EXPECT_EQ(t.parent(), &parent.transform());
    EXPECT_NEAR(t.position().x, 1, 1e-5f);
    EXPECT_NEAR(t.position().y, 2, 1e-5f);
    EXPECT_NEAR(t.position().z, 3, 1e-5f);
    EXPECT_NEAR(Quaternion::Angle(t.rotation(), turn), 0, 1e-3f);
}

TEST_F(LifecycleTest, InstantiateInsideABuildWaitsForTheBuildAndSeesItsFields) {
    Prefab<AwakeReader> prefab{
        "Npc", [](GameObject& root) -> AwakeReader& { return root.AddComponent<AwakeReader>(); }};
    AwakeReader* copy = nullptr;
    world.Build([&] {
        copy = engine::Instantiate(prefab);
        // Outside a batch this would be too late, because Instantiate would have run the copy's
        // Awake before returning.
        copy->setting = 5;
    });
    EXPECT_EQ(copy->settingInAwake, 5);
    EXPECT_EQ(copy->nameInAwake, "Npc(Clone)");
}

// Where a component is created, and in which frame its Start and first Update must come.
struct StartCase {
    const char* name;
    // Arranges for `create` to run once, in frame 2 or just before it; `host` journals a helper.
    std::function<void(engine::World&, Journal& host, const std::function<void()>& create)> arrange;
    // The first Update is expected in the same frame, so one number serves both checks.
    uint64_t startFrame;
};

class StartTiming : public EngineTestWorld, public ::testing::WithParamInterface<StartCase> {};

TEST_P(StartTiming, StartRunsOnceBeforeTheFirstUpdate) {
    Journal journal;
    Journal host;
    Probe* created = nullptr;
    // Finds the world and writes the result through references, so it may run only while the test
    // body is active.
    auto create = [&] { created = &world.CreateObject("New").AddComponent<Probe>(journal, "New"); };
    // Uses up frame 1, so whatever a case arranges falls between frames 1 and 2 or inside frame 2.
    world.Step();  // frame 1
    GetParam().arrange(world, host, create);
    // Runs frames 2 to 5, enough for a Start in frame 3 and for a wrong second Start to show.
    Frames(4);
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->startFrame, GetParam().startFrame);
    EXPECT_EQ(created->firstUpdateFrame, GetParam().startFrame);
    EXPECT_EQ(journal.Count("New:Start"), 1);
    EXPECT_LT(journal.IndexOf("New:Start"), journal.IndexOf("New:Update"));
}

// A hook that runs `create` in frame 2 only.
ProbeHook InFrameTwo(std::function<void()> create) {
    // The hook owns its copy of the function. It runs long after the call that arranged it has
    // returned, when a reference to the argument would dangle.
    return [create = std::move(create)](Probe& p) {
        if (p.world().time().frameCount == 2) create();
    };
}

// The helper writes to its own journal, so its callbacks never mix with those of the component
// under test.
void Host(engine::World& w, Journal& host, ProbeHooks hooks) {
    w.CreateObject("Host").AddComponent<Probe>(host, "Host", std::move(hooks));
}

INSTANTIATE_TEST_SUITE_P(
    Lifecycle, StartTiming,
    ::testing::Values(
        StartCase{"BetweenFrames",
                  [](engine::World&, Journal&, const std::function<void()>& create) { create(); }, 2},
        StartCase{"BeforeTheStartPhase",
                  [](engine::World& w, Journal&, const std::function<void()>& create) {
                      // Input comes before the Start phase, so a component made here still starts
                      // and updates in the same frame. The function is captured by value because
                      // the poller outlives this call.
                      w.AddPoller(engine::FramePhase::Input, [&w, create] {
                          if (w.time().frameCount == 2) create();
                      });
                  },
                  2},
        StartCase{"InUpdate",
                  [](engine::World& w, Journal& host, const std::function<void()>& create) {
                      // The Start phase of frame 2 is over by the time of Update. The newcomer
                      // waits for frame 3 and gets no Update before its Start.
                      Host(w, host, ProbeHooks{.update = InFrameTwo(create)});
                  },
                  3},
        StartCase{"InLateUpdate",
                  [](engine::World& w, Journal& host, const std::function<void()>& create) {
                      // The same holds for LateUpdate, which comes later still.
                      Host(w, host, ProbeHooks{.lateUpdate = InFrameTwo(create)});
                  },
                  3},
        StartCase{"InAnotherStart",
                  [](engine::World& w, Journal& host, const std::function<void()>& create) {
                      // The host is created after frame 1, so its own Start falls in frame 2. A
                      // component made during the Start phase does not join it but waits for the
                      // next one.
                      Host(w, host, ProbeHooks{.start = InFrameTwo(create)});
                  },
                  3}),
    [](const ::testing::TestParamInfo<StartCase>& param) { return std::string(param.param.name); });

TEST_F(LifecycleTest, StartWaitsUntilTheComponentIsEnabledAndItsObjectActive) {
    Journal journal;
    GameObject& go = world.CreateObject("Late");
    Probe& probe = go.AddComponent<Probe>(journal, "Late");
    // Added outside a batch, this component has already been awake and enabled; switching it off
    // before the first frame holds back its Start.
    probe.setEnabled(false);
    GameObject& hidden = world.CreateObject("Hidden");
    hidden.SetActive(false);
    // The object is already inactive, so here even Awake waits.
    Probe& hiddenProbe = hidden.AddComponent<Probe>(journal, "Hidden");
    Frames(3);
    EXPECT_EQ(journal.Count("Late:Start"), 0);
    EXPECT_EQ(probe.updates, 0);
    EXPECT_EQ(journal.Count("Hidden:Awake"), 0);

    // Two ways of being held back end together: one component is enabled, the other's object is
    // activated, and both must start in the very next frame.
    probe.setEnabled(true);
    hidden.SetActive(true);
    EXPECT_EQ(journal.Count("Hidden:Awake"), 1);
    world.Step();  // frame 4
    EXPECT_EQ(probe.startFrame, 4u);
    EXPECT_EQ(hiddenProbe.startFrame, 4u);
    EXPECT_EQ(probe.firstUpdateFrame, 4u);
}

TEST_F(LifecycleTest, DisabledComponentStillAwakesButGetsNoOnEnableUntilEnabled) {
    Journal journal;
    Probe* probe = nullptr;
    world.Build([&] {
        probe = &world.CreateObject("Off").AddComponent<Probe>(journal, "Off");
        // Switched off before its Awake runs. Awake depends on the object being active, OnEnable
        // on the component being enabled as well.
        probe->setEnabled(false);
    });
    EXPECT_EQ(journal.lines, (Lines{"Off:Awake"}));
    probe->setEnabled(true);
    EXPECT_EQ(journal.lines, (Lines{"Off:Awake", "Off:OnEnable"}));
    probe->setEnabled(false);
    // Setting the same value again changes nothing and must not add a second OnDisable.
    probe->setEnabled(false);
    EXPECT_EQ(journal.lines, (Lines{"Off:Awake", "Off:OnEnable", "Off:OnDisable"}));
    world.Step();
    EXPECT_EQ(probe->updates, 0);
}

TEST_F(LifecycleTest, SetActiveRunsOnDisableAndOnEnableDownTheTree) {
    Journal journal;
    GameObject& parent = world.CreateObject("P");
    parent.AddComponent<Probe>(journal, "P");
    GameObject& child = world.CreateObject("C", &parent.transform());
    child.AddComponent<Probe>(journal, "C");
    // Drops the lines from creation, so the lists below hold only the effects of SetActive.
    journal.Clear();

    parent.SetActive(false);
    EXPECT_EQ(journal.lines, (Lines{"P:OnDisable", "C:OnDisable"}));
    // The child is off only through its parent; its own switch was not touched, which is what
    // brings it back later.
    EXPECT_FALSE(child.activeInHierarchy());
    EXPECT_TRUE(child.activeSelf());
    parent.SetActive(false);  // no change, no calls
    EXPECT_EQ(journal.lines.size(), 2u);

    journal.Clear();
    parent.SetActive(true);
    EXPECT_EQ(journal.lines, (Lines{"P:OnEnable", "C:OnEnable"}));

    // A child switched off on its own stays off when its parent comes back.
    journal.Clear();
    // The child gets its only OnDisable here. Switching the parent off and on then passes it by,
    // since its effective state does not change.
    child.SetActive(false);
    parent.SetActive(false);
    parent.SetActive(true);
    EXPECT_EQ(journal.lines, (Lines{"C:OnDisable", "P:OnDisable", "P:OnEnable"}));
    EXPECT_FALSE(child.activeInHierarchy());
}

TEST_F(LifecycleTest, ObjectCreatedUnderAnInactiveParentAwakesInTheActivatingCall) {
    Journal journal;
    GameObject& parent = world.CreateObject("Pool");
    parent.SetActive(false);
    GameObject& child = world.CreateObject("Customer", &parent.transform());
    Probe& probe = child.AddComponent<Probe>(journal, "Customer");
    // A frame goes by with the child waiting, to show that stepping the world does not wake it.
    world.Step();
    EXPECT_TRUE(journal.lines.empty());
    EXPECT_FALSE(child.activeInHierarchy());

    parent.SetActive(true);
    EXPECT_EQ(journal.lines, (Lines{"Customer:Awake", "Customer:OnEnable"}));
    world.Step();
    // It awoke between frames 1 and 2, so it starts in frame 2 like a component that was just
    // created.
    EXPECT_EQ(probe.startFrame, 2u);
}

TEST_F(LifecycleTest, InactiveObjectsAndDisabledComponentsGetNoUpdates) {
    Journal journal;
    GameObject& a = world.CreateObject("A");
    Probe& pa = a.AddComponent<Probe>(journal, "A");
    GameObject& b = world.CreateObject("B");
    Probe& pb = b.AddComponent<Probe>(journal, "B");
    // Both components run twice, then sit out three frames through different switches.
    Frames(2);
    a.SetActive(false);
    pb.setEnabled(false);
    Frames(3);
    EXPECT_EQ(pa.updates, 2);
    EXPECT_EQ(pb.updates, 2);
    a.SetActive(true);
    pb.setEnabled(true);
    world.Step();
    // Three and not six: the missed frames are not made up for.
    EXPECT_EQ(pa.updates, 3);
    EXPECT_EQ(pb.updates, 3);
    // Start belongs to the component's first active frame and is not repeated on coming back.
    EXPECT_EQ(journal.Count("A:Start"), 1);
}

TEST_F(LifecycleTest, SwitchingALaterComponentDuringAPassCountsInThatPassAndSurvivesTheListClosingItsHoles) {
    // The first probe switches the others while the pass walks them: a later one switched off
    // misses this very Update, a later one switched back on (started before) gets it. Then
    // most of the list is destroyed, so that the world closes the holes in it, and who is on
    // must stay as it was.
    Journal journal;
    std::vector<Probe*> probes;
    // Empty for the first frames. The boss looks at it in every Update, so filling it in later
    // picks the frame in which the switching happens.
    std::function<void()> switchThem;
    GameObject& boss = world.CreateObject("Boss");
    boss.AddComponent<Probe>(journal, "Boss", ProbeHooks{.update = [&](Probe&) {
                                                  if (switchThem) switchThem();
                                              }});
    std::vector<GameObject*> objects;
    for (int i = 0; i < 8; ++i) {
        objects.push_back(&world.CreateObject("P" + std::to_string(i)));
        probes.push_back(&objects.back()->AddComponent<Probe>(journal, "P" + std::to_string(i)));
    }
    world.Step();
    // Both have started by now, so when switched back on they need no new Start phase and can join
    // the running pass.
    probes[5]->setEnabled(false);
    objects[6]->SetActive(false);
    world.Step();
    journal.Clear();
    switchThem = [&] {
        probes[2]->setEnabled(false);
        probes[5]->setEnabled(true);
        objects[6]->SetActive(true);
        objects[7]->SetActive(false);
        // Makes the switch happen once. It comes last because it destroys the very function that
        // is running.
        switchThem = nullptr;
    };
    world.Step();
    auto updated = [&] {
        Lines out;
        // The colon matters: a line ending in ":LateUpdate" does not end in ":Update", so it is
        // left out.
        for (const std::string& line : journal.lines)
            if (line.ends_with(":Update")) out.push_back(line.substr(0, line.find(':')));
        return out;
    };
    // The boss runs first, so each switch falls ahead of its own place in the pass: P2 and P7 drop
    // out, P5 and P6 come back in.
    EXPECT_EQ(updated(), (Lines{"Boss", "P0", "P1", "P3", "P4", "P5", "P6"}));

    for (int i : {0, 1, 3, 4}) world.Destroy(*objects[static_cast<size_t>(i)]);
    // The destroyed ones still update in this frame and go at its end, so only the frame after it
    // is judged.
    world.Step();
    journal.Clear();
    world.Step();
    EXPECT_EQ(updated(), (Lines{"Boss", "P5", "P6"}));
    // Flips the survivors once more. Had closing the holes mixed up which entry belongs to which
    // component, the wrong ones would now run.
    probes[2]->setEnabled(true);
    objects[7]->SetActive(true);
    probes[5]->setEnabled(false);
    journal.Clear();
    world.Step();
    EXPECT_EQ(updated(), (Lines{"Boss", "P2", "P6", "P7"}));
}

TEST_F(LifecycleTest, UpdatesRunInCreationOrderAndLateUpdatesAfterAll) {
    Journal journal;
    GameObject& first = world.CreateObject("First");
    GameObject& second = world.CreateObject("Second");
    second.AddComponent<Probe>(journal, "S1");
    first.AddComponent<Probe>(journal, "F1");  // created after S1, on an older object
    second.AddComponent<Probe>(journal, "S2");
    // The first frame also runs the Starts, so it is cleared away before the order is judged.
    world.Step();
    journal.Clear();
    world.Step();
    // The order follows the creation of the components, not of their objects: F1 runs second
    // although its object is the oldest.
    EXPECT_EQ(journal.lines, (Lines{"S1:Update", "F1:Update", "S2:Update", "S1:LateUpdate", "F1:LateUpdate",
                                    "S2:LateUpdate"}));
}

// Only Start of its own, or only one of the two per-frame callbacks.
class StartsOnly : public engine::Component {
public:
    explicit StartsOnly(Journal& journal) : journal_(journal) {}
    void Start() override { journal_.lines.push_back(gameObject().name + ":Start"); }

private:
    // Held by reference, so the journal must live as long as the component writes to it.
    Journal& journal_;
};
class UpdatesOnly : public engine::Component {
public:
    explicit UpdatesOnly(Journal& journal) : journal_(journal) {}
    void Update() override { journal_.lines.push_back(gameObject().name + ":Update"); }

private:
    Journal& journal_;
};
class LateOnly : public engine::Component {
public:
    explicit LateOnly(Journal& journal) : journal_(journal) {}
    void LateUpdate() override { journal_.lines.push_back(gameObject().name + ":LateUpdate"); }

private:
    Journal& journal_;
};

TEST_F(LifecycleTest, ComponentsWithoutACallbackOfTheirOwnLeaveThatPassAndTheRestKeepTheirOrder) {
    // The world stops walking a component in a pass its class has no callback for; what is
    // left must still run every frame, in creation order, through destruction and activation.
    Journal journal;
    GameObject& a = world.CreateObject("A");
    a.AddComponent<StartsOnly>(journal);
    GameObject& b = world.CreateObject("B");
    b.AddComponent<UpdatesOnly>(journal);
    GameObject& c = world.CreateObject("C");
    c.AddComponent<LateOnly>(journal);
    GameObject& d = world.CreateObject("D");
    d.AddComponent<Probe>(journal, "D");
    GameObject& e = world.CreateObject("E");
    e.AddComponent<UpdatesOnly>(journal);
    // Without a frame in which it was active, E must still be known to the Update pass when it
    // wakes.
    e.SetActive(false);  // not met by any pass until it is active
    world.Step();
    EXPECT_EQ(journal.lines, (Lines{"D:Awake", "D:OnEnable", "A:Start", "D:Start", "B:Update", "D:Update",
                                    "C:LateUpdate", "D:LateUpdate"}));
    // Several frames, because a component dropped from a pass by mistake would be missing only
    // from a later frame on.
    for (int frame = 0; frame < 3; ++frame) {
        journal.Clear();
        world.Step();
        EXPECT_EQ(journal.lines, (Lines{"B:Update", "D:Update", "C:LateUpdate", "D:LateUpdate"})) << frame;
    }
    world.Destroy(b);
    e.SetActive(true);
    // This frame deletes B at its end and gives E its first Update, so the next frame shows the
    // settled order.
    world.Step();
    GameObject& f = world.CreateObject("F");
    f.AddComponent<LateOnly>(journal);
    journal.Clear();
    world.Step();
    // E woke last but keeps the place it got at creation, ahead of anything made after it.
    EXPECT_EQ(journal.lines, (Lines{"D:Update", "E:Update", "C:LateUpdate", "D:LateUpdate", "F:LateUpdate"}))
        << "B gone, E woken, F new: every pass still in creation order";
}

TEST_F(LifecycleTest, OneFrameRunsItsPhasesInTheWrittenOrder) {
    Journal journal;
    // Keeps only the pointer, which is enough because each text is a string literal.
    auto note = [&journal](const char* what) { return [&journal, what] { journal.lines.push_back(what); }; };
    // Added in a mixed-up order on purpose of the check: the order expected below can come only
    // from the phases.
    world.AddPoller(engine::FramePhase::Draw, note("draw"));
    world.AddPoller(engine::FramePhase::Animation, note("animation"));
    world.AddPoller(engine::FramePhase::Services, note("services"));
    world.AddPoller(engine::FramePhase::Physics, note("physics"));
    world.AddPoller(engine::FramePhase::Ui, note("ui"));
    world.AddPoller(engine::FramePhase::Input, note("input"));
    world.AddPoller(engine::FramePhase::Events, note("events"));

    GameObject& go = world.CreateObject("Go");
    Probe& probe = go.AddComponent<Probe>(journal, "Go");
    // The journal is passed as a parameter and not captured. The lambda is a temporary that is
    // gone after this statement, while the coroutine keeps its parameters and resumes in later
    // frames.
    probe.StartRoutine([](Journal& j) -> engine::Routine {
        while (true) {
            // Waits before its first line, so the routine writes nothing until a frame resumes it.
            co_await engine::NextFrame{};
            j.lines.push_back("routine");
        }
    }(journal));
    // Ten seconds long, so it is still running in the frame under test and writes one line there.
    engine::Tween::Value(0.0f, 1.0f, 10.0f, [&journal](float) { journal.lines.push_back("tween"); });
    Probe& doomed = world.CreateObject("Doomed").AddComponent<Probe>(journal, "Doomed");
    // Set after creation but before the first Update, which is soon enough. It puts the deletion
    // into the same frame as all the other phases.
    doomed.hooks.update = [](Probe& p) { p.world().Destroy(p.gameObject()); };
    journal.Clear();

    world.Step();
    // The routine resumes after every Update, the tween moves before LateUpdate, and the deletion
    // comes after LateUpdate but before drawing, so a destroyed object is not there to be drawn.
    EXPECT_EQ(journal.lines,
              (Lines{"events", "input", "ui", "Go:Start", "Doomed:Start", "physics", "Go:Update",
                     "Doomed:Update", "routine", "services", "animation", "tween", "Go:LateUpdate",
                     "Doomed:LateUpdate", "Doomed:OnDisable", "Doomed:OnDestroy", "draw"}));
}

TEST_F(LifecycleTest, FailingCallbacksAreLoggedAndTheFrameGoesOn) {
    Journal journal;
    Probe& bad = world.CreateObject("Bad").AddComponent<Probe>(
        journal, "Bad", ProbeHooks{.update = [](Probe&) { throw std::runtime_error("broken"); }});
    // Throws an int, which a handler for std::exception would let through. There is no message to
    // log, so the check below looks only for the object's name.
    Probe& odd = world.CreateObject("Odd").AddComponent<Probe>(
        journal, "Odd", ProbeHooks{.lateUpdate = [](Probe&) { throw 42; }});
    Probe& good = world.CreateObject("Good").AddComponent<Probe>(journal, "Good");
    // This Awake runs inside AddComponent, so the exception must be caught there or it would end
    // the test.
    world.CreateObject("BadAwake").AddComponent<Probe>(journal, "BadAwake", ProbeHooks{.awake = [](Probe&) {
                                                           throw std::runtime_error("no awake");
                                                       }});
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "\"BadAwake\" threw: no awake")) << LogText();

    Frames(2);
    // A failing callback is called again in the next frame; throwing does not switch the component
    // off.
    EXPECT_EQ(bad.updates, 2);
    EXPECT_EQ(odd.updates, 2);
    // Good was created after the two failing ones, so its full count shows that the pass went on
    // past them.
    EXPECT_EQ(good.updates, 2);
    EXPECT_EQ(journal.Count("Good:LateUpdate"), 2);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "\"Bad\" threw: broken")) << LogText();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "\"Odd\"")) << LogText();
}

class PauseListener : public engine::Component {
public:
    std::vector<bool> pauses;
    int quits = 0;
    void OnApplicationPause(bool paused) override { pauses.push_back(paused); }
    void OnApplicationQuit() override { ++quits; }
};

TEST_F(LifecycleTest, PauseAndQuitReachTheComponentsOfActiveObjects) {
    PauseListener& active = world.CreateObject("On").AddComponent<PauseListener>();
    GameObject& off = world.CreateObject("Off");
    off.SetActive(false);
    // Added to an object that is already inactive, so it has never awoken and must stay untouched.
    PauseListener& inactive = off.AddComponent<PauseListener>();
    // No Step is run: the notices reach the components inside these calls, in the order they are
    // sent.
    world.NotifyPause(true);
    world.NotifyPause(false);
    world.NotifyQuit();
    EXPECT_EQ(active.pauses, (std::vector<bool>{true, false}));
    EXPECT_EQ(active.quits, 1);
    EXPECT_TRUE(inactive.pauses.empty());
    EXPECT_EQ(inactive.quits, 0);
}

}  // namespace
