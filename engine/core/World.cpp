#include "engine/core/World.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <thread>

#include "engine/core/Log.hpp"
#include "engine/platform/PreferenceStore.hpp"
#include "engine/platform/RandomSource.hpp"
#include "engine/time/RoutineScheduler.hpp"

namespace engine {
namespace {

// Frames a second while nothing of the game can be seen: enough for the game's routines,
// sound and network polls to go on, a small part of one core.
constexpr int kIdleFrameRate = 15;

// Every living world in the order made; the current one is the last. Worlds may go in any
// order (a restart makes the new world before the old one goes), so a single "previous" link
// would leave a dangling current world behind.
std::vector<World*>& LiveWorlds() {
    static auto* live = new std::vector<World*>();  // never destroyed: worlds may outlive statics
    return *live;
}

template <class Fn>
void Guarded(const GameObject& object, const char* what, Fn&& fn) {
    // No exception crosses a frame boundary: one failing callback is logged and the frame goes on.
    try {
        fn();
    } catch (const std::exception& e) {
        Log::Error(std::string(what) + " of \"" + object.name + "\" threw: " + e.what());
    } catch (...) {
        Log::Error(std::string(what) + " of \"" + object.name + "\" threw an unknown exception");
    }
}

}  // namespace

World::World(WorldConfig config) : config_(std::move(config)) {
    LiveWorlds().push_back(this);
    if (config_.realClock) {
        clock_ = std::make_unique<RealClock>();
    } else {
        auto stepped = std::make_unique<SteppedClock>();
        stepped_ = stepped.get();
        clock_ = std::move(stepped);
    }
    lastClock_ = clock_->Now();
    app_.dataDirectory = config_.dataDirectory;
    tweens_ = std::make_unique<TweenRunner>();
    routines_ = std::make_unique<RoutineScheduler>();
    prefs_ = std::make_unique<PreferenceStore>(config_.dataDirectory / config_.preferencesFile);
    prefs_->Load();
    random_ = std::make_unique<RandomSource>(config_.seed);
}

World::~World() {
    // Teardown: routines and tweens first (they hold handles into the scene), then the
    // objects, without callbacks; the scene is simply gone.
    routines_.reset();
    tweens_->Clear();
    for (auto& list : frameLists_) list.clear();
    for (auto& live : frameLive_) live.clear();
    frameHoles_[0] = frameHoles_[1] = 0;
    startQueue_.clear();
    objects_.clear();
    services_.clear();
    std::erase(LiveWorlds(), this);
}

World& World::Current() {
    World* current = CurrentOrNull();
    if (!current) {
        std::fprintf(stderr, "engine: no World exists\n");
        std::abort();
    }
    return *current;
}

World* World::CurrentOrNull() { return LiveWorlds().empty() ? nullptr : LiveWorlds().back(); }

GameObject& World::CreateObject(std::string name, Transform* parent) {
    auto owned = std::unique_ptr<GameObject>(new GameObject(*this, std::move(name)));
    GameObject& go = *owned;
    go.worldIndex_ = objects_.size();
    objects_.push_back(std::move(owned));
    go.transform_->awoken_ = true;
    go.transform_->started_ = true;
    if (parent) {
        go.transform_->parent_ = parent;
        parent->children_.push_back(go.transform_);
    }
    go.activeInHierarchy_ = parent ? parent->gameObject().activeInHierarchy() : true;
    return go;
}

void World::Register(Component& component) {
    // Components without per-frame work (renderers, colliders, UI data...) are never walked.
    if (!component.frameCallbacks_) return;
    for (int pass = 0; pass < 2; ++pass) {
        component.frameSlot_[pass] = frameLists_[pass].size();
        frameLists_[pass].push_back(&component);
        frameLive_[pass].push_back(0);
    }
    component.inStartQueue_ = true;
    startQueue_.push_back(&component);
}

void World::Activated(Component& component) {
    if (batchDepth_ > 0) {
        deferredActivation_.push_back(&component);
        return;
    }
    RunActivation(component);
}

void World::RunActivation(Component& c) {
    GameObject& go = *c.gameObject_;
    if (!c.awoken_) {
        c.awoken_ = true;
        Guarded(go, "Awake", [&] { c.Awake(); });
    }
    if (c.frameCallbacks_ && !c.started_ && !c.inStartQueue_ && c.enabled_ && go.activeInHierarchy_) {
        c.inStartQueue_ = true;
        startQueue_.push_back(&c);
    }
    if (c.enabled_ && !c.enabledCalled_ && go.activeInHierarchy_) {
        c.enabledCalled_ = true;
        UpdateLive(c);
        Guarded(go, "OnEnable", [&] { c.OnEnable(); });
    }
}

void World::UpdateLive(const Component& c) {
    const unsigned char live = c.started_ && c.enabledCalled_;
    for (int pass = 0; pass < 2; ++pass)
        if (c.frameSlot_[pass] != Component::kNoSlot) frameLive_[pass][c.frameSlot_[pass]] = live;
}

void World::RunDeactivation(Component& c) {
    if (!c.enabledCalled_) return;
    c.enabledCalled_ = false;
    UpdateLive(c);
    Guarded(*c.gameObject_, "OnDisable", [&] { c.OnDisable(); });
}

void World::SetActiveRecursive(GameObject& go, bool parentActive) {
    bool active = go.activeSelf_ && parentActive;
    if (active == go.activeInHierarchy_) return;
    go.activeInHierarchy_ = active;
    // Callbacks may add components or children; walk copies.
    std::vector<Component*> comps;
    comps.reserve(go.components_.size());
    for (auto& c : go.components_) comps.push_back(c.get());
    if (active) {
        for (Component* c : comps) Activated(*c);
    } else {
        routines_->StopAllOf(go);
        for (Component* c : comps) RunDeactivation(*c);
    }
    std::vector<Transform*> children = go.transform_->children_;
    for (Transform* child : children) SetActiveRecursive(child->gameObject(), go.activeInHierarchy_);
}

void World::ParentChanged(GameObject& go) {
    const Transform* parent = go.transform_->parent_;
    SetActiveRecursive(go, parent ? parent->gameObject().activeInHierarchy_ : true);
}

void World::EnabledChanged(Component& c) {
    if (!c.gameObject_->activeInHierarchy_) return;
    if (c.enabled_)
        Activated(c);
    else
        RunDeactivation(c);
}

void World::Build(const std::function<void()>& build) {
    ++batchDepth_;
    try {
        build();
    } catch (...) {
        --batchDepth_;
        throw;
    }
    if (--batchDepth_ > 0) return;
    while (!deferredActivation_.empty()) {
        std::vector<Component*> batch;
        batch.swap(deferredActivation_);
        for (Component* c : batch)
            if (c->gameObject_->activeInHierarchy_) RunActivation(*c);
    }
}

void World::Destroy(GameObject& object) { MarkDestroy(object); }

void World::Destroy(Component& component) {
    if (&component == component.gameObject_->transform_) {
        Log::Error("A Transform cannot be destroyed on its own; destroy its object");
        return;
    }
    // An object already going takes its components with it; a separate request could outlive
    // the component when it comes from an OnDestroy during the deletion.
    if (component.destroyQueued_ || component.gameObject_->destroyPending_) return;
    component.destroyQueued_ = true;
    componentDestroyQueue_.push_back(&component);
}

void World::MarkDestroy(GameObject& object) {
    if (object.destroyPending_) return;
    std::vector<GameObject*> stack{&object};
    while (!stack.empty()) {
        GameObject* go = stack.back();
        stack.pop_back();
        go->destroyPending_ = true;
        for (Transform* child : go->transform_->children_) stack.push_back(&child->gameObject());
    }
    destroyQueue_.push_back(&object);
}

void World::DontDestroyOnLoad(GameObject& object) {
    object.transform_->root().gameObject().surviveSceneLoad_ = true;
}

void World::DeleteObject(GameObject& go) {
    ++deletedObjects_;
    std::vector<Transform*> children = go.transform_->children_;
    for (Transform* child : children) DeleteObject(child->gameObject());
    tweens_->KillOwnedBy(go);
    for (auto& c : go.components_) RunDeactivation(*c);
    for (auto& c : go.components_)
        if (c->awoken_ && c.get() != go.transform_) Guarded(go, "OnDestroy", [&] { c->OnDestroy(); });
    // After the last callbacks: a routine they started must not outlive the object.
    routines_->StopAllOf(go);
    if (Transform* parent = go.transform_->parent_) {
        std::erase(parent->children_, go.transform_);
        go.transform_->parent_ = nullptr;
    }
    go.transform_->children_.clear();
    for (auto& c : go.components_) {
        if (c.get() == go.transform_ || !c->frameCallbacks_) continue;
        DropFromFrameLists(*c);
        if (c->inStartQueue_)
            std::replace(startQueue_.begin(), startQueue_.end(), c.get(), static_cast<Component*>(nullptr));
    }
    size_t index = go.worldIndex_;
    std::unique_ptr<GameObject> owned = std::move(objects_[index]);
    if (index + 1 != objects_.size()) {
        objects_[index] = std::move(objects_.back());
        objects_[index]->worldIndex_ = index;
    }
    objects_.pop_back();
    owned.reset();
}

void World::FlushDestroyed() {
    while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
        // Everything queued is still alive here; decide the whole round before deleting.
        std::vector<Component*> comps;
        comps.swap(componentDestroyQueue_);
        std::erase_if(comps, [](Component* c) { return c->gameObject_->destroyPending_; });
        std::vector<GameObject*> roots;
        roots.swap(destroyQueue_);
        std::erase_if(roots, [](GameObject* go) {
            const Transform* parent = go->transform_->parent_;
            return parent && parent->gameObject().destroyPending_;
        });
        for (Component* c : comps) {
            GameObject& go = *c->gameObject_;
            RunDeactivation(*c);
            if (c->awoken_) Guarded(go, "OnDestroy", [&] { c->OnDestroy(); });
            routines_->StopAllOf(*c);  // after its last callbacks, like an object's
            if (c->frameCallbacks_) DropFromFrameLists(*c);
            if (c->inStartQueue_)
                std::replace(startQueue_.begin(), startQueue_.end(), c, static_cast<Component*>(nullptr));
            std::erase_if(go.components_, [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
        }
        for (GameObject* go : roots) DeleteObject(*go);
    }
    if (updateListHoles_) {
        updateListHoles_ = false;
        // Closing the holes renumbers every component after them, all over the heap: done
        // once they make up a quarter of the list, they cost one skipped entry each till then.
        for (int pass = 0; pass < 2; ++pass) {
            std::vector<Component*>& list = frameLists_[pass];
            std::vector<unsigned char>& live = frameLive_[pass];
            if (frameHoles_[pass] * 4 <= list.size()) continue;
            frameHoles_[pass] = 0;
            size_t kept = 0;
            for (size_t i = 0; i < list.size(); ++i) {
                if (!list[i]) continue;
                list[kept] = list[i];
                live[kept] = live[i];
                list[kept]->frameSlot_[pass] = kept;
                ++kept;
            }
            list.resize(kept);
            live.resize(kept);
        }
        std::erase(startQueue_, static_cast<Component*>(nullptr));
    }
}

void World::LoadScene(std::function<void(World&)> builder) {
    if (inFrame_) {
        pendingScene_ = std::move(builder);
        return;
    }
    BuildScene(builder);
}

void World::BuildScene(const std::function<void(World&)>& builder) {
    for (GameObject* root : RootObjects())
        if (!root->surviveSceneLoad_) MarkDestroy(*root);
    FlushDestroyed();
    Build([&] { builder(*this); });
}

void World::RunStarts() {
    const size_t count = startQueue_.size();
    std::vector<Component*> waiting;
    for (size_t i = 0; i < count; ++i) {
        Component* c = startQueue_[i];
        if (!c) continue;
        if (c->gameObject_->destroyPending_ || c->destroyQueued_) {
            // Destroyed before its first frame (a duplicate singleton): it never starts.
            c->inStartQueue_ = false;
            continue;
        }
        if (!c->awoken_ || !c->isActiveAndEnabled()) {
            // Inactive or disabled: it leaves the queue and comes back when it is activated
            // or enabled, so hidden objects cost nothing here frame after frame.
            c->inStartQueue_ = false;
            continue;
        }
        c->inStartQueue_ = false;
        c->started_ = true;
        UpdateLive(*c);
        startQueue_[i] = nullptr;
        Guarded(*c->gameObject_, "Start", [&] { c->Start(); });
    }
    for (size_t i = count; i < startQueue_.size(); ++i)
        if (startQueue_[i]) waiting.push_back(startQueue_[i]);
    startQueue_.swap(waiting);
}

namespace {
// How many components ahead the frame loops ask the memory for.
constexpr size_t kPrefetchAhead = 4;
}  // namespace

void World::DropFromFrameLists(Component& component) {
    for (int pass = 0; pass < 2; ++pass) {
        size_t& slot = component.frameSlot_[pass];
        if (slot == Component::kNoSlot) continue;
        frameLists_[pass][slot] = nullptr;
        frameLive_[pass][slot] = 0;
        slot = Component::kNoSlot;
        ++frameHoles_[pass];
        updateListHoles_ = true;
    }
}

void World::RunUpdates(bool late) {
    const int pass = late ? 1 : 0;
    const unsigned char empty = late ? Component::kNoLateUpdate : Component::kNoUpdate;
    std::vector<Component*>& list = frameLists_[pass];
    const std::vector<unsigned char>& live = frameLive_[pass];
    const size_t count = list.size();
    for (size_t i = 0; i < count; ++i) {
        // The list holds pointers to objects all over the heap: ask for a later one ahead.
        if (i + kPrefetchAhead < count && live[i + kPrefetchAhead])
            __builtin_prefetch(list[i + kPrefetchAhead]);
        if (!live[i]) continue;
        Component* c = list[i];
        try {
            if (late)
                c->LateUpdate();
            else
                c->Update();
            // The class has no callback for this pass: never walk it here again.
            if (list[i] == c && (c->noFramePass_ & empty)) {
                list[i] = nullptr;
                frameLive_[pass][i] = 0;
                c->frameSlot_[pass] = Component::kNoSlot;
                ++frameHoles_[pass];
                updateListHoles_ = true;
            }
        } catch (const std::exception& e) {
            Log::Error(std::string(late ? "LateUpdate" : "Update") + " of \"" + c->gameObject_->name +
                       "\" threw: " + e.what());
        } catch (...) {
            Log::Error(std::string(late ? "LateUpdate" : "Update") + " of \"" + c->gameObject_->name +
                       "\" threw an unknown exception");
        }
    }
}

int World::AddPoller(FramePhase phase, std::function<void()> poll) {
    int id = nextPollerId_++;
    pollers_.push_back({id, phase, std::move(poll)});
    return id;
}

void World::RemovePoller(int id) {
    for (auto& p : pollers_)
        if (p.id == id) p.poll = nullptr;
}

void World::RunPollers(FramePhase phase) {
    for (size_t i = 0; i < pollers_.size(); ++i)
        if (pollers_[i].phase == phase && pollers_[i].poll) {
            auto poll = pollers_[i].poll;  // the poller may remove itself
            poll();
        }
    std::erase_if(pollers_, [](const Poller& p) { return !p.poll; });
}

void World::Step(double delta) {
    inFrame_ = true;
    if (stepped_) stepped_->Advance(delta);
    double now = clock_->Now();
    frameStart_ = now;
    double unscaled = std::max(0.0, now - lastClock_);
    lastClock_ = now;
    time_.frameCount++;
    time_.unscaledDeltaTime = static_cast<float>(unscaled);
    time_.unscaledTime += unscaled;
    float scaled = std::min(time_.unscaledDeltaTime, time_.maximumDeltaTime) * time_.timeScale;
    time_.deltaTime = scaled;
    time_.time += scaled;

    RunPollers(FramePhase::Events);
    RunPollers(FramePhase::Input);
    RunPollers(FramePhase::Ui);
    RunStarts();
    RunPollers(FramePhase::Physics);
    RunUpdates(false);
    routines_->Step(time_);
    RunPollers(FramePhase::Services);
    RunPollers(FramePhase::Animation);
    tweens_->Step(time_.deltaTime, time_.unscaledDeltaTime, time_.frameCount);
    RunUpdates(true);
    FlushDestroyed();
    if (pendingScene_) {
        auto builder = std::move(pendingScene_);
        pendingScene_ = nullptr;
        BuildScene(builder);
    }
    RunPollers(FramePhase::Draw);
    inFrame_ = false;
    Pace();
}

void World::RunFrames(int count, double delta) {
    for (int i = 0; i < count; ++i) Step(delta);
}

void World::Pace() {
    if (!config_.realClock) return;
    if (!app_.visible) {
        // Nothing is drawn or presented, so nothing waits for the display: the game steps at a
        // low rate of its own, each frame's time still the real time it took (short enough
        // to keep the time rules, so nothing leaps when the window is seen again).
        SleepUntil(frameStart_ + 1.0 / kIdleFrameRate);
        return;
    }
    if (!config_.pace) return;
    // With vsync on, a window's present already waits for the display: do not wait twice.
    if (app_.vSyncCount > 0 && config_.displayWaits) return;
    int fps = app_.targetFrameRate;
    if (app_.vSyncCount > 0 && fps <= 0) fps = 60;  // headless stand-in for the display's refresh
    if (fps <= 0) return;
    SleepUntil(frameStart_ + 1.0 / fps);
}

void World::SleepUntil(double clockTime) {
    const double wait = clockTime - clock_->Now();
    if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
}

void World::NotifyPause(bool paused) {
    std::vector<Component*> targets;
    for (auto& go : objects_)
        if (go->activeInHierarchy_)
            for (auto& c : go->components_)
                if (c->awoken_) targets.push_back(c.get());
    for (Component* c : targets)
        Guarded(*c->gameObject_, "OnApplicationPause", [&] { c->OnApplicationPause(paused); });
}

void World::NotifyQuit() {
    std::vector<Component*> targets;
    for (auto& go : objects_)
        if (go->activeInHierarchy_)
            for (auto& c : go->components_)
                if (c->awoken_) targets.push_back(c.get());
    for (Component* c : targets)
        Guarded(*c->gameObject_, "OnApplicationQuit", [&] { c->OnApplicationQuit(); });
    prefs_->Save();
}

std::vector<GameObject*> World::FindObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (const auto& go : objects_)
        if (go->tag == tag) out.push_back(go.get());
    return out;
}

std::vector<GameObject*> World::RootObjects() const {
    std::vector<GameObject*> out;
    for (const auto& go : objects_)
        if (!go->transform_->parent_) out.push_back(go.get());
    return out;
}

void World::SetLayerName(int layer, std::string name) {
    if (layer >= 0 && layer < 32) layerNames_[static_cast<size_t>(layer)] = std::move(name);
}

int World::NameToLayer(std::string_view name) const {
    for (size_t i = 0; i < layerNames_.size(); ++i)
        if (!layerNames_[i].empty() && layerNames_[i] == name) return static_cast<int>(i);
    return -1;
}

RoutineId Component::StartRoutine(Routine routine) {
    if (!gameObject_->activeInHierarchy()) {
        Log::Error("Routine: cannot start on \"" + gameObject_->name + "\": the object is inactive");
        return {};
    }
    return world().routines().Start(std::move(routine), *this);
}

void Component::StopRoutine(RoutineId id) { world().routines().Stop(id); }

void Component::StopAllRoutines() { world().routines().StopAllOf(*this); }

}  // namespace engine
