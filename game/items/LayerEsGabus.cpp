/*
 * Paints stripes from a material list, pairing them by index.
 */
#include "game/items/LayerEsGabus.hpp"

#include <algorithm>

void LayerEsGabus::SetColor(const std::vector<std::shared_ptr<engine::Material>>& listmaterialEs) {
    if (listmaterialEs.empty()) return;
    // The shorter list sets the limit: three stripes and two materials paint stripes 0 and 1.
    size_t count = std::min(listMeshEs.size(), listmaterialEs.size());
    for (size_t i = 0; i < count; ++i)
        if (engine::MeshRenderer* stripe = listMeshEs[i].get()) stripe->setSharedMaterial(listmaterialEs[i]);
}
