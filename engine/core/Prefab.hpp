#pragma once
// Prefab<T>: a named recipe that builds an object tree whose root carries a T.
// Instantiate builds it anew, names the root "<name>(Clone)" before any Awake of the copy
// runs, and returns the root's T.
#include <functional>
#include <string>

#include "engine/core/GameObject.hpp"
#include "engine/core/World.hpp"

namespace engine {

template <class T>
struct Prefab {
    std::string name;
    // Adds the components and children to `root` (already named) and returns its T.
    std::function<T&(GameObject& root)> build;

    explicit operator bool() const { return static_cast<bool>(build); }
};

template <class T>
T* Instantiate(const Prefab<T>& prefab, const Vector3& position, const Quaternion& rotation,
               Transform* parent = nullptr) {
    World& world = World::Current();
    T* result = nullptr;
    world.Build([&] {
        GameObject& root = world.CreateObject(prefab.name + "(Clone)", parent);
        root.transform().SetPositionAndRotation(position, rotation);
        result = &prefab.build(root);
    });
    return result;
}

template <class T>
T* Instantiate(const Prefab<T>& prefab, Transform* parent = nullptr) {
    World& world = World::Current();
    T* result = nullptr;
    world.Build([&] {
        GameObject& root = world.CreateObject(prefab.name + "(Clone)", parent);
        result = &prefab.build(root);
    });
    return result;
}

}  // namespace engine
