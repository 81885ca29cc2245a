#pragma once
// The world's drawing step. Installed on a world, it runs in the frame's draw phase: the
// active virtual camera drives the main camera, then the 3D scene is drawn (every mesh
// renderer that is enabled on an active object), then the world canvases, then the screen
// canvases, and the frame is presented. The backend is the window's OpenGL renderer or the
// null renderer of headless runs; the scene is read the same way for both.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/World.hpp"
#include "engine/render/GlyphAtlas.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/render/SceneSignature.hpp"
#include "engine/ui/UiRenderer.hpp"

namespace engine {

class Canvas;

class RenderSystem final : public WorldService {
public:
    // Makes the world draw through `renderer` at the end of every frame from now on, and
    // returns the installed system (a second Install replaces the first).
    static RenderSystem& Install(World& world, std::unique_ptr<Renderer> renderer);
    ~RenderSystem() override;
    RenderSystem(const RenderSystem&) = delete;
    RenderSystem& operator=(const RenderSystem&) = delete;

    // Builds and draws one frame and presents it; what the draw phase runs. Does nothing while
    // the application is not visible (ApplicationState::visible).
    void DrawFrame();
    // How many frames have been drawn and presented so far.
    uint64_t framesPresented() const { return framesPresented_; }

    Renderer& renderer() { return *renderer_; }
    // Window pixels the screen canvases and the camera draw to.
    RenderSize screenSize() const { return renderer_->drawableSize(); }
    // The screen size of `world`: its render system's, else the canvases' reference size
    // (1920 x 1080) for worlds that draw nothing.
    static RenderSize ScreenSizeOf(const World& world);

    // Whether a frame whose 3D part is bit for bit the last one's shows the kept 3D image (on
    // by default). A benchmark that times the drawing of a still scene turns it off.
    void SetReuseStillScene(bool reuse) { reuseStillScene_ = reuse; }

    // The frame last drawn, as handed to the backend.
    const RenderFrame& lastFrame() const { return frame_; }
    // The pixels of the frame last drawn (empty with the null renderer).
    PixelBuffer ReadPixels() { return renderer_->ReadPixels(); }
    // Writes the frame last drawn as a PNG file (atomically: the old file stays whole until
    // the new one is complete). False, with `error` saying why, when there are no pixels or
    // the file cannot be written.
    bool WriteScreenshotPng(const std::filesystem::path& path, std::string* error = nullptr);

private:
    RenderSystem(World& world, std::unique_ptr<Renderer> renderer);
    void DriveCameras();
    void Collect(const GameObject& object, bool insideCanvas, std::vector<const Canvas*>& canvases);

    World& world_;
    std::unique_ptr<Renderer> renderer_;
    int pollerId_ = 0;
    GlyphAtlas atlas_;
    UiRenderer ui_{atlas_};
    RenderFrame frame_;
    SceneSignature scene_;  // tells each frame whether its 3D part is the last one's
    int appliedQuality_ = -1;
    int appliedVSync_ = -1;
    bool reuseStillScene_ = true;
    uint64_t framesPresented_ = 0;
};

// Encodes `pixels` as PNG and writes the file atomically. False, with `error`, on failure.
bool WritePng(const PixelBuffer& pixels, const std::filesystem::path& path, std::string* error = nullptr);

}  // namespace engine
