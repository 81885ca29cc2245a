#pragma once
// The shop's product: a layered cake of up to five colours, kept in the order they were
// added (the order a customer's order is compared with). Its look is five layer models from
// its template; model k is the one shown while it holds k+1 colours. Only the mould makes an
// es gabus and adds colours to it.
#include <memory>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"
#include "engine/render/Material.hpp"
#include "game/core/ItemColor.hpp"
#include "game/items/LayerEsGabus.hpp"

class EsGabusObject : public engine::Component {
public:
    // The layer models in order (set by the template); at least five.
    std::vector<engine::Ref<LayerEsGabus>> layerEs;
    // The material of each colour added, in order; entry i goes with listColor[i]. The
    // materials belong to the colour database and are shared.
    std::vector<std::shared_ptr<engine::Material>> listmaterialEs;
    std::vector<ItemColor> listColor;

    // Shows layer model 0 painted with the colours held (none on a new es gabus: the model
    // keeps its template look).
    void SetDefault();
    // Adds one colour layer and shows the model for the new count; a full es gabus ignores it.
    void AddColor(ItemColor itemColor);
    bool IsColorFull() const;

private:
    void SetColor(LayerEsGabus& layer);

    int maxLayer = 5;
};
