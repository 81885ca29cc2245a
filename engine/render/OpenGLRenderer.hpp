#pragma once
// The window's backend: OpenGL 3.3 core. The 3D scene and the world canvases are drawn into
// an off-screen image at the quality level's render scale and multisampling, which is then
// scaled onto a full-size image that the screen canvases are drawn over; Present copies that
// image to the window. Keeping the finished image is what lets ReadPixels return the last
// frame at any time, after Present too.
//
// Surfaces are lit by one directional light plus ambient, computed in linear light and
// written back gamma-encoded (power 2.2), so colours given in the usual sRGB hex values come
// out as given where the light is full. UI colours are drawn as given.
#include <memory>
#include <string>

#include "engine/render/Renderer.hpp"

namespace engine {

class Window;

class OpenGLRenderer final : public Renderer {
public:
    // Draws into `window`, whose GL context must be current on this thread and must outlive
    // the renderer. Null, with `error` saying why, when the shaders do not build.
    static std::unique_ptr<OpenGLRenderer> Create(Window& window, std::string* error = nullptr);
    ~OpenGLRenderer() override;
    OpenGLRenderer(const OpenGLRenderer&) = delete;
    OpenGLRenderer& operator=(const OpenGLRenderer&) = delete;

    RenderSize drawableSize() const override;
    void ApplyQuality(const QualityLevel& level) override;
    void SetVSync(bool on) override;
    void Render(const RenderFrame& frame) override;
    void Present() override;
    PixelBuffer ReadPixels() override;

    // Samples per pixel of the 3D image in use (the level's, capped by the driver).
    int msaaSamples() const;
    // Size of the 3D image: the drawable size times the render scale.
    RenderSize sceneSize() const;

private:
    struct Impl;

    explicit OpenGLRenderer(std::unique_ptr<Impl> impl);

    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
