#pragma once
// NavMeshAgent: walks its object over the world's nav mesh (NavMeshWorld.hpp) to a destination.
//
// While enabled on an active object the agent stands on the mesh: it is put on the nearest
// point of the mesh when enabled (or when the mesh is built), and moved in the frame's animation
// phase by scaled time (it stands still while the time scale is 0): along its path at `speed`,
// speeding up and braking by `acceleration`, turning its Transform toward the movement at
// `angularSpeed`, stopping `stoppingDistance` short of the end, and stepping around and away
// from other agents. Moving the Transform by code (a spawn at a start point) counts as a
// teleport: at the next navigation step the agent warps there and plans its destination again.
// Disabling the agent or deactivating its object takes it off the mesh and drops its path.
//
// Paths are planned in the navigation step after SetDestination, so pathPending() is true
// until then and remainingDistance() is known from that step on.
#include "engine/core/Component.hpp"
#include "engine/math/Vector3.hpp"

namespace engine {

class NavMeshWorld;

class NavMeshAgent final : public Component {
public:
    NavMeshAgent() { SkipFrameCallbacks(); }
    void OnEnable() override;
    void OnDisable() override;

    float speed = 3.5f;          // top speed along the path, metres per second
    float angularSpeed = 120;    // turning toward the movement, degrees per second
    float acceleration = 8;      // speeding up and braking, metres per second squared
    float stoppingDistance = 0;  // the walk ends when the remaining distance is this or less
    float radius = 0.3f;         // other agents keep this far (plus their own radius) away
    float height = 1.8f;         // agents further apart than this vertically do not meet
    bool updateRotation = true;  // turn the Transform toward the movement

    // Asks for a path to the point of the mesh nearest to `target`. False, with nothing
    // changed, when the agent is not on a mesh or `target` is not near one (see
    // NavMeshWorld::kSnapDistance). A target on a part of the mesh the agent cannot reach gives
    // a path to the reachable point nearest to it.
    bool SetDestination(const Vector3& target);
    // The point of the mesh nearest to the last accepted target.
    Vector3 destination() const { return destination_; }
    // A stopped agent keeps its path but does not move; clearing the flag walks on.
    bool isStopped() const { return stopped_; }
    void setIsStopped(bool stopped);
    // Drops the path and any pending request; the agent stands where it is.
    void ResetPath();
    // True from SetDestination (or a warp with a destination) until the next navigation step.
    bool pathPending() const { return pending_; }
    // True while the agent has a planned path, whether or not it has reached its end.
    bool hasPath() const { return hasPath_; }
    // Metres along the path from the agent to the path's end, as of the last navigation step:
    // infinity while a path is pending, 0 without a path.
    float remainingDistance() const;
    // Metres per second of the last navigation step's movement.
    Vector3 velocity() const { return velocity_; }
    // Puts the agent on the point of the mesh nearest to `position` and plans its destination
    // again from there, if it has one. False, with nothing changed, when the agent is not
    // enabled on an active object or the position is not near the mesh.
    bool Warp(const Vector3& position);

private:
    friend class NavMeshWorld;

    NavMeshWorld* nav_ = nullptr;  // set while attached
    int slot_ = -1;                // the navigation service's record of this agent
    Vector3 destination_;
    Vector3 velocity_;
    float remaining_ = 0;
    bool stopped_ = false;
    bool pending_ = false;
    bool hasPath_ = false;
};

}  // namespace engine
