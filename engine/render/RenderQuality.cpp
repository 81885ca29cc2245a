/*
 * Keeps the fixed table of quality levels and each world's choice among them. The choice lives in
 * a service of the world, so the static getters and setters go through Of with the current world.
 * Nothing here touches the renderer; a change is only stored for the drawing code to read.
 */
#include "engine/render/RenderQuality.hpp"

#include <memory>

#include "engine/core/Log.hpp"

namespace engine {

const std::vector<QualityLevel>& RenderQuality::levels() {
    static const std::vector<QualityLevel> list = {
        {.name = "Rendah", .msaaSamples = 0, .renderScale = 0.75f},
        {.name = "Sedang", .msaaSamples = 2, .renderScale = 1.0f, .shadowMapSize = 1024},
        {.name = "Tinggi", .msaaSamples = 4, .renderScale = 1.0f, .shadowMapSize = 2048},
    };
    return list;
}

const std::vector<std::string>& RenderQuality::names() {
    // Built once from levels(), so a name's index is also its level's index.
    static const std::vector<std::string> list = [] {
        std::vector<std::string> out;
        for (const QualityLevel& l : levels()) out.push_back(l.name);
        return out;
    }();
    return list;
}

RenderQuality& RenderQuality::Of(World& world) {
    // The first call for a world creates the service, so even a getter can add it.
    if (RenderQuality* q = world.GetService<RenderQuality>()) return *q;
    return world.SetService(std::make_unique<RenderQuality>());
}

int RenderQuality::GetQualityLevel() { return Of(World::Current()).level(); }

void RenderQuality::SetQualityLevel(int index) { Of(World::Current()).SetLevel(index); }

bool RenderQuality::GetPostProcessing() { return Of(World::Current()).postProcessing(); }

void RenderQuality::SetPostProcessing(bool enabled) { Of(World::Current()).SetPost(enabled); }

bool RenderQuality::SetLevel(int index) {
    // With three levels, 0 to 2 pass; -1 and 3 are refused and the level stays, which keeps
    // current() within the list.
    if (index < 0 || index >= static_cast<int>(levels().size())) {
        Log::Warning("Render: there is no quality level " + std::to_string(index) + "; keeping \"" +
                     current().name + "\"");
        return false;
    }
    level_ = index;
    return true;
}

}  // namespace engine
