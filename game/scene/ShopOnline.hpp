#pragma once
// The shop's online panels on the menu canvas: the update panel that the version check opens
// at start, and the feedback form behind the menu's Feedback button.
namespace engine {
class World;
}
struct ShopScene;
struct ShopSceneOptions;

// Call after AddShopMenu: it needs the menu canvas and its Feedback button.
void AddShopOnline(engine::World& world, ShopScene& scene, const ShopSceneOptions& options);
