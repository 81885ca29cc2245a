#pragma once
// The shop's interface beyond the HUD's two labels: the main menu, the player-name panel, the
// tutorial, the shared dialog, the frame counter, the version label, the key hint, the menu
// button and the overlays kept hidden until something asks for them.
#include "engine/core/Ref.hpp"

namespace engine {
class GameObject;
class Transform;
class World;
}  // namespace engine
class CanvasManager;
class CoreManager;
struct ShopScene;

// Puts the dialog on the core manager's canvas (it survives with it), under the toasts.
void AddShopDialog(engine::World& world, CoreManager& core, engine::Transform& coreCanvas);
// The menu canvas with its panels, and the HUD's menu button, counter, hint and notice.
void AddShopMenu(engine::World& world, ShopScene& scene, CoreManager& core, CanvasManager& hud,
                 bool playAtStart);
