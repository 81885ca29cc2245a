#pragma once
// A short burst of puffs (the mould's steam, the bin's dust): each activation of its object
// sends every puff child rising from its resting pose while it swells and fades, then the
// effect hides its own object again. Stations only ever activate it; activating it while a
// burst runs changes nothing.
#include <memory>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/Transform.hpp"
#include "engine/math/Vector3.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/MeshRenderer.hpp"

class PuffEffect : public engine::Component {
public:
    struct Puff {
        engine::Ref<engine::Transform> transform;
        // The puff's own material, so its fade touches no other renderer.
        std::shared_ptr<engine::Material> material;
        engine::Vector3 startPosition;  // local
        float delay = 0;                // seconds after the activation
    };

    std::vector<Puff> puffs;
    float rise = 0.25f;     // units each puff climbs
    float duration = 0.8f;  // seconds each puff lives (game time)
    float startAlpha = 0.85f;
    float startScale = 1;  // local scale at the start, growing to endScale
    float endScale = 1.8f;

    // Starts a burst; the object deactivates itself once the last puff has faded.
    void OnEnable() override;
};
