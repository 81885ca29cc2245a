#pragma once
// Component: a behaviour on a scene object. The world calls its lifecycle in the frame
// order written in World.hpp:
//   Awake      once, when its object is first active (inside the creation or the activation)
//   OnEnable   after Awake and after every later activation or enabling
//   Start      once, before its first Update, in the first frame it is active and enabled
//   Update / LateUpdate   every frame while active and enabled
//   OnDisable  on every deactivation or disabling (and before OnDestroy)
//   OnDestroy  when the object is deleted at the end of the frame it was destroyed in
#include <string>

#include "engine/core/Object.hpp"
#include "engine/time/Routine.hpp"

namespace engine {

class GameObject;
class Transform;
class World;

class Component : public Object {
public:
    Component() = default;
    ~Component() override = default;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // A component whose class has no Update (or LateUpdate) of its own meets these once: the
    // world then stops calling it in that pass.
    virtual void Update() { noFramePass_ |= kNoUpdate; }
    virtual void LateUpdate() { noFramePass_ |= kNoLateUpdate; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const { return *transform_; }
    World& world() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool value);
    // Enabled and on an object that is active in the hierarchy.
    bool isActiveAndEnabled() const;

    template <class T>
    T* GetComponent() const;

    // Starts `routine` on this component's object; its first step runs before this returns.
    RoutineId StartRoutine(Routine routine);
    void StopRoutine(RoutineId id);
    // Stops every routine started on this component.
    void StopAllRoutines();

protected:
    // For components whose Start, Update and LateUpdate do nothing: the world then never
    // walks them frame by frame. Call in the constructor.
    void SkipFrameCallbacks() { frameCallbacks_ = false; }

private:
    friend class GameObject;
    friend class World;

    bool frameCallbacks_ = true;
    GameObject* gameObject_ = nullptr;
    Transform* transform_ = nullptr;  // its object's, kept here to save a step on every use
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // OnEnable ran and no OnDisable since
    bool inStartQueue_ = false;
    bool destroyQueued_ = false;
    static constexpr unsigned char kNoUpdate = 1, kNoLateUpdate = 2;
    unsigned char noFramePass_ = 0;  // passes whose callback turned out to be the empty default
    static constexpr size_t kNoSlot = static_cast<size_t>(-1);
    size_t frameSlot_[2] = {kNoSlot, kNoSlot};  // places in the world's Update and LateUpdate lists
};

}  // namespace engine
