#pragma once
// What the player's interaction ray can aim at. Only the label operations are called
// through these interfaces; the interact press is dispatched by the aimed object's tag.
#include <string>

class IInteractableItem {
public:
    virtual ~IInteractableItem() = default;
    virtual void Interact() = 0;
    // The crosshair label.
    virtual std::string GetInteractName() = 0;
};

class IInteractableNPC {
public:
    virtual ~IInteractableNPC() = default;
    virtual void Interact() = 0;
    // The crosshair label.
    virtual std::string GetName() = 0;
};
