/*
 * Render overwrites the last-frame counts on each call, while the frame total keeps growing.
 */
#include "engine/render/NullRenderer.hpp"

namespace engine {

void NullRenderer::Render(const RenderFrame& frame) {
    ++framesRendered_;
    lastMeshDraws_ = static_cast<int>(frame.opaque.size() + frame.transparent.size());
    lastUiTriangles_ = 0;
    // Three indices make one triangle, so 12 indices add 4.
    for (const auto* lists : {&frame.worldCanvases, &frame.screenCanvases})
        for (const UiDrawList& list : *lists) lastUiTriangles_ += static_cast<int>(list.indices.size() / 3);
}

}  // namespace engine
