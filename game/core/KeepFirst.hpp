#pragma once
// The managers' creation rule: the first living instance stays `Instance`; a later duplicate
// destroys its own scene object with everything on it. A stored instance that has since
// been destroyed reads as none, so the next one created takes its place.
#include "engine/core/GameObject.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/World.hpp"

// Returns true when `self` is (now) the kept instance.
template <class T>
bool KeepFirstInstance(engine::Ref<T>& instance, T& self) {
    if (instance && instance.get() != &self) {
        self.world().Destroy(self.gameObject());
        return false;
    }
    instance = &self;
    return true;
}
