#pragma once
// The window's backend: OpenGL 3.3 core. The 3D scene and the world canvases are drawn into
// an off-screen image at the quality level's render scale and multisampling; one full-screen
// pass brings it into the window's image (resolving and scaling it, and with the post switch
// on also tone-mapping it, darkening the corners and, on an image without samples, smoothing
// its edges with FXAA), the screen canvases are drawn over it there, and Present shows it.
// Nothing is copied or read back on that path, except while frames repeat their 3D part
// exactly (RenderFrame::sceneAsLast, a menu over a stopped shop): then the image that pass made
// is kept in a texture of its own and copied to the window instead of drawn again. The last frame is kept (as geometry, not
// pixels), so ReadPixels can draw it again into an image of its own and return it at any
// time, after Present too.
//
// Meshes wholly outside the view are not sent at all; consecutive draws of one mesh are sent
// as one instanced draw. The UI of all canvases of a frame goes
// to the GPU in one buffer, and only when it changed.
//
// Surfaces are lit by one directional light plus a hemisphere of ambient, computed in linear
// light and written back gamma-encoded (power 2.2), so colours given in the usual sRGB hex
// values come out as given where the light is full. At the levels with a shadow map the
// light's share is blocked per pixel by what stands between; the rest of the light is worked
// out at the vertices, which is exact for faceted meshes (a face's vertices carry its normal,
// as every primitive's do) and smooth shading for a mesh made with shared normals. UI colours
// are drawn as given, the post pass's vignette aside.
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
    // Frames rendered whose 3D image was drawn, and those that showed the kept image of the
    // frame before instead (RenderFrame::sceneAsLast). ReadPixels counts in neither.
    uint64_t scenePassesDrawn() const;
    uint64_t scenePassesReused() const;

private:
    struct Impl;

    explicit OpenGLRenderer(std::unique_ptr<Impl> impl);

    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
