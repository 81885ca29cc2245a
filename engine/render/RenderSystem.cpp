/*
 * Turns the world's objects into one RenderFrame per draw phase and hands it to the backend.
 * DrawFrame applies changed settings, lets DriveCameras place the main camera, then has Collect
 * walk the active objects for meshes, canvases and the light. It sorts what must be drawn in
 * order, builds the UI geometry, and renders and presents. The frame is a member that is cleared
 * and refilled, so it stays readable until the next drawn frame. WritePng encodes pixels read back
 * from the backend.
 */
#include "engine/render/RenderSystem.hpp"

#include <stb/stb_image_write.h>

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <utility>

#include "engine/core/GameObject.hpp"
#include "engine/platform/AtomicFile.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Light.hpp"
#include "engine/render/RenderMath.hpp"
#include "engine/render/RendererComponent.hpp"
#include "engine/render/VirtualCamera.hpp"
#include "engine/ui/Canvas.hpp"

namespace engine {

RenderSystem& RenderSystem::Install(World& world, std::unique_ptr<Renderer> renderer) {
    // The constructor is private, so std::make_unique could not call it.
    return world.SetService(std::unique_ptr<RenderSystem>(new RenderSystem(world, std::move(renderer))));
}

RenderSystem::RenderSystem(World& world, std::unique_ptr<Renderer> renderer)
    : world_(world), renderer_(std::move(renderer)) {
    // The callback holds a bare this, so the destructor must remove the poller before the object
    // is gone.
    pollerId_ = world_.AddPoller(FramePhase::Draw, [this] { DrawFrame(); });
}

RenderSystem::~RenderSystem() { world_.RemovePoller(pollerId_); }

RenderSize RenderSystem::ScreenSizeOf(const World& world) {
    if (const RenderSystem* system = world.GetService<RenderSystem>()) return system->screenSize();
    return {1920, 1080};
}

void RenderSystem::DriveCameras() {
    const VirtualCamera* virtualCamera = nullptr;
    for (GameObject* root : world_.RootObjects()) {
        for (const VirtualCamera* v : root->GetComponentsInChildren<VirtualCamera>())
            if (v->enabled()) {
                virtualCamera = v;
                break;
            }
        // The inner break leaves only this root's components; this one ends the search, so the
        // first enabled virtual camera in root order wins.
        if (virtualCamera) break;
    }
    Camera* camera = Camera::MainOf(world_);
    if (!virtualCamera || !camera) return;
    camera->fieldOfView = virtualCamera->fieldOfView;
    // On a shared object the pose already matches, so only the field of view is copied.
    if (&camera->gameObject() != &virtualCamera->gameObject())
        camera->transform().SetPositionAndRotation(virtualCamera->transform().position(),
                                                   virtualCamera->transform().rotation());
}

void RenderSystem::Collect(const GameObject& object, bool insideCanvas,
                           std::vector<const Canvas*>& canvases) {
    // Passed down to the children only, so a canvas below another is not listed separately. It is
    // set before the enabled check, so a disabled canvas still keeps those below it out of the
    // list.
    bool canvasHere = false;
    for (const auto& component : object.components()) {
        if (dynamic_cast<const Canvas*>(component.get())) canvasHere = true;
        if (!component->enabled()) continue;
        if (const auto* renderer = dynamic_cast<const RendererComponent*>(component.get())) {
            const std::shared_ptr<const Mesh>& mesh = renderer->drawnMesh();
            if (!mesh) continue;
            const glm::mat4 model = WorldMatrix(renderer->transform());
            const auto& slots = renderer->sharedMaterials;
            // Stops at the shorter list: a mesh with three submeshes and two material slots draws
            // two. An empty slot or an alpha of 0 or less skips just that submesh. Of the rest,
            // alpha 0.5 goes to the transparent list and 1 to the opaque one.
            for (size_t i = 0; i < mesh->subMeshes().size() && i < slots.size(); ++i) {
                const Material* material = slots[i].get();
                if (!material || material->color.a <= 0) continue;
                MeshDraw draw{mesh,
                              static_cast<int>(i),
                              model,
                              material->color,
                              material->texture,
                              renderer->castShadows};
                (material->color.a < 1 ? frame_.transparent : frame_.opaque).push_back(std::move(draw));
            }
        } else if (const auto* canvas = dynamic_cast<const Canvas*>(component.get())) {
            if (!insideCanvas) canvases.push_back(canvas);
        } else if (const auto* light = dynamic_cast<const Light*>(component.get())) {
            // The flag doubles as the mark that a light was taken; Clear resets it each frame.
            if (frame_.light.directional) continue;  // the first light lights the scene
            frame_.light.directional = true;
            frame_.light.direction = light->transform().forward().normalized();
            frame_.light.color = light->color;
            frame_.light.intensity = light->intensity;
            frame_.light.ambient = light->ambientColor;
            // Without a ground colour both ambients are equal, so the ambient light does not vary
            // with the way a surface faces.
            frame_.light.groundAmbient = light->groundAmbientColor.value_or(light->ambientColor);
        }
    }
    for (const Transform* child : object.transform().children())
        if (child->gameObject().activeSelf())
            Collect(child->gameObject(), insideCanvas || canvasHere, canvases);
}

void RenderSystem::DrawFrame() {
    // Returning before Clear leaves the last drawn frame and the count as they were; a setting
    // changed meanwhile is applied at the next visible frame.
    if (!world_.application().visible) return;  // nobody would see it
    frame_.Clear();
    const RenderSize screen = renderer_->drawableSize();
    const RenderQuality& quality = RenderQuality::Of(world_);
    // The applied values start at -1, which is no level's index, so the first drawn frame always
    // sends the level to the backend. Later frames send it only on a change.
    if (quality.level() != appliedQuality_) {
        renderer_->ApplyQuality(quality.current());
        appliedQuality_ = quality.level();
    }
    if (const int vsync = world_.application().vSyncCount; vsync != appliedVSync_) {
        renderer_->SetVSync(vsync > 0);
        appliedVSync_ = vsync;
    }
    frame_.postProcessing = quality.postProcessing();
    atlas_.BeginFrame();
    // Must run before the camera is read below, or the view would lag one frame behind the virtual
    // camera.
    DriveCameras();

    if (const Camera* camera = Camera::MainOf(world_)) {
        frame_.camera.present = true;
        frame_.camera.view = ViewMatrix(camera->transform());
        frame_.camera.fieldOfView = camera->fieldOfView;
        frame_.camera.nearClip = camera->nearClipPlane;
        frame_.camera.farClip = camera->farClipPlane;
        frame_.camera.position = camera->transform().position();
        frame_.camera.clearColor = camera->backgroundColor;
    }

    std::vector<const Canvas*> canvases;
    for (const GameObject* root : world_.RootObjects())
        if (root->activeSelf()) Collect(*root, false, canvases);

    // Blended surfaces are drawn after the opaque ones, the farthest first.
    const glm::vec3 eye = ToGlm(frame_.camera.position);
    // Squared distance from the eye to the object's origin, the translation column of its matrix;
    // the order is the same without a square root. With the eye at 0, origins at z 3 and 5 give 9
    // and 25, so the one at 5 is drawn first. Submeshes of one object tie, and the stable sort
    // keeps their slot order.
    auto distance = [&](const MeshDraw& d) {
        const glm::vec3 p(d.model[3]);
        const glm::vec3 e = p - eye;
        return glm::dot(e, e);
    };
    std::stable_sort(frame_.transparent.begin(), frame_.transparent.end(),
                     [&](const MeshDraw& a, const MeshDraw& b) { return distance(a) > distance(b); });

    // A lower sortingOrder is drawn earlier and so ends up beneath; equal orders fall back to
    // creation order.
    std::stable_sort(canvases.begin(), canvases.end(), [](const Canvas* a, const Canvas* b) {
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        return a->creationOrder() < b->creationOrder();
    });
    for (const Canvas* canvas : canvases) {
        UiDrawList list;
        ui_.Build(*canvas, screen, list);
        if (list.indices.empty()) continue;
        if (list.worldSpace) {
            // The scale applies first, then the canvas's own transform: at a worldScale of 0.01,
            // 200 canvas pixels become 2 units before the object's scale.
            list.model = WorldMatrix(canvas->transform()) *
                         glm::scale(glm::mat4(1),
                                    glm::vec3(canvas->worldScale, canvas->worldScale, canvas->worldScale));
            frame_.worldCanvases.push_back(std::move(list));
        } else {
            frame_.screenCanvases.push_back(std::move(list));
        }
    }

    // Depends on the finished lists, so it comes after all collecting and sorting.
    // RecordAndCompare stands left of the && so that it runs on every drawn frame, even with reuse
    // switched off.
    frame_.sceneAsLast =
        scene_.RecordAndCompare(frame_, screen.width, screen.height, appliedQuality_) && reuseStillScene_;
    renderer_->Render(frame_);
    renderer_->Present();
    ++framesPresented_;
}

bool RenderSystem::WriteScreenshotPng(const std::filesystem::path& path, std::string* error) {
    return WritePng(renderer_->ReadPixels(), path, error);
}

bool WritePng(const PixelBuffer& pixels, const std::filesystem::path& path, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = "Render: cannot write the screenshot \"" + path.string() + "\": " + why;
        return false;
    };
    // The encoder reads width * height * 4 bytes without knowing the buffer's length, so a 2 x 2
    // image must hold exactly 16.
    if (pixels.empty() || pixels.width <= 0 || pixels.height <= 0 ||
        pixels.rgba.size() != static_cast<size_t>(pixels.width) * static_cast<size_t>(pixels.height) * 4)
        return fail("there are no pixels (nothing was drawn, or the backend keeps none)");
    std::string png;
    // Captures nothing, so it converts to the plain function pointer stb expects; the string
    // arrives through context.
    auto append = [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
    };
    if (!stbi_write_png_to_func(append, &png, pixels.width, pixels.height, 4, pixels.rgba.data(),
                                pixels.width * 4))
        return fail("PNG encoding failed");
    std::string writeError;
    // Encoding to memory first means a failed encode never reaches the file.
    if (!WriteFileAtomic(path, png, &writeError)) return fail(writeError);
    return true;
}

}  // namespace engine
