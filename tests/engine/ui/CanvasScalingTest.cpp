#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "engine/EngineTestWorld.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/RectTransform.hpp"

namespace {

using engine::Canvas;
using engine::RenderSize;

class CanvasScalingTest : public engine_testing::EngineTestWorld {
protected:
    Canvas& MakeCanvas() {
        engine::GameObject& o = world.CreateObject("Canvas");
        o.AddComponent<engine::RectTransform>();
        Canvas& canvas = o.AddComponent<Canvas>();
        canvas.UseReferenceLayout();
        return canvas;
    }
};

struct Device {
    const char* name;
    RenderSize screen;
    float pixelsPerDp;  // the device's density: dots per inch / 160
};

// Phones held sideways (at least 360 dp on their short side, as phones have been for a decade),
// tablets and desktops, up to 4K.
const std::vector<Device> kDevices = {
    {"phone 1280x720 xhdpi", {1280, 720}, 2},      {"phone 1920x1080 xxhdpi", {1920, 1080}, 3},
    {"phone 2400x1080 20:9", {2400, 1080}, 2.75f}, {"phone 3200x1440 20:9", {3200, 1440}, 3.5f},
    {"tablet 2048x1536 4:3", {2048, 1536}, 2},     {"desktop 1366x768", {1366, 768}, 0.6f},
    {"desktop 1920x1080", {1920, 1080}, 0.6f},     {"desktop 4K", {3840, 2160}, 0.9f},
};

TEST_F(CanvasScalingTest, TheStandardLayoutKeepsItsProportionsOnEveryScreen) {
    Canvas& canvas = MakeCanvas();
    engine::GameObject& button = world.CreateObject("Play", &canvas.transform());
    auto& rect = button.AddComponent<engine::RectTransform>();
    rect.sizeDelta = {320, Canvas::kMinTouchTarget};
    rect.anchoredPosition = {0, 100};
    for (const Device& d : kDevices) {
        std::array<engine::Vector2, 4> c;
        ASSERT_TRUE(Canvas::GetScreenCorners(button, d.screen, c));
        const float scale = canvas.ScaleFactor(d.screen);
        // Square pixels: the same scale both ways, so nothing is stretched.
        EXPECT_NEAR((c[2].x - c[0].x) / 320, scale, 1e-4f) << d.name;
        EXPECT_NEAR((c[2].y - c[0].y) / Canvas::kMinTouchTarget, scale, 1e-4f) << d.name;
        // It stays centred, and the canvas covers the whole window.
        EXPECT_NEAR((c[0].x + c[2].x) * 0.5f, d.screen.width * 0.5f, 1e-2f) << d.name;
        const engine::UiRect root = canvas.RootRect(d.screen);
        EXPECT_NEAR(root.width * scale, static_cast<float>(d.screen.width), 0.05f) << d.name;
        EXPECT_NEAR(root.height * scale, static_cast<float>(d.screen.height), 0.05f) << d.name;
        // The reference area always fits in the blend: the shorter side never loses more than
        // the aspect ratio demands.
        EXPECT_GT(root.width, 1100) << d.name;
        EXPECT_GT(root.height, 600) << d.name;
    }
}

TEST_F(CanvasScalingTest, AMinimumTouchTargetIsAtLeast48DpOnEveryPhoneAndTablet) {
    Canvas& canvas = MakeCanvas();
    for (const Device& d : kDevices) {
        if (d.pixelsPerDp < 1) continue;  // desktops: a mouse, and far larger in pixels anyway
        const float pixels = Canvas::kMinTouchTarget * canvas.ScaleFactor(d.screen);
        EXPECT_GE(pixels / d.pixelsPerDp, 48 - 0.01f) << d.name;
    }
    EXPECT_FLOAT_EQ(Canvas::kMinTouchTarget * canvas.ScaleFactor({3840, 2160}), 288);
}

TEST_F(CanvasScalingTest, TheMatchBlendsFollowingTheWidthAndTheHeight) {
    Canvas& canvas = MakeCanvas();
    struct Case {
        float match;
        RenderSize screen;
        float scale;
    };
    const std::vector<Case> cases = {
        {0, {2560, 720}, 2},    {1, {2560, 720}, 1},    {0.5f, {2560, 720}, 1.41421356f},
        {0.5f, {1280, 720}, 1}, {0.5f, {640, 1440}, 1},  // held upright: the halving and doubling cancel
        {0.5f, {0, 0}, 1},                               // a window not open yet: no division by zero
    };
    for (const Case& c : cases) {
        canvas.matchWidthOrHeight = c.match;
        EXPECT_NEAR(canvas.ScaleFactor(c.screen), c.scale, 1e-5f) << c.match << " " << c.screen.width;
    }
}

}  // namespace
