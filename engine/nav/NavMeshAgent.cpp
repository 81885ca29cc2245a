/*
 * Passes the agent's requests on to the NavMeshWorld it is attached to. Attach sets nav_ and
 * Detach clears it, so it is tested before use.
 */
#include "engine/nav/NavMeshAgent.hpp"

#include <limits>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/nav/NavMeshWorld.hpp"

namespace engine {

void NavMeshAgent::OnEnable() { NavMeshWorld::Of(world()).Attach(*this); }

void NavMeshAgent::OnDisable() {
    if (nav_) nav_->Detach(*this);
}

bool NavMeshAgent::SetDestination(const Vector3& target) {
    if (!nav_) {
        Log::Warning("NavMesh: agent \"" + gameObject().name + "\" is not on a nav mesh");
        return false;
    }
    return nav_->RequestDestination(*this, target);
}

void NavMeshAgent::setIsStopped(bool stopped) {
    stopped_ = stopped;
    if (stopped) velocity_ = {};
}

void NavMeshAgent::ResetPath() {
    if (nav_) nav_->ClearPath(*this);
}

float NavMeshAgent::remainingDistance() const {
    // An old path's length may still be in remaining_ while a new request waits; infinity keeps
    // arrival tests from succeeding too early.
    return pending_ ? std::numeric_limits<float>::infinity() : remaining_;
}

bool NavMeshAgent::Warp(const Vector3& position) { return nav_ && nav_->WarpAgent(*this, position); }

}  // namespace engine
