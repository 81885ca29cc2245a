#pragma once
// One layout of the order bubble: the images of an es gabus of a given number of layers,
// image i showing the i-th colour of the order.
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"
#include "engine/ui/Image.hpp"
#include "game/core/ItemColor.hpp"

class LayerSpriteEsGabus final : public engine::Component {
public:
    LayerSpriteEsGabus() { SkipFrameCallbacks(); }  // data for CanvasNpc; nothing per frame

    std::vector<engine::Ref<engine::Image>> listImage;

    // Tints image i with the interface colour of entry i. An empty list changes nothing;
    // images beyond the end of the list keep their colours.
    void SetColor(const std::vector<ItemColor>& listColor);
};
