/*
 * Wires components to their object and hands each change of active or enabled state to the world,
 * which the object reaches by pointer and a component through its object.
 */
#include "engine/core/GameObject.hpp"

#include "engine/core/World.hpp"

namespace engine {

GameObject::GameObject(World& world, std::string objectName) : name(std::move(objectName)), world_(&world) {
    auto transform = std::make_unique<Transform>();
    transform_ = transform.get();
    // Wired by hand because Attach copies transform_ into each component; the Transform's own
    // transform_ points to itself, and it stays first in components_.
    transform_->gameObject_ = this;
    transform_->transform_ = transform_;
    components_.push_back(std::move(transform));
}

GameObject::~GameObject() = default;

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    const Transform* parent = transform_->parent();
    // A root has no parent to hold it inactive, so it passes true.
    world_->SetActiveRecursive(*this, parent ? parent->gameObject().activeInHierarchy() : true);
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    // The reference stays valid after the move below, since only the pointer changes hands.
    Component& c = *component;
    c.gameObject_ = this;
    c.transform_ = transform_;
    components_.push_back(std::move(component));
    // Owner and transform are set by now, so callbacks run on activation can use gameObject() and
    // transform().
    world_->Register(c);
    if (activeInHierarchy_) world_->Activated(c);
}

World& Component::world() const { return gameObject_->world(); }

bool Component::isActiveAndEnabled() const { return enabled_ && gameObject_->activeInHierarchy(); }

void Component::setEnabled(bool value) {
    if (enabled_ == value) return;
    // Stored before the world is told, so isActiveAndEnabled() already gives the new state there.
    enabled_ = value;
    gameObject_->world().EnabledChanged(*this);
}

}  // namespace engine
