#include "game/customers/LayerSpriteEsGabus.hpp"

#include <algorithm>

#include "game/core/DataBaseManager.hpp"

void LayerSpriteEsGabus::SetColor(const std::vector<ItemColor>& listColor) {
    if (listColor.empty()) return;
    const DataBaseManager* database = DataBaseManager::Instance.get();
    if (!database) return;
    // A layout with more images than the order has colours would read past the order; those
    // images keep the colours they had.
    const size_t count = std::min(listImage.size(), listColor.size());
    for (size_t i = 0; i < count; ++i)
        if (engine::Image* image = listImage[i].get()) image->color = database->GetColorImage(listColor[i]);
}
