/*
 * Works around one reference, currentEsGabus, which says whether the mould is filled.
 * SetEsTemplate fills it, SetColorEs adds a layer and fills it first if need be, and Interact
 * either fills it or offers its content to the player's hand and lets go.
 */
#include "game/items/CetakanEsGabus.hpp"

#include "game/items/ItemGrabColor.hpp"
#include "game/player/PlayerController.hpp"
#include "game/player/PlayerInteraction.hpp"
#include "game/settings/SoundManager.hpp"

void CetakanEsGabus::SetEsTemplate() {
    // Without a template the mould stays empty and no steam starts.
    if (!prefabEsGabus) return;
    // The template's own rotation and scale, no parent; only the position is the mould's.
    EsGabusObject* es = engine::Instantiate(prefabEsGabus);
    currentEsGabus = es;
    if (es) {
        if (engine::Transform* spawn = posCetakan.get()) es->transform().setPosition(spawn->position());
        es->SetDefault();
    }
    if (engine::GameObject* effect = effectAsep.get()) effect->SetActive(true);
}

void CetakanEsGabus::SetColorEs(engine::GameObject& objectOnHeld) {
    // SetEsTemplate starts the steam itself, so only the branch for a filled mould has to.
    if (!currentEsGabus) {
        SetEsTemplate();
    } else if (engine::GameObject* effect = effectAsep.get()) {
        effect->SetActive(true);
    }
    ItemGrabColor* colorItem = objectOnHeld.GetComponent<ItemGrabColor>();
    // Read afresh because SetEsTemplate may just have set it, or left it none for want of a
    // template.
    if (EsGabusObject* es = currentEsGabus.get(); es && colorItem) es->AddColor(colorItem->itemColor);
}

void CetakanEsGabus::Interact() {
    if (SoundManager* sound = SoundManager::Instance.get()) sound->PlaySFX("Interact", false, 1);
    EsGabusObject* es = currentEsGabus.get();
    if (!es) {
        SetEsTemplate();
        return;
    }
    PlayerController* player = PlayerController::Instance.get();
    if (PlayerInteraction* hand = player ? player->interaction() : nullptr)
        hand->TryCollect(&es->gameObject());
    // From here the mould counts as empty: later colours no longer reach this es gabus, and the
    // next press sets out a new one.
    currentEsGabus.reset();
}

std::string CetakanEsGabus::GetInteractName() {
    EsGabusObject* es = currentEsGabus.get();
    if (!es) return "Siapkan Bahan";
    return es->IsColorFull() ? "Warna Sudah Penuh" : "Es Gabus";
}

engine::GameObject* CetakanEsGabus::GetEsGabus() const {
    EsGabusObject* es = currentEsGabus.get();
    return es ? &es->gameObject() : nullptr;
}
