#pragma once
// The settings panel of the shop: tabs Audio, Grafis and Bahasa; the music and effect sliders;
// the quality and frame-rate rows with the post-processing and frame-counter toggles; the
// language row. It opens over the main menu and closes back to it.
namespace engine {
class Transform;
class World;
}  // namespace engine
class PanelAnimation;

// Builds the panel, closed, on `canvas`; its cross closes it.
PanelAnimation& AddSettingsPanel(engine::World& world, engine::Transform& canvas);
