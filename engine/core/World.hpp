#pragma once
// World: everything of one running game — the scene's objects, time, routines, tweens,
// preferences, randomness and the services polled each frame. Tests make one World each;
// the static accessors (Time, PlayerPrefs, Random, ...) reach the current one.
//
// One frame (World::Step), in this order:
//   1. platform events (pollers registered as FramePhase::Events)
//   2. input actions                 (FramePhase::Input)
//   3. UI event system               (FramePhase::Ui)
//   4. Start of every component that has not started yet
//   5. physics                       (FramePhase::Physics)
//   6. Update, in creation order
//   7. routines resume; services poll (FramePhase::Services)
//   8. navigation agents and animators (FramePhase::Animation)
//   9. tweens advance
//  10. LateUpdate
//  11. deferred destruction, then a scene load asked for during the frame
//  12. draw                          (FramePhase::Draw)
//  13. frame pacing (real clock with a target frame rate only; while the application is not
//      visible, a low idle rate whatever the settings)
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/GameObject.hpp"
#include "engine/platform/Application.hpp"
#include "engine/time/Time.hpp"
#include "engine/tween/Tween.hpp"

namespace engine {

class PreferenceStore;
class RandomSource;
class RoutineScheduler;

// A subsystem the world owns (audio, physics, input...). Services outlive every object.
class WorldService {
public:
    virtual ~WorldService() = default;
};

enum class FramePhase { Events, Input, Ui, Physics, Services, Animation, Draw };

struct WorldConfig {
    std::filesystem::path dataDirectory;  // required: where preferences and saves live
    uint32_t seed = 12345;
    bool realClock = false;     // false: a SteppedClock that Step(delta) advances
    bool pace = false;          // sleep to the target frame rate (real clock only)
    bool displayWaits = false;  // a window's present waits for the display while vsync is on
    std::string preferencesFile = "prefs.json";
};

class World {
public:
    explicit World(WorldConfig config);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world the static accessors reach: the one made last that still lives.
    static World& Current();
    static World* CurrentOrNull();

    // Creates an active object (under `parent` when given). Inside a construction batch
    // (scene builds, Instantiate) the Awake and OnEnable calls wait for the batch's end.
    GameObject& CreateObject(std::string name, Transform* parent = nullptr);
    // Marks the object (and everything under it) or the component for deletion at the end
    // of the frame; until then it stays alive and readable.
    void Destroy(GameObject& object);
    void Destroy(Component& component);
    void DontDestroyOnLoad(GameObject& object);

    // Runs `build` as one construction batch: every Awake/OnEnable of what it creates runs
    // after it returns, in creation order, so fields set by the builder are seen by Awake.
    void Build(const std::function<void()>& build);
    // Replaces the scene: every object not kept by DontDestroyOnLoad is destroyed, then
    // `builder` makes the new scene in one batch. Asked for during a frame, it happens at
    // that frame's end.
    void LoadScene(std::function<void(World&)> builder);

    // One frame. With the stepped clock the frame lasts `delta` seconds of real time.
    void Step(double delta = 1.0 / 60.0);
    void RunFrames(int count, double delta = 1.0 / 60.0);
    // True between the start and the end of Step.
    bool inFrame() const { return inFrame_; }

    // Application notifications, delivered to every component of every live object.
    void NotifyPause(bool paused);
    // The quit notification, then the preferences are saved.
    void NotifyQuit();

    // Called every frame in its phase, in registration order. Returns an id for RemovePoller.
    int AddPoller(FramePhase phase, std::function<void()> poll);
    void RemovePoller(int id);

    // One service per type; setting a second replaces the first.
    template <class T>
    T& SetService(std::unique_ptr<T> service) {
        T& ref = *service;
        for (auto& [type, s] : services_)
            if (type == std::type_index(typeid(T))) {
                s = std::move(service);
                return ref;
            }
        services_.emplace_back(std::type_index(typeid(T)), std::move(service));
        return ref;
    }
    template <class T>
    T* GetService() const {
        for (const auto& [type, s] : services_)
            if (type == std::type_index(typeid(T))) return static_cast<T*>(s.get());
        return nullptr;
    }

    // Every live object with the tag, active or not.
    std::vector<GameObject*> FindObjectsWithTag(std::string_view tag) const;
    std::vector<GameObject*> RootObjects() const;
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (const auto& go : objects_) {
            if (!includeInactive && !go->activeInHierarchy()) continue;
            if (T* t = go->GetComponent<T>()) return t;
        }
        return nullptr;
    }
    int objectCount() const { return static_cast<int>(objects_.size()); }
    // How many objects have been deleted so far. Raw pointers into the scene, read from Refs,
    // stay good for as long as this does not change.
    uint64_t deletedObjects() const { return deletedObjects_; }

    // Layer names, for lookups by name (LayerMask::NameToLayer).
    void SetLayerName(int layer, std::string name);
    int NameToLayer(std::string_view name) const;

    TimeState& time() { return time_; }
    const TimeState& time() const { return time_; }
    SteppedClock* steppedClock() { return stepped_; }
    TweenRunner& tweens() { return *tweens_; }
    RoutineScheduler& routines() { return *routines_; }
    PreferenceStore& prefs() { return *prefs_; }
    RandomSource& random() { return *random_; }
    ApplicationState& application() { return app_; }
    const WorldConfig& config() const { return config_; }

private:
    friend class GameObject;
    friend class Component;
    friend class Transform;

    void ParentChanged(GameObject& object);
    void Register(Component& component);
    void Activated(Component& component);  // its object became active in the hierarchy
    void RunActivation(Component& component);
    void RunDeactivation(Component& component);
    void SetActiveRecursive(GameObject& object, bool parentActive);
    void EnabledChanged(Component& component);
    void MarkDestroy(GameObject& object);
    void DeleteObject(GameObject& object);
    void FlushDestroyed();
    void RunStarts();
    void RunUpdates(bool late);
    void RunPollers(FramePhase phase);
    void Pace();
    void SleepUntil(double clockTime);
    void BuildScene(const std::function<void(World&)>& builder);

    WorldConfig config_;
    std::unique_ptr<Clock> clock_;
    SteppedClock* stepped_ = nullptr;
    double lastClock_ = 0;
    double frameStart_ = 0;
    TimeState time_;
    ApplicationState app_;
    std::unique_ptr<TweenRunner> tweens_;
    std::unique_ptr<RoutineScheduler> routines_;
    std::unique_ptr<PreferenceStore> prefs_;
    std::unique_ptr<RandomSource> random_;

    std::vector<std::pair<std::type_index, std::unique_ptr<WorldService>>> services_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    uint64_t deletedObjects_ = 0;
    // Components walked by the Update [0] and the LateUpdate [1] pass, in creation order; null
    // where removed (destroyed, or found to have no callback of their own for the pass).
    std::vector<Component*> frameLists_[2];
    // Beside each entry: whether it runs now (started, and OnEnable ran with no OnDisable
    // since), so that the walk passes disabled and inactive components without reading them.
    std::vector<unsigned char> frameLive_[2];
    void UpdateLive(const Component& component);
    size_t frameHoles_[2] = {0, 0};  // null entries in each list
    bool updateListHoles_ = false;   // some entry was nulled this frame
    void DropFromFrameLists(Component& component);
    std::vector<Component*> startQueue_;
    std::vector<Component*> deferredActivation_;
    int batchDepth_ = 0;
    std::vector<GameObject*> destroyQueue_;
    std::vector<Component*> componentDestroyQueue_;
    std::function<void(World&)> pendingScene_;

    struct Poller {
        int id;
        FramePhase phase;
        std::function<void()> poll;
    };
    std::vector<Poller> pollers_;
    int nextPollerId_ = 1;
    std::vector<std::string> layerNames_ = std::vector<std::string>(32);
    bool inFrame_ = false;
};

}  // namespace engine
