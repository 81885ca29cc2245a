#pragma once
// The mould: sets out a fresh es gabus at its spawn point, takes colour items in as layers
// and, used with an empty hand while it holds an es gabus, hands that es gabus to the
// player. The dispatch calls Interact with an empty hand and SetColorEs with a full one.
#include <string>

#include "engine/core/Component.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Prefab.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/Transform.hpp"
#include "game/items/EsGabusObject.hpp"
#include "game/player/IInteractable.hpp"

class CetakanEsGabus : public engine::Component, public IInteractableItem {
public:
    engine::Prefab<EsGabusObject> prefabEsGabus;
    engine::Ref<engine::Transform> posCetakan;  // where a new es gabus is placed
    // The es gabus in the mould; none while empty (also once it was destroyed).
    engine::Ref<EsGabusObject> currentEsGabus;
    // The steam effect; only ever activated here, it ends by itself.
    engine::Ref<engine::GameObject> effectAsep;

    // Makes a fresh es gabus at the spawn point and starts the steam. Callers check that the
    // mould is empty.
    void SetEsTemplate();
    // Puts the held item in: an empty mould first sets out an es gabus; a colour item adds
    // its colour (a full es gabus ignores it); any other item adds nothing. The caller
    // destroys the held item afterwards whatever happened.
    void SetColorEs(engine::GameObject& objectOnHeld);
    // With the player's hand empty: plays "Interact", then sets out an es gabus when the
    // mould is empty, else hands its es gabus to the player.
    void Interact() final;
    // "Siapkan Bahan" while empty, "Warna Sudah Penuh" with five colours, else "Es Gabus".
    std::string GetInteractName() final;
    // The object of the es gabus in the mould, or null.
    engine::GameObject* GetEsGabus() const;
};
