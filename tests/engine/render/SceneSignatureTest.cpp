// The render system's verdict on each frame's 3D part (RenderFrame::sceneAsLast), on the null
// backend: a still scene repeats from its second frame on, and every change that alters the
// 3D image (a transform however small, the camera, a material's colour or texture, the light,
// a world canvas, the post switch, the quality level, the window size) breaks the repeat in
// the very frame it happens, while the screen canvases, drawn over the 3D image, do not.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/EngineTestWorld.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Light.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/NullRenderer.hpp"
#include "engine/render/RenderQuality.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/render/Texture.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"

namespace {

using engine::Color;
using engine::GameObject;

// Fixture with one of each thing that makes up the 3D image, plus a screen canvas that does not.
// The pointers kept here let a test change a single part between two frames.
class SceneSignatureTest : public engine_testing::EngineTestWorld {
protected:
    void SetUp() override {
        auto backend = std::make_unique<engine::NullRenderer>(engine::RenderSize{1280, 720});
        // Taken before the move, which empties backend. The window-size case later resizes the
        // backend through it.
        null = backend.get();
        system = &engine::RenderSystem::Install(world, std::move(backend));

        GameObject& cameraObject = world.CreateObject("Main Camera");
        cameraObject.tag = "MainCamera";
        camera = &cameraObject.AddComponent<engine::Camera>();
        cameraObject.transform().setPosition({0, 1, -3});
        sun = &world.CreateObject("Sun").AddComponent<engine::Light>();
        sun->transform().setLocalEulerAngles({50, 30, 0});

        // Kept apart from the material so that a test can write into the texture while the
        // material goes on pointing to the same object.
        texture = engine::Texture::Create(2, 2, engine::TextureFormat::Rgba8);
        material = std::make_shared<engine::Material>("paint", Color::FromHex(0x1E88E5));
        material->texture = texture;
        box = &world.CreateObject("Box").AddComponent<engine::MeshRenderer>(engine::Mesh::Box(), material);
        box->transform().setPosition({0, 1, 0});

        GameObject& board = world.CreateObject("Board");
        board.transform().setPosition({0, 1, -1});
        board.AddComponent<engine::RectTransform>().sizeDelta = {400, 400};
        auto& boardCanvas = board.AddComponent<engine::Canvas>();
        // Makes this canvas part of the 3D scene. At the scale below, its 400 pixels span 0.4
        // world units.
        boardCanvas.renderMode = engine::RenderMode::WorldSpace;
        boardCanvas.worldScale = 0.001f;
        boardImage = &board.AddComponent<engine::Image>();

        GameObject& hud = world.CreateObject("HUD");
        // Left in its default mode, this canvas goes to the screen list, so changing its panel
        // must not count as a change of the scene.
        hud.AddComponent<engine::Canvas>();
        GameObject& panel = world.CreateObject("Panel", &hud.transform());
        panel.AddComponent<engine::RectTransform>().sizeDelta = {300, 300};
        hudImage = &panel.AddComponent<engine::Image>();
    }

    // Tells how the last frame compares with the one just before it, so its meaning moves on with
    // every frame drawn.
    bool Repeats() { return system->lastFrame().sceneAsLast; }

    engine::NullRenderer* null = nullptr;
    engine::RenderSystem* system = nullptr;
    engine::Camera* camera = nullptr;
    engine::Light* sun = nullptr;
    std::shared_ptr<engine::Texture> texture;
    std::shared_ptr<engine::Material> material;
    engine::MeshRenderer* box = nullptr;
    engine::Image* boardImage = nullptr;
    engine::Image* hudImage = nullptr;
};

TEST_F(SceneSignatureTest, AStillSceneRepeatsFromItsSecondFrameAndTheScreenUiDoesNotBreakIt) {
    Frames(1);
    EXPECT_FALSE(Repeats()) << "the first frame has nothing to repeat";
    Frames(1);
    EXPECT_TRUE(Repeats());
    Frames(3);
    EXPECT_TRUE(Repeats());
    // The screen canvas is drawn over the 3D image, never into it.
    hudImage->color = Color::FromHex(0xE53935);
    Frames(1);
    EXPECT_TRUE(Repeats());
    // 1 + 1 + 3 + 1 frames. A repeated frame is still handed to the backend, which counts it like
    // the others.
    EXPECT_EQ(null->framesRendered(), 6);
}

TEST_F(SceneSignatureTest, EveryChangeToThe3DImageBreaksTheRepeatInItsOwnFrame) {
    // A name for the failure message and the action that makes the change.
    struct Change {
        std::string what;
        std::function<void()> make;
    };
    // The changes are applied in turn and not undone, so each one must differ from what the
    // earlier ones left. The flags are therefore flipped instead of set to a fixed value, and the
    // box is hidden before it is shown again.
    const std::vector<Change> changes = {
        {"a box moved by a millionth",
         [&] {
             // Only x changes, from 0 to 0.000001. The comparison must be exact, because a
             // tolerance would take this for a still scene.
             box->transform().setPosition({1e-6f, 1, 0});
         }},
        {"a box turned",
         [&] {
             box->transform().setLocalEulerAngles({0, 0.01f, 0});
         }},
        {"a box scaled",
         [&] {
             box->transform().setLocalScale({1, 1.001f, 1});
         }},
        {"the camera moved",
         [&] {
             camera->transform().setPosition({0, 1.001f, -3});
         }},
        {"the field of view", [&] { camera->fieldOfView = 61; }},
        {"the clear colour", [&] { camera->backgroundColor = Color(0.2f, 0.1f, 0.1f); }},
        {"a material's colour", [&] { material->color = Color::FromHex(0x43A047); }},
        {"a texel of its texture",
         [&] {
             const uint8_t red[4] = {255, 0, 0, 255};
             // The material and its texture pointer stay the same and only the contents change, so
             // comparing pointers alone would miss it.
             texture->Write(0, 0, 1, 1, red);
         }},
        {"the shadow flag", [&] { box->castShadows = !box->castShadows; }},
        {"the light's colour", [&] { sun->color = Color(1, 0.9f, 0.8f); }},
        {"the light's direction",
         [&] {
             // One degree more pitch than SetUp gave the light; its position and colour are
             // untouched.
             sun->transform().setLocalEulerAngles({51, 30, 0});
         }},
        {"the ambient", [&] { sun->ambientColor = Color(0.5f, 0.5f, 0.5f); }},
        {"a world canvas's image", [&] { boardImage->color = Color::FromHex(0xFDD835); }},
        {"the post switch",
         [&] { engine::RenderQuality::SetPostProcessing(!engine::RenderQuality::GetPostProcessing()); }},
        {"the quality level",
         [&] { engine::RenderQuality::SetQualityLevel((engine::RenderQuality::GetQualityLevel() + 1) % 3); }},
        {"the window size",
         [&] {
             // The scene itself is the same, but the image has to be drawn at another size than
             // the 1280 x 720 of SetUp.
             null->SetDrawableSize({1024, 576});
         }},
        {"an object hidden", [&] { box->gameObject().SetActive(false); }},
        {"an object shown", [&] { box->gameObject().SetActive(true); }},
    };
    // The first frame never repeats and the second one does. Without this still start, a broken
    // repeat in the loop would prove nothing.
    Frames(2);
    ASSERT_TRUE(Repeats());
    for (const Change& change : changes) {
        change.make();
        // This frame is the first to contain the change and must already report it.
        Frames(1);
        EXPECT_FALSE(Repeats()) << change.what;
        // With nothing changed since, the scene must be still again. This catches a change that
        // would go on being reported, and prepares the start for the next case.
        Frames(1);
        EXPECT_TRUE(Repeats()) << "still again after " << change.what;
    }
}

}  // namespace
