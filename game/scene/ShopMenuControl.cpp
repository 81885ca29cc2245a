/*
 * Moves the shop between its main menu and play. Start either begins play or opens the menu, then
 * subscribes Cancel to the event system's cancel event; OnDestroy takes that subscription back.
 * Play and OpenMenu switch the player's control together with the menu panel, and played_ records
 * that the game has begun, which Cancel needs to decide whether Escape may leave the menu.
 */
#include "game/scene/ShopMenuControl.hpp"

#include "engine/ui/EventSystem.hpp"
#include "game/core/CoreManager.hpp"
#include "game/core/GameManager.hpp"
#include "game/player/PlayerController.hpp"
#include "game/ui/PanelConfirmation.hpp"

namespace {

bool IsOpen(const PanelAnimation* panel) { return panel && panel->gameObject().activeSelf(); }

void SetControl(bool status) {
    if (PlayerController* player = PlayerController::Instance.get()) player->SetPlayerCanControl(status);
}

}  // namespace

void ShopMenuControl::Start() {
    if (playAtStart) {
        SetControl(true);
        if (GameManager* game = GameManager::Instance.get()) game->PlayGame();
        played_ = true;
    } else {
        OpenMenu();
    }
    // The listener holds a Ref instead of a bare this, so a cancel event that finds the component
    // gone does nothing.
    engine::Ref<ShopMenuControl> self(this);
    cancelListener_ = engine::EventSystem::Of(world()).onCancel.AddListener([self] {
        if (ShopMenuControl* control = self.get()) control->Cancel();
    });
}

void ShopMenuControl::OnDestroy() {
    // The id stays 0 until Start has subscribed, so destruction before that removes nothing.
    if (cancelListener_) engine::EventSystem::Of(world()).onCancel.RemoveListener(cancelListener_);
}

void ShopMenuControl::Play() {
    if (PanelAnimation* menu = menuPanel.get()) menu->ClosePanel();
    SetControl(true);
    // PlayGame runs once; a later Play only resumes the shop behind the menu.
    if (!played_)
        if (GameManager* game = GameManager::Instance.get()) game->PlayGame();
    played_ = true;
}

void ShopMenuControl::OpenMenu() {
    SetControl(false);
    if (PanelAnimation* menu = menuPanel.get()) menu->OpenPanel();
}

void ShopMenuControl::Cancel() {
    CoreManager* core = CoreManager::Instance.get();
    PanelConfirmation* dialog = core ? core->panelConfirmation.get() : nullptr;
    // Each press closes one thing at most, hence the return in every branch.
    if (IsOpen(dialog)) {
        dialog->ClosePanel();
        return;
    }
    if (engine::GameObject* tutorial = tutorialPanel.get(); tutorial && tutorial->activeSelf()) {
        tutorial->SetActive(false);
        return;
    }
    // Order here is the position in the list, not the time of opening: with the first two entries
    // open, one press closes the second and the next press the first.
    for (auto it = panelsOverMenu.rbegin(); it != panelsOverMenu.rend(); ++it) {
        if (PanelAnimation* panel = it->get(); IsOpen(panel)) {
            panel->ClosePanel();
            return;
        }
    }
    if (IsOpen(namePanel.get())) return;  // a name is needed before anything else
    // Before the first Play an open menu stays open, since there is no running shop to return to.
    if (!IsOpen(menuPanel.get()))
        OpenMenu();
    else if (played_)
        Play();  // back to the shop, as it was left
}
