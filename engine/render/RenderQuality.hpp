#pragma once
// The quality levels the player chooses from, cheapest first, and the current world's
// choice. A level sets real costs of drawing: the multisampling of the 3D scene, the scale
// of the 3D image against the window (the UI is always drawn at full resolution) and the
// main light's shadow map. Beside the level, one switch turns the post pass (tone mapping,
// vignette, FXAA) on or off. A change of either takes effect from the next frame drawn.
#include <string>
#include <vector>

#include "engine/core/World.hpp"

namespace engine {

struct QualityLevel {
    std::string name;
    int msaaSamples = 0;    // 0: no multisampling
    float renderScale = 1;  // 3D image size relative to the window's drawable size
    int shadowMapSize = 0;  // texels along each side of the main light's shadow map; 0: no shadows
};

class RenderQuality final : public WorldService {
public:
    // "Rendah", "Sedang", "Tinggi".
    static const std::vector<QualityLevel>& levels();
    static const std::vector<std::string>& names();

    // The current world's level index; "Sedang" (1) until one is set.
    static int GetQualityLevel();
    // Selects level `index` for the current world. An index outside the list changes nothing
    // and logs a warning.
    static void SetQualityLevel(int index);
    // Whether the current world's frames go through the post pass; on until switched off.
    static bool GetPostProcessing();
    // Switches the post pass of the current world's frames. Off, the 3D image goes straight
    // to the window.
    static void SetPostProcessing(bool enabled);

    // The quality state of `world`, made on first use.
    static RenderQuality& Of(World& world);
    int level() const { return level_; }
    const QualityLevel& current() const { return levels()[static_cast<size_t>(level_)]; }
    bool SetLevel(int index);
    bool postProcessing() const { return postProcessing_; }
    void SetPost(bool enabled) { postProcessing_ = enabled; }

private:
    int level_ = 1;
    bool postProcessing_ = true;
};

}  // namespace engine
