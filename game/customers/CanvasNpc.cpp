/*
 * Keeps the order bubble readable: the camera found in Awake steers the turn in LateUpdate, and
 * SetEsUi switches the layouts.
 */
#include "game/customers/CanvasNpc.hpp"

#include "engine/core/GameObject.hpp"

void CanvasNpc::Awake() { mainCam = engine::Camera::MainOf(world()); }

void CanvasNpc::LateUpdate() {
    engine::Camera* camera = mainCam.get();
    if (!camera) return;
    engine::Vector3 away = transform().position() - camera->transform().position();
    // With the height difference left in, the bubble would tilt whenever the camera stands higher
    // or lower.
    away.y = 0;
    // Straight above or below the camera there is no horizontal direction: keep the last one.
    if (away.sqrMagnitude() < 1e-10f) return;
    transform().setRotation(engine::Quaternion::LookRotation(away, engine::Vector3::up()));
}

void CanvasNpc::SetEsUi(int32_t indexLayer, const std::vector<ItemColor>* listColor) {
    if (!listColor) return;
    for (size_t i = 0; i < listLayer.size(); ++i) {
        LayerSpriteEsGabus* layout = listLayer[i].get();
        if (!layout) continue;
        // Index 2 gives true at i = 2 alone; a negative index is turned down before the cast to
        // unsigned.
        const bool shown = indexLayer >= 0 && static_cast<size_t>(indexLayer) == i;
        layout->gameObject().SetActive(shown);
        if (shown) layout->SetColor(*listColor);
    }
}
