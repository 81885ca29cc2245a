#pragma once
// The backend of headless runs: draws nothing, keeps no pixels, and counts what it was given
// so tests can see that frames flow.
#include "engine/render/Renderer.hpp"

namespace engine {

class NullRenderer final : public Renderer {
public:
    explicit NullRenderer(RenderSize size = {1920, 1080}) : size_(size) {}

    RenderSize drawableSize() const override { return size_; }
    void ApplyQuality(const QualityLevel& level) override { quality_ = level; }
    void SetVSync(bool on) override { vsync_ = on; }
    void Render(const RenderFrame& frame) override;
    void Present() override { ++framesPresented_; }
    PixelBuffer ReadPixels() override { return {}; }

    // Stands in for a window resize.
    void SetDrawableSize(RenderSize size) { size_ = size; }
    int framesRendered() const { return framesRendered_; }
    int framesPresented() const { return framesPresented_; }
    // What the last rendered frame held.
    int lastMeshDraws() const { return lastMeshDraws_; }
    int lastUiTriangles() const { return lastUiTriangles_; }
    const QualityLevel& quality() const { return quality_; }
    bool vsync() const { return vsync_; }

private:
    RenderSize size_;
    QualityLevel quality_;
    bool vsync_ = false;
    int framesRendered_ = 0;
    int framesPresented_ = 0;
    int lastMeshDraws_ = 0;
    int lastUiTriangles_ = 0;
};

}  // namespace engine
