#pragma once
// The player's singleton: each frame, while the player may act, the look step and then the
// interaction (aim, then the interact press).
#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"

class PlayerInteraction;
class PlayerLook;
namespace engine {
class Animator;
}

class PlayerController : public engine::Component {
public:
    static engine::Ref<PlayerController> Instance;

    engine::Ref<PlayerLook> playerLook;
    engine::Ref<engine::Component> anim;  // set by the scene; nothing uses it

    void Awake() override;
    void Update() override;

    PlayerInteraction* interaction() const;
    void SetPlayerCanControl(bool status);

private:
    engine::Ref<PlayerInteraction> interaction_;
};
