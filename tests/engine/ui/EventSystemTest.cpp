/*
 * Presses at chosen screen points and checks which of two overlapping buttons receives the click.
 * The fixture builds the scene before each test and counts the clicks of each button through a
 * listener. Click sends a press and a release through the world's event system, which picks the
 * target, and the tests then compare the counters. The backdrop fills the screen, so a press that
 * misses the front button still lands on something that can be counted.
 */
#include "engine/ui/EventSystem.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/EngineTestWorld.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/math/Vector3.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"

namespace {

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

class EventSystemTest : public engine_testing::EngineTestWorld {
protected:
    // A screen canvas with a full-screen backdrop button and, on top of it, a 200x100 button
    // at the centre; the headless screen is 1920x1080.
    void SetUp() override {
        world.Build([&] {
            GameObject& canvas = world.CreateObject("Canvas");
            canvas.AddComponent<engine::RectTransform>();
            // Equal to the headless screen size, so one layout unit is one pixel and the front
            // button covers x from 860 to 1060 and y from 490 to 590.
            canvas.AddComponent<engine::Canvas>().referenceResolution = {1920, 1080};
            backdrop = &MakeButton("Backdrop", canvas, backdropClicks);
            backdrop->GetComponent<engine::RectTransform>()->Stretch();
            // Made after the backdrop under the same parent, which puts it on top; swapping the
            // two would change who gets the press.
            front = &MakeButton("Front", canvas, frontClicks);
            front->GetComponent<engine::RectTransform>()->sizeDelta = {200, 100};
        });
    }

    GameObject& MakeButton(const std::string& name, GameObject& parent, int& clicks) {
        GameObject& object = world.CreateObject(name, &parent.transform());
        object.AddComponent<engine::RectTransform>();
        object.AddComponent<engine::Image>();
        // The listener keeps a reference to the counter, so clicks must outlive the button; the
        // fixture passes its own fields.
        object.AddComponent<engine::Button>().onClick.AddListener([&clicks] { ++clicks; });
        return object;
    }

    void Click(Vector2 at) {
        auto& events = engine::EventSystem::Of(world);
        // Press and release share the pointer id and the position, so the pair counts as one click
        // on one element.
        events.PointerDown(-1, at);
        events.PointerUp(-1, at);
    }

    GameObject* backdrop = nullptr;
    GameObject* front = nullptr;
    int backdropClicks = 0;
    int frontClicks = 0;
};

TEST_F(EventSystemTest, AnElementOfNoAreaCatchesNoPress) {
    struct Case {
        const char* what;
        Vector2 size;
        Vector3 scale;
    };
    const std::vector<Case> cases = {
        {"zero size", {0, 0}, Vector3::one()},
        {"scaled to 0", {200, 100}, Vector3::zero()},
        {"zero width", {0, 100}, Vector3::one()},
        {"flattened by its scale", {200, 100}, {1, 0, 1}},
    };
    // The first point is the centre, onto which the front button collapses; the others lie well
    // outside it, in case a flattened element seems to contain every point.
    const std::vector<Vector2> points = {{960, 540}, {10, 10}, {1900, 1070}, {300, 900}};
    for (const Case& c : cases) {
        front->GetComponent<engine::RectTransform>()->sizeDelta = c.size;
        front->transform().setLocalScale(c.scale);
        for (const Vector2& p : points) {
            // The fixture is shared by all cases and points, so the counters start again for each
            // press.
            frontClicks = backdropClicks = 0;
            EXPECT_EQ(engine::EventSystem::Of(world).Raycast(p), backdrop)
                << c.what << " at " << p.x << "," << p.y;
            Click(p);
            EXPECT_EQ(frontClicks, 0) << c.what;
            EXPECT_EQ(backdropClicks, 1) << c.what << ": the element behind takes the press";
        }
    }
}

TEST_F(EventSystemTest, APressGoesToTheTopmostElementUnderThePointer) {
    Click({960, 540});
    // Half the size is 100 by 50, so this point lies just inside the corner, and the one at +101
    // just outside the right edge.
    Click({960 + 99, 540 + 49});
    EXPECT_EQ(frontClicks, 2);
    Click({960 + 101, 540});
    EXPECT_EQ(backdropClicks, 1);
    // Grown back from scale 0, the element catches presses again.
    front->transform().setLocalScale(Vector3::zero());
    // At scale 0.5 the button reaches only 50 pixels from the centre: +40 hits it and +60 falls
    // through to the backdrop.
    front->transform().setLocalScale({0.5f, 0.5f, 1});
    Click({960 + 40, 540});
    Click({960 + 60, 540});
    EXPECT_EQ(frontClicks, 3);
    EXPECT_EQ(backdropClicks, 2);
}

}  // namespace
