/*
 * Runs the base reaction first, so "Claim" and onClick come before the bin's own sound and effect.
 */
#include "game/items/TempatSampah.hpp"

#include "game/settings/SoundManager.hpp"

void TempatSampah::Interact() {
    ItemInteract::Interact();
    if (SoundManager* sound = SoundManager::Instance.get()) sound->PlaySFX("Interact", false, 1);
    if (engine::GameObject* effect = effectAsep.get()) effect->SetActive(true);
}
