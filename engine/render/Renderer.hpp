#pragma once
// A drawing backend: OpenGLRenderer draws into the window, NullRenderer draws nothing and
// serves headless runs and tests. The render system builds each frame and hands it over.
#include <cstdint>
#include <vector>

#include "engine/render/RenderFrame.hpp"
#include "engine/render/RenderQuality.hpp"

namespace engine {

struct RenderSize {
    int width = 0;
    int height = 0;
    bool operator==(const RenderSize&) const = default;
};

// An image read back from a backend: RGBA, 8 bits a channel, rows top first.
struct PixelBuffer {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    bool empty() const { return rgba.empty(); }
};

class Renderer {
public:
    virtual ~Renderer() = default;

    // Size in pixels of the surface drawn to; the screen canvases and the camera's aspect
    // ratio follow it.
    virtual RenderSize drawableSize() const = 0;
    // Multisampling and render scale for the frames drawn from now on.
    virtual void ApplyQuality(const QualityLevel& level) = 0;
    virtual void SetVSync(bool on) = 0;
    // Draws `frame` (3D, then world canvases, then screen canvases) without showing it.
    virtual void Render(const RenderFrame& frame) = 0;
    // Shows the frame last rendered.
    virtual void Present() = 0;
    // The frame last rendered; empty when the backend keeps no pixels.
    virtual PixelBuffer ReadPixels() = 0;
};

}  // namespace engine
