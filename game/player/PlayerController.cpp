/*
 * Gates the player's per-frame work behind one flag stored on the interaction component, so a
 * missing interaction stops the looking as well as the interacting.
 */
#include "game/player/PlayerController.hpp"

#include "game/core/KeepFirst.hpp"
#include "game/player/PlayerInteraction.hpp"
#include "game/player/PlayerLook.hpp"

engine::Ref<PlayerController> PlayerController::Instance;

void PlayerController::Awake() {
    // A duplicate still fetches its interaction before its object goes.
    interaction_ = GetComponent<PlayerInteraction>();
    KeepFirstInstance(Instance, *this);
}

void PlayerController::Update() {
    PlayerInteraction* interaction = interaction_.get();
    if (!interaction || !interaction->playerCanControl) return;
    // A missing look skips only the turning; the interaction check still runs.
    if (PlayerLook* look = playerLook.get()) look->LookAround();
    interaction->CheckInteraction();
}

void PlayerController::SetPlayerCanControl(bool status) {
    // Without an interaction the request is dropped, not remembered for later.
    if (PlayerInteraction* interaction = interaction_.get()) interaction->playerCanControl = status;
}

PlayerInteraction* PlayerController::interaction() const { return interaction_.get(); }
