// The render peer: the box version of the shop that Godot 3 draws in
// shared/bench/peer-godot-render/ (its README describes the scene box by box), drawn by our
// engine in a real window, so the two renderers can be put side by side as a ratio.
//
// The same boxes, colours, light, ambient, clear colour, camera and two labels; 2x
// multisampling; EXTRA small boxes in a grid on the floor, each its own renderer with its own
// material, as the peer makes each its own mesh instance and material. Boxes of one size share
// one mesh, as the game's scenes share their primitives. The world runs as the game runs it:
// the real clock, no vsync, no frame pacing, the render system collecting the scene each frame.
//
// Timed as the peer times it: 60 warm-up frames, then the 600 intervals between the starts of
// consecutive frames; p50, p90 and p99 are read from the sorted intervals at n/2, n*0.9 and
// n*0.99.
//
//   bench_render_peer [--extra N] [--shadows 0|1] [--screenshot FILE]
//
// Prints one RESULT line in the form of the peer's. `draws` is the number of mesh draws our
// frame holds (one per box); the peer's figure is its scene's child count, which is its boxes
// plus the light, the environment, the camera and the HUD layer.
#include <CLI/CLI.hpp>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <system_error>
#include <tuple>
#include <vector>

#include "engine/core/GameObject.hpp"
#include "engine/core/World.hpp"
#include "engine/math/Color.hpp"
#include "engine/math/Quaternion.hpp"
#include "engine/math/Vector3.hpp"
#include "engine/platform/LargePages.hpp"
#include "engine/platform/Window.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Light.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/OpenGLRenderer.hpp"
#include "engine/render/RenderQuality.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"

namespace {

using engine::Color;
using engine::Vector3;
using Clock = std::chrono::steady_clock;

constexpr int kWarmUp = 60;
constexpr int kFrames = 600;
constexpr float kPi = 3.14159265358979f;

// Godot's space is right-handed and our game's left-handed. The peer's camera is turned to look
// along +z, where Godot has world -x on the right of the screen and we have +x: mirroring x
// gives the same picture.
Vector3 FromPeer(float x, float y, float z) { return {-x, y, z}; }

// Builds the peer's boxes in `world`, one object and renderer and material each.
class BoxBuilder {
public:
    explicit BoxBuilder(engine::World& world) : world_(world) {}

    // A box of full size `size` centred on the peer's point (x, y, z).
    void Box(Vector3 size, float x, float y, float z, Color color) {
        auto& object = world_.CreateObject("Box");
        object.transform().setPosition(FromPeer(x, y, z));
        object.AddComponent<engine::MeshRenderer>(MeshOf(size), std::make_shared<engine::Material>("Box", color));
        ++count_;
    }

    int count() const { return count_; }

private:
    std::shared_ptr<const engine::Mesh> MeshOf(Vector3 size) {
        auto& mesh = meshes_[{size.x, size.y, size.z}];
        if (!mesh) mesh = engine::Mesh::Box(size);
        return mesh;
    }

    engine::World& world_;
    std::map<std::tuple<float, float, float>, std::shared_ptr<const engine::Mesh>> meshes_;
    int count_ = 0;
};

void BuildShop(engine::World& world, BoxBuilder& b, int extra) {
    const Color wall(0.80f, 0.72f, 0.58f);
    // The room: floor, ceiling, back, left and right walls, the front wall around the door gap.
    b.Box({8, 0.1f, 10}, 0, -0.05f, 1, Color(0.76f, 0.58f, 0.42f));
    b.Box({8, 0.1f, 10}, 0, 3.05f, 1, Color(0.9f, 0.88f, 0.84f));
    b.Box({8, 3, 0.1f}, 0, 1.5f, -4, wall);
    b.Box({0.1f, 3, 10}, -4, 1.5f, 1, wall);
    b.Box({0.1f, 3, 10}, 4, 1.5f, 1, wall);
    b.Box({5, 3, 0.1f}, -1.5f, 1.5f, 6, wall);
    b.Box({1, 3, 0.1f}, 3.5f, 1.5f, 6, wall);
    b.Box({2, 1, 0.1f}, 2, 2.5f, 6, wall);
    // Counter, mould tray, side table with six bowls, bin, crate.
    b.Box({4, 1, 0.6f}, 0, 0.5f, -1.7f, Color(0.89f, 0.84f, 0.77f));
    b.Box({0.5f, 0.09f, 0.35f}, 0, 1.045f, -1.7f, Color(0.55f, 0.58f, 0.57f));
    b.Box({0.5f, 0.9f, 1.3f}, -1.1f, 0.45f, -2.6f, Color(0.6f, 0.45f, 0.3f));
    const Color bowls[6] = {Color(0.9f, 0.22f, 0.21f),  Color(0.26f, 0.63f, 0.28f), Color(0.12f, 0.53f, 0.9f),
                            Color(0.99f, 0.85f, 0.21f), Color(0.56f, 0.14f, 0.67f), Color(0.94f, 0.38f, 0.57f)};
    for (int i = 0; i < 6; ++i) b.Box({0.15f, 0.08f, 0.15f}, -1.1f, 0.94f, -3.1f + 0.2f * i, bowls[i]);
    b.Box({0.4f, 0.8f, 0.4f}, 1.0f, 0.4f, -2.9f, Color(0.3f, 0.6f, 0.35f));
    b.Box({0.5f, 0.4f, 0.5f}, -1.5f, 0.8f, -3.2f, Color(0.6f, 0.4f, 0.2f));
    // Three customers in the queue, eight parts each, and an order card of four bars.
    for (int c = 0; c < 3; ++c) {
        const float x = -0.8f + 0.8f * c, z = -1.0f;
        const Color skin(0.78f, 0.55f, 0.35f), trousers(0.15f, 0.15f, 0.3f);
        b.Box({0.15f, 0.8f, 0.15f}, x - 0.1f, 0.4f, z, trousers);
        b.Box({0.15f, 0.8f, 0.15f}, x + 0.1f, 0.4f, z, trousers);
        b.Box({0.45f, 0.55f, 0.25f}, x, 1.08f, z, Color(0.3f + 0.2f * c, 0.4f, 0.6f - 0.15f * c));
        b.Box({0.12f, 0.6f, 0.12f}, x - 0.3f, 1.08f, z, skin);
        b.Box({0.12f, 0.6f, 0.12f}, x + 0.3f, 1.08f, z, skin);
        b.Box({0.25f, 0.25f, 0.25f}, x, 1.5f, z, skin);
        b.Box({0.27f, 0.08f, 0.27f}, x, 1.66f, z, Color(0.3f, 0.2f, 0.1f));
        b.Box({0.16f, 0.06f, 0.2f}, x, 0.03f, z - 0.03f, Color(0.6f, 0.1f, 0.1f));
        b.Box({0.3f, 0.4f, 0.02f}, x - 0.33f, 1.8f, z, Color(1, 1, 1));
        for (int bar = 0; bar < 4; ++bar)
            b.Box({0.24f, 0.05f, 0.03f}, x - 0.33f, 1.66f + 0.08f * bar, z - 0.01f, bowls[(bar + c) % 6]);
    }
    // The extra boxes: a square grid on the floor between the counter and the door.
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(std::max(extra, 1)))));
    const float span = static_cast<float>(std::max(side - 1, 1));
    for (int i = 0; i < extra; ++i) {
        const int gx = i % side, gz = i / side;
        b.Box({0.12f, 0.12f, 0.12f}, -3.5f + 7.0f * gx / span, 0.06f, -0.5f + 6.0f * gz / span, bowls[i % 6]);
    }

    // The peer's light: rotated -55 degrees about x, then -35 about y (Godot's order), shining
    // along its -z; mirrored into our space like everything else.
    const float pitch = -55 * kPi / 180, yaw = -35 * kPi / 180;
    const Vector3 afterPitch(0, std::sin(pitch), -std::cos(pitch));
    const Vector3 shines(afterPitch.z * std::sin(yaw), afterPitch.y, afterPitch.z * std::cos(yaw));
    auto& sun = world.CreateObject("Sun").AddComponent<engine::Light>();
    sun.transform().setRotation(engine::Quaternion::LookRotation(FromPeer(shines.x, shines.y, shines.z)));
    sun.intensity = 0.9f;
    sun.ambientColor = Color(0.55f, 0.52f, 0.48f);  // one ambient from every side, as the peer's

    // The player's eye: (0, 1.6, -2.6) looking toward +z, 18 degrees down.
    auto& eye = world.CreateObject("Main Camera");
    eye.tag = "MainCamera";
    eye.transform().setPosition(FromPeer(0, 1.6f, -2.6f));
    eye.transform().setLocalEulerAngles({18, 0, 0});
    auto& camera = eye.AddComponent<engine::Camera>();
    camera.fieldOfView = 60;
    camera.backgroundColor = Color(0.74f, 0.86f, 0.96f);

    // The HUD: the money top left and the aim hint under the centre, where the peer's labels
    // stand (Godot's pixels from the top left; its default font scaled by 2 and by 1.5).
    auto& hud = world.CreateObject("HUD");
    hud.AddComponent<engine::Canvas>().UseReferenceLayout();
    auto label = [&](const char* text, float left, float top, float size) {
        auto& object = world.CreateObject(text, &hud.transform());
        auto& rect = object.AddComponent<engine::RectTransform>();
        rect.anchorMin = rect.anchorMax = rect.pivot = {0, 1};
        rect.anchoredPosition = {left, -top};
        rect.sizeDelta = {400, size * 1.5f};
        auto& t = object.AddComponent<engine::Text>();
        t.alignment = engine::TextAlignment::UpperLeft;
        t.fontSize = size;
        t.color = Color(1, 1, 1);
        t.setText(text);
    };
    label("Rp0", 24, 20, 24);
    label("Siapkan Bahan", 580, 380, 18);
}

double Milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

}  // namespace

int main(int argc, char** argv) {
    int extra = 0;
    int shadows = 0;
    std::string screenshot;
    CLI::App cli{"The Godot render peer's box shop drawn by our engine; prints frame-time percentiles"};
    cli.add_option("--extra", extra, "Extra small boxes on the floor")->check(CLI::NonNegativeNumber);
    cli.add_option("--shadows", shadows, "The main light casts shadows (1) or not (0)")->check(CLI::Range(0, 1));
    cli.add_option("--screenshot", screenshot, "Write the last frame to this PNG file");
    CLI11_PARSE(cli, argc, argv);

    engine::UseLargePagesForHeap();  // as the game does at its start
    std::string error;
    auto window = engine::Window::Create(
        {.title = "render peer", .width = 1280, .height = 720, .resizable = false, .highDpi = false, .vsync = false},
        &error);
    if (!window) {
        std::fprintf(stderr, "render_peer: cannot open the window: %s\n", error.c_str());
        return 1;
    }
    auto renderer = engine::OpenGLRenderer::Create(*window, &error);
    if (!renderer) {
        std::fprintf(stderr, "render_peer: cannot draw in the window: %s\n", error.c_str());
        return 1;
    }
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("esgabus-render-peer-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    int status = 0;
    {
        engine::World world({.dataDirectory = dir, .realClock = true, .pace = false, .displayWaits = false});
        world.application().vSyncCount = 0;
        engine::OpenGLRenderer* gl = renderer.get();
        engine::RenderSystem& render = engine::RenderSystem::Install(world, std::move(renderer));
        world.AddPoller(engine::FramePhase::Events, [&window] { window->PumpEvents(); });
        // The peer draws its still scene anew every frame: so does this one, or the renderer
        // would show its kept image and time only the labels.
        render.SetReuseStillScene(false);
        // 2x multisampling is the game's "Sedang"; the post pass is off, as the peer's
        // environment has no tone mapping, vignette or FXAA.
        engine::RenderQuality::Of(world).SetLevel(1);
        engine::RenderQuality::Of(world).SetPost(false);

        BoxBuilder boxes(world);
        BuildShop(world, boxes, extra);

        std::vector<double> intervals;
        intervals.reserve(kFrames);
        Clock::time_point last{};
        for (int frame = 0; frame <= kWarmUp + kFrames; ++frame) {
            const Clock::time_point now = Clock::now();
            if (frame > kWarmUp) intervals.push_back(Milliseconds(now - last));
            last = now;
            if (frame == kWarmUp + kFrames) break;
            world.Step();
            if (frame == 0) {
                // The render system has handed the backend "Sedang" (2x, a shadow map); the
                // shadows follow the flag. It hands a level over only when the choice changes,
                // so this one holds for the run.
                engine::QualityLevel level = engine::RenderQuality::levels()[1];
                if (!shadows) level.shadowMapSize = 0;
                gl->ApplyQuality(level);
            }
        }
        if (!screenshot.empty() && !render.WriteScreenshotPng(screenshot, &error)) {
            std::fprintf(stderr, "render_peer: %s\n", error.c_str());
            status = 1;
        }
        std::sort(intervals.begin(), intervals.end());
        const size_t n = intervals.size();
        const auto& drawn = render.lastFrame();
        std::printf("RESULT extra=%d shadows=%s frames=%zu p50_ms=%.3f p90_ms=%.3f p99_ms=%.3f draws=%zu "
                    "msaa=%d boxes=%d\n",
                    extra, shadows ? "True" : "False", n, intervals[n / 2],
                    intervals[static_cast<size_t>(static_cast<double>(n) * 0.9)],
                    intervals[static_cast<size_t>(static_cast<double>(n) * 0.99)],
                    drawn.opaque.size() + drawn.transparent.size(), gl->msaaSamples(), boxes.count());
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return status;
}
