// The shop's room at each quality level, read back from a real window on a private Xvfb
// display: seen from the customers' side, the floor just in front of the counter lies in the
// counter's shadow at Sedang and Tinggi and is as bright as the open floor beside the counter
// at Rendah, which draws no shadow map; and the post pass darkens the corners of the picture
// while leaving its middle about as it was.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "GlWorld.hpp"
#include "XvfbServer.hpp"
#include "e2e/Pixels.hpp"
#include "engine/core/World.hpp"
#include "engine/math/Quaternion.hpp"
#include "engine/platform/Window.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/RenderMath.hpp"
#include "engine/render/RenderQuality.hpp"
#include "engine/render/RenderSystem.hpp"
#include "game/scene/ShopRoom.hpp"
#include "support/TempDirectory.hpp"

namespace {

using engine::Vector3;

// The camera stands beyond the counter, where the customers queue, and looks down at the
// floor in front of it. The light comes from above the back left, so the counter's top edge
// (z = -1.35, 1 unit high) throws its shadow about 0.7 units towards the camera. Both floor
// points lie on one row of the picture, mirrored about its middle, so the vignette dims them
// alike: one in the counter's shadow, one on open floor past the counter's right end.
const Vector3 kEye{1.75f, 1.6f, 1.5f};
const Vector3 kInShadow{0.3f, 0, -0.9f};
const Vector3 kOpenFloor{3.2f, 0, -0.9f};

class ShopQualityShotTest : public e2e::GlWorldTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(OpenWorld());
        AddShopRoom(*world);
        engine::GameObject& cameraObject = world->CreateObject("Main Camera");
        cameraObject.tag = "MainCamera";
        camera = &cameraObject.AddComponent<engine::Camera>();
        cameraObject.transform().setPosition(kEye);
        const Vector3 aim = (kInShadow + kOpenFloor) * 0.5f - kEye;
        const float pitch = glm::degrees(std::atan2(-aim.y, std::hypot(aim.x, aim.z)));
        const float yaw = glm::degrees(std::atan2(aim.x, aim.z));
        cameraObject.transform().setRotation(engine::Quaternion::Euler(pitch, yaw, 0));
    }

    // The picture at quality `level` with post-processing `post`, also written as a PNG,
    // which is kept in the temporary directory when the test fails.
    engine::PixelBuffer Shot(int level, bool post) {
        engine::RenderQuality::SetQualityLevel(level);
        engine::RenderQuality::SetPostProcessing(post);
        world->RunFrames(2);
        const std::string name = "esgabus-shop-" +
                                 engine::RenderQuality::names()[static_cast<size_t>(level)] +
                                 (post ? "-post" : "-plain") + ".png";
        std::string error;
        EXPECT_TRUE(render->WriteScreenshotPng(dir.Path() / name, &error)) << error;
        shots.push_back(name);
        return render->ReadPixels();
    }

    // Where `point` shows in the picture, in pixels from the top left.
    glm::ivec2 PixelOf(const Vector3& point) const {
        const glm::mat4 projection =
            glm::perspective(glm::radians(camera->fieldOfView), static_cast<float>(kWidth) / kHeight,
                             camera->nearClipPlane, camera->farClipPlane) *
            glm::scale(glm::mat4(1), glm::vec3(1, 1, -1)) * engine::ViewMatrix(camera->transform());
        const glm::vec4 clip = projection * glm::vec4(point.x, point.y, point.z, 1);
        const glm::vec2 ndc = glm::vec2(clip) / clip.w;
        return {static_cast<int>((ndc.x * 0.5f + 0.5f) * kWidth),
                static_cast<int>((0.5f - ndc.y * 0.5f) * kHeight)};
    }

    // Mean luminance (0..255) of the 21 x 21 pixels around `centre`.
    static double Luminance(const engine::PixelBuffer& p, glm::ivec2 centre) {
        double sum = 0;
        int n = 0;
        for (int y = centre.y - 10; y <= centre.y + 10; ++y)
            for (int x = centre.x - 10; x <= centre.x + 10; ++x) {
                const e2e::Rgb c = e2e::At(p, x, y);
                sum += 0.299 * c.r + 0.587 * c.g + 0.114 * c.b;
                ++n;
            }
        return sum / n;
    }

    void KeepShotsOnFailure() {
        if (!HasFailure()) return;
        for (const std::string& name : shots) {
            std::error_code ec;
            std::filesystem::copy_file(dir.Path() / name, std::filesystem::temp_directory_path() / name,
                                       std::filesystem::copy_options::overwrite_existing, ec);
        }
    }

    engine::Camera* camera = nullptr;
    std::vector<std::string> shots;
};

TEST_F(ShopQualityShotTest, TheCounterThrowsItsShadowAtSedangAndTinggiAndNoneAtRendah) {
    const glm::ivec2 shadowPixel = PixelOf(kInShadow), openPixel = PixelOf(kOpenFloor);
    ASSERT_NEAR(shadowPixel.y, openPixel.y, 2) << "one row: the vignette dims both alike";
    ASSERT_GT(shadowPixel.x, 100);
    ASSERT_LT(openPixel.x, kWidth - 100);
    ASSERT_GT(shadowPixel.y, 100);
    ASSERT_LT(shadowPixel.y, kHeight - 100);

    struct Case {
        int level;
        bool shadow;
    };
    for (const Case c : {Case{0, false}, Case{1, true}, Case{2, true}}) {
        for (const bool post : {true, false}) {
            SCOPED_TRACE(engine::RenderQuality::names()[static_cast<size_t>(c.level)] +
                         (post ? " with post-processing" : " without post-processing"));
            const engine::PixelBuffer p = Shot(c.level, post);
            ASSERT_EQ(p.width, kWidth);
            const double shade = Luminance(p, shadowPixel), open = Luminance(p, openPixel);
            EXPECT_GT(open, 120) << "the open floor reads bright";
            if (c.shadow)
                EXPECT_LT(shade, open * 0.85) << shade << " in the shadow against " << open << " in the open";
            else
                EXPECT_NEAR(shade, open, open * 0.05) << "no shadow map, no shadow";
        }
    }
    KeepShotsOnFailure();
}

TEST_F(ShopQualityShotTest, ThePostPassDarkensTheCornersAndKeepsTheMiddle) {
    const engine::PixelBuffer plain = Shot(1, false);
    const engine::PixelBuffer post = Shot(1, true);
    const glm::ivec2 middle{kWidth / 2, kHeight / 2};
    const double middlePlain = Luminance(plain, middle), middlePost = Luminance(post, middle);
    EXPECT_NEAR(middlePost, middlePlain, middlePlain * 0.08) << "the middle keeps its brightness";
    for (const glm::ivec2 corner : {glm::ivec2{15, 15}, glm::ivec2{kWidth - 16, 15},
                                    glm::ivec2{15, kHeight - 16}, glm::ivec2{kWidth - 16, kHeight - 16}}) {
        const double before = Luminance(plain, corner), after = Luminance(post, corner);
        EXPECT_LT(after, before * 0.9)
            << "corner " << corner.x << "," << corner.y << ": " << after << " against " << before;
    }
    KeepShotsOnFailure();
}

}  // namespace
