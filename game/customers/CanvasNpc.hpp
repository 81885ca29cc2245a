#pragma once
// The order bubble above a customer: one layout per order length (layout k shows an es gabus
// of k+1 layers), only the one matching the order shown. While the bubble is shown it turns,
// after each frame's updates, about the vertical axis only so that its forward axis points
// horizontally away from the camera: the camera reads it face on and it stays upright. The
// customer shows and hides the bubble's object.
#include <cstdint>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"
#include "engine/render/Camera.hpp"
#include "game/core/ItemColor.hpp"
#include "game/customers/LayerSpriteEsGabus.hpp"

class CanvasNpc : public engine::Component {
public:
    std::vector<engine::Ref<LayerSpriteEsGabus>> listLayer;  // five layouts, for 1 to 5 colours

    // Takes the scene's main camera of this moment; a bubble made without one never turns.
    void Awake() override;
    void LateUpdate() override;

    // Shows layout `indexLayer` alone and colours it from `listColor`; an index outside the
    // layouts hides them all. A null list changes nothing. The list is only read here.
    void SetEsUi(int32_t indexLayer, const std::vector<ItemColor>* listColor);

private:
    engine::Ref<engine::Camera> mainCam;
};
