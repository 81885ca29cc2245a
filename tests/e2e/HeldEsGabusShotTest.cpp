// The es gabus in the player's hand, as the player sees it: the real shop scene drawn by the
// OpenGL renderer in a real window on a private Xvfb display. An es gabus of three colours is
// made the way a player makes one (aim at the mould and press E, take a colour from a bowl and
// press E at the mould, three times, then E with an empty hand takes the es gabus), and the
// frame read back must show its three stripes where the hold point is, bottom first in the
// order the colours went in.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "ShopGlWorld.hpp"
#include "XvfbServer.hpp"
#include "engine/audio/AudioSystem.hpp"
#include "engine/audio/NullAudioBackend.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/input/InputSystem.hpp"
#include "engine/platform/Window.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/OpenGLRenderer.hpp"
#include "engine/render/RenderSystem.hpp"
#include "game/core/ItemColor.hpp"
#include "game/items/CetakanEsGabus.hpp"
#include "game/items/EsGabusObject.hpp"
#include "game/items/ItemCollectedColor.hpp"
#include "game/online/LeaderboardService.hpp"
#include "game/player/PlayerInteraction.hpp"
#include "game/scene/ShopScene.hpp"
#include "support/TempDirectory.hpp"

namespace {

using engine::GameObject;
using engine::Vector3;

constexpr double kFrame = 1.0 / 60.0;
// The interaction cooldown of 0.25 s in frames, rounded up.
constexpr int kCooldownFrames = 16;
constexpr Vector3 kEye{0, 1.6f, -2.6f};
// A point on the mould's collider as seen from the eye.
constexpr Vector3 kMouldPoint{0, 1.1f, -1.7f};

// Hue in degrees [0, 360), saturation and value in [0, 1], of an 8-bit RGB colour.
struct Hsv {
    float h = 0, s = 0, v = 0;
};

Hsv ToHsv(int r, int g, int b) {
    const float rf = static_cast<float>(r) / 255.0f, gf = static_cast<float>(g) / 255.0f,
                bf = static_cast<float>(b) / 255.0f;
    const float hi = std::max({rf, gf, bf}), lo = std::min({rf, gf, bf});
    Hsv out;
    out.v = hi;
    out.s = hi > 0 ? (hi - lo) / hi : 0;
    if (hi - lo <= 0) return out;
    float h = 0;
    if (hi == rf)
        h = std::fmod((gf - bf) / (hi - lo), 6.0f);
    else if (hi == gf)
        h = (bf - rf) / (hi - lo) + 2;
    else
        h = (rf - gf) / (hi - lo) + 4;
    out.h = h * 60.0f;
    if (out.h < 0) out.h += 360.0f;
    return out;
}

Hsv HexHsv(uint32_t rgb) {
    return ToHsv(static_cast<int>((rgb >> 16) & 0xFF), static_cast<int>((rgb >> 8) & 0xFF),
                 static_cast<int>(rgb & 0xFF));
}

float HueDistance(float a, float b) {
    const float d = std::fabs(a - b);
    return std::min(d, 360.0f - d);
}

// A layer colour as the shop's colour database paints it. On screen it stands for the pixels
// of about its hue that are strongly coloured and lit: light and shade change a surface's
// brightness and a little of its hue, not this much. The saturation floor keeps out the shop's
// own browns and the hand's skin (about 0.5), which lie near the yellow's hue.
struct Pour {
    ItemColor color;
    uint32_t rgb;
};
constexpr float kHueTolerance = 12;
constexpr float kMinSaturation = 0.65f;
constexpr float kMinValue = 0.2f;  // lit, not a shadow gone black

bool Matches(const Hsv& pixel, const Hsv& wanted) {
    return pixel.s >= kMinSaturation && pixel.v >= kMinValue &&
           HueDistance(pixel.h, wanted.h) <= kHueTolerance;
}

struct Rect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // [x0, x1) x [y0, y1), y from the top
};

// Pixels of `rect` that match `wanted`, their mean row and their extent (rows from the top).
struct ColorPatch {
    int count = 0;
    double meanRow = 0;
    int minX = 0, minY = 0, maxX = -1, maxY = -1;
};

ColorPatch Patch(const engine::PixelBuffer& pixels, const Rect& rect, const Hsv& wanted) {
    ColorPatch patch;
    double rows = 0;
    for (int y = rect.y0; y < rect.y1; ++y)
        for (int x = rect.x0; x < rect.x1; ++x) {
            const size_t i =
                (static_cast<size_t>(y) * static_cast<size_t>(pixels.width) + static_cast<size_t>(x)) * 4;
            if (!Matches(ToHsv(pixels.rgba[i], pixels.rgba[i + 1], pixels.rgba[i + 2]), wanted)) continue;
            if (patch.count == 0) {
                patch.minX = patch.maxX = x;
                patch.minY = patch.maxY = y;
            }
            patch.minX = std::min(patch.minX, x);
            patch.maxX = std::max(patch.maxX, x);
            patch.minY = std::min(patch.minY, y);
            patch.maxY = std::max(patch.maxY, y);
            ++patch.count;
            rows += y;
        }
    if (patch.count > 0) patch.meanRow = rows / patch.count;
    return patch;
}

// The real shop in a window of its own, drawn by the OpenGL renderer, on a stepped clock.
class HeldEsGabusShotTest : public e2e::ShopGlWorldTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(OpenShopWorld());
        world->LoadScene([this](engine::World& w) { scene = ShopScene::Build(w, {.playAtStart = true}); });
        Frames(3);  // the managers start and initialise

        GameObject* player = scene.player.get();
        ASSERT_NE(player, nullptr);
        interaction = player->GetComponent<PlayerInteraction>();
        mould = world->FindObjectOfType<CetakanEsGabus>();
        camera = engine::Camera::MainOf(*world);
        ASSERT_NE(interaction, nullptr);
        ASSERT_NE(mould, nullptr);
        ASSERT_NE(camera, nullptr);
        ASSERT_NE(interaction->heldPosition.get(), nullptr);
    }

    void Frames(int count) { world->RunFrames(count, kFrame); }
    // Turns the view so that the crosshair's ray passes through `point`.
    void AimAt(const Vector3& point) {
        camera->transform().setRotation(engine::Quaternion::LookRotation(point - kEye));
    }
    // E goes down for one frame and up in the next, then the cooldown passes.
    void PressE() {
        engine::Keyboard& keys = engine::InputSystem::Require(*world).keyboard();
        keys.SetKey("e", true);
        Frames(1);
        keys.SetKey("e", false);
        Frames(1 + kCooldownFrames);
    }
    ItemCollectedColor* Bowl(ItemColor color) const {
        for (GameObject* go : world->FindObjectsWithTag("ItemCollected"))
            if (auto* bowl = go->GetComponent<ItemCollectedColor>(); bowl && bowl->itemColor == color)
                return bowl;
        return nullptr;
    }

    // Where a world point lands in the frame, in pixels with y from the top, by the camera's
    // perspective (vertical field of view, the window's aspect).
    struct ScreenPoint {
        float x, y;
        bool inFront;
    };
    ScreenPoint Project(const Vector3& worldPoint) const {
        const Vector3 p = camera->transform().InverseTransformPoint(worldPoint);
        const float tanHalf = std::tan(camera->fieldOfView * 0.5f * 3.14159265f / 180.0f);
        const float aspect = static_cast<float>(kWidth) / static_cast<float>(kHeight);
        const float nx = p.x / (p.z * tanHalf * aspect), ny = p.y / (p.z * tanHalf);
        return {(nx + 1) * 0.5f * kWidth, (1 - ny) * 0.5f * kHeight, p.z > camera->nearClipPlane};
    }
    // The screen box around the hold point that a held thing of hand size fills: a block
    // reaching 0.15 to either side, 0.08 below and 0.16 above the hold point, 0.1 before and
    // behind it, in the hold point's own space; clipped to the frame.
    Rect HoldRegion() const {
        const engine::Transform& hold = *interaction->heldPosition.get();
        Rect rect{kWidth, kHeight, 0, 0};
        for (float x : {-0.15f, 0.15f})
            for (float y : {-0.08f, 0.16f})
                for (float z : {-0.1f, 0.1f}) {
                    const ScreenPoint s = Project(hold.TransformPoint({x, y, z}));
                    EXPECT_TRUE(s.inFront) << "the hold region lies in front of the near plane";
                    rect.x0 = std::min(rect.x0, static_cast<int>(std::floor(s.x)));
                    rect.y0 = std::min(rect.y0, static_cast<int>(std::floor(s.y)));
                    rect.x1 = std::max(rect.x1, static_cast<int>(std::ceil(s.x)));
                    rect.y1 = std::max(rect.y1, static_cast<int>(std::ceil(s.y)));
                }
        rect.x0 = std::clamp(rect.x0, 0, kWidth);
        rect.x1 = std::clamp(rect.x1, 0, kWidth);
        rect.y0 = std::clamp(rect.y0, 0, kHeight);
        rect.y1 = std::clamp(rect.y1, 0, kHeight);
        return rect;
    }

    engine::LogCapture log;
    ShopScene scene;
    PlayerInteraction* interaction = nullptr;
    CetakanEsGabus* mould = nullptr;
    engine::Camera* camera = nullptr;
};

TEST_F(HeldEsGabusShotTest, TheHeldEsGabusShowsItsThreeStripesBottomFirstInTheOrderPoured) {
    // Not in the colours' own order, so that a sorted stack would show.
    const std::array<Pour, 3> pours = {Pour{ItemColor::Kuning, 0xFDD835}, Pour{ItemColor::Biru, 0x1E88E5},
                                       Pour{ItemColor::Merah, 0xE53935}};
    const engine::Quaternion startView = camera->transform().rotation();
    const Rect region = HoldRegion();
    ASSERT_GT(region.x1 - region.x0, 40);
    ASSERT_GT(region.y1 - region.y0, 40);

    // The hand empty, the view as the game starts: none of the three colours where the held
    // item will be, so what is counted there later is the es gabus.
    Frames(1);
    const engine::PixelBuffer before = render->ReadPixels();
    ASSERT_EQ(before.width, kWidth);
    ASSERT_EQ(before.height, kHeight);
    for (const Pour& pour : pours)
        EXPECT_LT(Patch(before, region, HexHsv(pour.rgb)).count, 50)
            << ItemColorName(pour.color) << " already shows in the hold region with an empty hand";

    // The mould sets out an es gabus; each colour goes from its bowl into the hand and from the
    // hand into the mould; then the empty hand takes the finished es gabus.
    AimAt(kMouldPoint);
    PressE();
    ASSERT_NE(mould->GetEsGabus(), nullptr) << "E at the empty mould sets out an es gabus";
    for (const Pour& pour : pours) {
        ItemCollectedColor* bowl = Bowl(pour.color);
        ASSERT_NE(bowl, nullptr) << ItemColorName(pour.color);
        AimAt(bowl->transform().position() + Vector3{0, 0.03f, 0});
        PressE();
        ASSERT_NE(interaction->heldItem(), nullptr) << "E at the " << ItemColorName(pour.color) << " bowl";
        AimAt(kMouldPoint);
        PressE();
        ASSERT_EQ(interaction->heldItem(), nullptr) << "the colour went into the mould";
    }
    GameObject* made = mould->GetEsGabus();
    ASSERT_NE(made, nullptr);
    AimAt(kMouldPoint);
    PressE();
    GameObject* held = interaction->heldItem();
    ASSERT_EQ(held, made) << "E with an empty hand takes the es gabus from the mould";
    EsGabusObject* es = held->GetComponent<EsGabusObject>();
    ASSERT_NE(es, nullptr);
    ASSERT_EQ(es->listColor, (std::vector<ItemColor>{pours[0].color, pours[1].color, pours[2].color}));

    camera->transform().setRotation(startView);
    Frames(2);
    const engine::PixelBuffer after = render->ReadPixels();
    ASSERT_EQ(after.width, kWidth);

    std::array<ColorPatch, 3> patches;
    std::ostringstream seen;
    seen << "hold region x " << region.x0 << ".." << region.x1 << ", y " << region.y0 << ".." << region.y1
         << ":";
    for (size_t i = 0; i < pours.size(); ++i) {
        patches[i] = Patch(after, region, HexHsv(pours[i].rgb));
        const ColorPatch& p = patches[i];
        seen << " " << ItemColorName(pours[i].color) << " " << p.count << " px, mean row " << p.meanRow
             << ", x " << p.minX << ".." << p.maxX << ", y " << p.minY << ".." << p.maxY << ";";
    }
    for (size_t i = 0; i < pours.size(); ++i) {
        const ColorPatch& p = patches[i];
        // Each stripe is a band of its own: the es gabus is a tenth of a unit wide half a unit
        // from the eye, so a third of it covers about ten thousand pixels of this frame; one of
        // half the size, or one mostly hidden, falls well short of this.
        EXPECT_GT(p.count, 4000) << ItemColorName(pours[i].color) << " stripe; " << seen.str();
        // Whole in the frame: no stripe runs off its right or bottom edge.
        EXPECT_LT(p.maxX, kWidth - 1) << ItemColorName(pours[i].color) << " stripe; " << seen.str();
        EXPECT_LT(p.maxY, kHeight - 1) << ItemColorName(pours[i].color) << " stripe; " << seen.str();
    }
    // Poured first sits lowest: rows grow downward, so the mean row falls stripe by stripe.
    EXPECT_GT(patches[0].meanRow, patches[1].meanRow + 10) << seen.str();
    EXPECT_GT(patches[1].meanRow, patches[2].meanRow + 10) << seen.str();

    // A failed look is kept as a picture, outside the test's own directory, which goes with it.
    if (HasFailure()) {
        const std::string shot = ::testing::TempDir() + "held-es-gabus-" + std::to_string(getpid()) + ".png";
        std::string error;
        if (render->WriteScreenshotPng(shot, &error))
            std::fprintf(stderr, "the frame looked at is in %s\n", shot.c_str());
        else
            std::fprintf(stderr, "the frame looked at could not be written: %s\n", error.c_str());
    }
}

}  // namespace
