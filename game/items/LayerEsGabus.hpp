#pragma once
// One layer model of an es gabus: its stripes, bottom first. Stripe i shows the i-th colour
// added, so the model shown while the es gabus holds k+1 colours has k+1 stripes.
#include <memory>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/MeshRenderer.hpp"

class LayerEsGabus : public engine::Component {
public:
    std::vector<engine::Ref<engine::MeshRenderer>> listMeshEs;

    // Puts entry i of `listmaterialEs` into the first material slot of stripe i; the other
    // slots stay. An empty list leaves the stripes as they look; stripes beyond the list keep
    // their look too.
    void SetColor(const std::vector<std::shared_ptr<engine::Material>>& listmaterialEs);
};
