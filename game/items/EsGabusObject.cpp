/*
 * Adding a colour extends two parallel lists, then paints the layer model for the new count from
 * the whole material list, so a model shown for the first time also gets the earlier colours.
 */
#include "game/items/EsGabusObject.hpp"

#include "engine/core/GameObject.hpp"
#include "game/core/DataBaseManager.hpp"

void EsGabusObject::SetDefault() {
    if (!layerEs.empty())
        if (LayerEsGabus* first = layerEs.front().get()) SetColor(*first);
}

void EsGabusObject::AddColor(ItemColor itemColor) {
    if (IsColorFull()) return;
    DataBaseManager* database = DataBaseManager::Instance.get();
    // Without a database a null goes in, so this list stays as long as listColor and the count
    // stays right.
    listmaterialEs.push_back(database ? database->GetColorMaterial(itemColor) : nullptr);
    listColor.push_back(itemColor);

    // Only the model for the new count stays visible among models 0..n-1; the ones above
    // keep their template state (hidden).
    size_t n = listmaterialEs.size();
    for (size_t i = 0; i < n && i < layerEs.size(); ++i) {
        LayerEsGabus* layer = layerEs[i].get();
        if (!layer) continue;
        // With the third colour n is 3: models 0 and 1 are hidden, model 2 is shown.
        if (i == n - 1) {
            SetColor(*layer);
        } else {
            layer->gameObject().SetActive(false);
        }
    }
}

bool EsGabusObject::IsColorFull() const { return static_cast<int>(listmaterialEs.size()) >= maxLayer; }

void EsGabusObject::SetColor(LayerEsGabus& layer) {
    layer.gameObject().SetActive(true);
    layer.SetColor(listmaterialEs);
}
