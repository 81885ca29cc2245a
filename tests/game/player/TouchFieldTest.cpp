// The touch look area and the on-screen keys: screen controls that pointers press through the
// UI event system, fed from the virtual mouse and touch screen as a player's fingers would.
#include "game/player/TouchField.hpp"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/input/InputSystem.hpp"
#include "engine/render/VirtualCamera.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "game/ShopTestWorld.hpp"
#include "game/player/InputReader.hpp"
#include "game/player/PlayerController.hpp"
#include "game/player/PlayerInteraction.hpp"
#include "game/player/PlayerLook.hpp"
#include "support/TempDirectory.hpp"

namespace {

using engine::Vector2;

// Inside and outside the look area, which covers the left half of the 1920 x 1080 screen.
constexpr Vector2 kInside{400, 500};
constexpr Vector2 kInsideToo{700, 300};
constexpr Vector2 kOutside{1500, 500};

// A screen canvas with the look area (a clear image over the left half of the screen
// carrying the TouchField) and a player whose controller hands the area its look.
class TouchFieldTest : public ::testing::Test {
protected:
    void SetUp() override {
        input.touchscreen().SetPresent(true);
        engine::EventSystem::Of(world);
        world.Build([&] {
            engine::GameObject& playerObject = world.CreateObject("Player");
            interaction = &playerObject.AddComponent<PlayerInteraction>();
            auto& controller = playerObject.AddComponent<PlayerController>();
            engine::GameObject& eye = world.CreateObject("Orientation", &playerObject.transform());
            engine::GameObject& holder = world.CreateObject("PlayerCamera");
            auto& virtualCamera = holder.AddComponent<engine::VirtualCamera>();
            look = &holder.AddComponent<PlayerLook>();
            look->mouseSensitivity = 1;
            look->playerCamera = holder.transform();
            look->orientation = eye.transform();
            look->virtualCamera = virtualCamera;
            controller.playerLook = *look;

            engine::GameObject& canvas = world.CreateObject("Canvas");
            canvas.AddComponent<engine::RectTransform>().Stretch();
            canvas.AddComponent<engine::Canvas>();
            engine::GameObject& area = world.CreateObject("TouchLookArea", &canvas.transform());
            auto& rect = area.AddComponent<engine::RectTransform>();
            rect.Stretch();
            rect.anchorMax = {0.5f, 1};
            area.AddComponent<engine::Image>().color = engine::Color::clear();
            field = &area.AddComponent<TouchField>();
        });
        Frame();  // the area's first frame fetches the look
    }

    void Frame() { world.Step(1.0 / 60.0); }
    Vector2 Dist() const { return look->touchDist; }
    engine::Touchscreen& Touch() { return input.touchscreen(); }
    engine::Mouse& Mouse() { return input.mouse(); }

    testing_support::TempDirectory dir;
    engine::LogCapture log;
    engine::World world{engine::WorldConfig{.dataDirectory = dir.Path()}};
    engine::InputSystem& input = engine::InputSystem::Require(world);
    PlayerInteraction* interaction = nullptr;
    PlayerLook* look = nullptr;
    TouchField* field = nullptr;
};

TEST_F(TouchFieldTest, WithNoPointerDownTheDragIsZeroEveryFrame) {
    look->touchDist = {7, 7};
    Frame();
    EXPECT_EQ(Dist(), Vector2(0, 0));
    // Pointers moving about, or pressing outside the area, are not dragging on it.
    Mouse().MoveTo({100, 100});
    Frame();
    EXPECT_EQ(Dist(), Vector2(0, 0));
    const int finger = Touch().BeginTouch(kOutside);
    Frame();
    Touch().MoveTouch(finger, kOutside + Vector2{50, 20});
    Mouse().MoveTo({300, 300});
    Frame();
    EXPECT_EQ(Dist(), Vector2(0, 0));
    EXPECT_FALSE(field->pressed());
}

TEST_F(TouchFieldTest, AFingerIsTrackedThroughItsTouchEvenOutsideTheArea) {
    Mouse().MoveTo({10, 10});
    const int finger = Touch().BeginTouch(kInside);
    ASSERT_EQ(finger, 0);
    Frame();
    EXPECT_TRUE(field->pressed());
    EXPECT_EQ(Dist(), Vector2(0, 0)) << "the first measurement is against where it went down";

    Touch().MoveTouch(finger, kInside + Vector2{10, -5});
    Mouse().MoveTo({900, 900});  // the mouse is not the finger
    Frame();
    EXPECT_EQ(Dist(), Vector2(10, -5));
    Frame();
    EXPECT_EQ(Dist(), Vector2(0, 0)) << "a still finger drags nothing";

    Touch().MoveTouch(finger, kOutside);  // off the area: still the same drag
    Frame();
    EXPECT_EQ(Dist(), kOutside - (kInside + Vector2{10, -5}));

    Touch().EndTouch(finger);  // lifted outside: the release still reaches the area
    Frame();
    EXPECT_FALSE(field->pressed());
    EXPECT_EQ(Dist(), Vector2(0, 0));
}

TEST_F(TouchFieldTest, TheFirstMeasurementIsAgainstThePositionTheEventGave) {
    // The handler called directly, with a down position apart from where the mouse is now.
    Mouse().MoveTo({100, 100});
    Frame();
    field->OnPointerDown({.pointerId = -1, .position = {90, 95}});
    Frame();
    EXPECT_EQ(Dist(), Vector2(10, 5));
    Frame();
    EXPECT_EQ(Dist(), Vector2(0, 0));
}

TEST_F(TouchFieldTest, TheMouseIsTrackedThroughTheMousePositionWhileAFingerTouchesElsewhere) {
    // A finger outside the area puts a touch at index 0; the mouse's id (-1) must not read it.
    const int finger = Touch().BeginTouch(kOutside);
    Mouse().MoveTo(kInside);
    Mouse().SetButton(engine::MouseButton::Left, true);
    Frame();
    ASSERT_TRUE(field->pressed());
    Mouse().MoveTo(kInside + Vector2{20, -10});
    Touch().MoveTouch(finger, kOutside + Vector2{-300, 0});
    Frame();
    EXPECT_EQ(Dist(), Vector2(20, -10));

    Mouse().SetButton(engine::MouseButton::Left, false);
    Frame();
    EXPECT_FALSE(field->pressed());
    EXPECT_EQ(Dist(), Vector2(0, 0));
}

TEST_F(TouchFieldTest, ThePointerIdIndexesTheTouchListAndFallsBackToTheMouse) {
    // Fingers 0 and 2 outside, finger 1 on the area.
    const Vector2 p0 = kOutside, p1 = kInside, p2 = kOutside + Vector2{100, 100};
    ASSERT_EQ(Touch().BeginTouch(p0), 0);
    ASSERT_EQ(Touch().BeginTouch(p1), 1);
    ASSERT_EQ(Touch().BeginTouch(p2), 2);
    Mouse().MoveTo({50, 60});
    Frame();
    ASSERT_TRUE(field->pressed());
    Touch().MoveTouch(1, p1 + Vector2{5, 0});
    Frame();
    EXPECT_EQ(Dist(), Vector2(5, 0)) << "id 1 reads touch 1: the same finger";

    // Finger 0 lifts: once it has left the list, index 1 is finger 2's touch.
    Touch().EndTouch(0);
    Frame();
    EXPECT_EQ(Dist(), Vector2(0, 0)) << "the lifted finger is listed for one more frame";
    Frame();
    EXPECT_EQ(Dist(), p2 - (p1 + Vector2{5, 0}));
    Touch().MoveTouch(2, p2 + Vector2{0, 7});
    Touch().MoveTouch(1, p1 + Vector2{40, 40});
    Frame();
    EXPECT_EQ(Dist(), Vector2(0, 7)) << "finger 2 drags, finger 1 does not";

    // Finger 2 lifts: with one finger left, id 1 indexes no touch and the mouse is read.
    Touch().EndTouch(2);
    Frame();
    Frame();
    EXPECT_EQ(Dist(), Vector2(50, 60) - (p2 + Vector2{0, 7}));
    Mouse().MoveTo({53, 63});
    Frame();
    EXPECT_EQ(Dist(), Vector2(3, 3));
    EXPECT_TRUE(field->pressed()) << "finger 1 still touches";
}

TEST_F(TouchFieldTest, LiftingAnyPointerThatWentDownOnTheAreaStopsTheTracking) {
    const int first = Touch().BeginTouch(kInside);
    Frame();
    const int second = Touch().BeginTouch(kInsideToo);
    Frame();
    Touch().MoveTouch(second, kInsideToo + Vector2{8, 0});
    Frame();
    ASSERT_EQ(Dist(), Vector2(8, 0)) << "the pointer that went down last is tracked";

    Touch().EndTouch(first);
    Frame();
    EXPECT_FALSE(field->pressed());
    Touch().MoveTouch(second, kInsideToo + Vector2{30, 30});
    Frame();
    EXPECT_EQ(Dist(), Vector2(0, 0)) << "the other finger still touches, but nothing is tracked";
}

TEST_F(TouchFieldTest, ADragOnTheAreaTurnsTheView) {
    interaction->playerCanControl = true;
    const int finger = Touch().BeginTouch(kInside);
    Frame();
    Touch().MoveTouch(finger, kInside + Vector2{30, 0});
    Frame();
    Touch().MoveTouch(finger, kInside + Vector2{30, -12});
    Frame();
    Frame();  // the look may use the delta of this frame or of the one before
    EXPECT_FLOAT_EQ(look->yaw(), 30);
    EXPECT_FLOAT_EQ(look->pitch(), 12) << "dragging down tilts the view down";
}

// The real shop's on-screen keys "Key E" and "Key F" in the HUD.
class OnScreenKeyTest : public game_testing::ShopTestWorld {
protected:
    // Writes down, in its Update, whether the reader shows an interact press.
    class PressWatcher : public engine::Component {
    public:
        std::vector<bool> interact;
        void Update() override {
            InputReader* reader = InputReader::Instance.get();
            interact.push_back(reader && reader->IsInteractPressed());
        }
    };

    void SetUp() override {
        BuildShopInPlay();
        watcher = &world.CreateObject("Watcher").AddComponent<PressWatcher>();
    }
    void Frame() { Frames(1); }
    engine::GameObject& KeyObject(const char* name) {
        engine::Transform* key = scene.hud->transform().Find(name);
        EXPECT_NE(key, nullptr) << name;
        return key->gameObject();
    }
    Vector2 Centre(const engine::GameObject& key) {
        std::array<Vector2, 4> corners;
        EXPECT_TRUE(
            engine::Canvas::GetScreenCorners(key, engine::EventSystem::Of(world).screenSize(), corners));
        return (corners[0] + corners[2]) * 0.5f;
    }
    bool Held(const char* key) { return Input().keyboard().key(key)->isPressed(); }
    engine::InputSystem& Input() { return engine::InputSystem::Require(world); }
    int Presses() const {
        int count = 0;
        for (bool pressed : watcher->interact) count += pressed ? 1 : 0;
        return count;
    }

    PressWatcher* watcher = nullptr;
};

TEST_F(OnScreenKeyTest, WithATouchScreenKeyEIsHeldWhileAFingerIsOnIt) {
    Input().touchscreen().SetPresent(true);
    Frames(3);
    const int finger = Input().touchscreen().BeginTouch(Centre(KeyObject("Key E")));
    Frame();
    EXPECT_TRUE(Held("e"));
    Frames(10);
    EXPECT_TRUE(Held("e")) << "held for as long as the finger stays";
    EXPECT_EQ(Presses(), 1) << "the reader sees one press";

    Input().touchscreen().EndTouch(finger);
    Frame();
    EXPECT_FALSE(Held("e"));
    Frames(3);
    EXPECT_EQ(Presses(), 1);
}

TEST_F(OnScreenKeyTest, WithATouchScreenKeyFZoomsWhileHeld) {
    Input().touchscreen().SetPresent(true);
    Frames(3);
    auto* camera = world.FindObjectOfType<engine::VirtualCamera>();
    ASSERT_NE(camera, nullptr);
    const float start = camera->fieldOfView;
    const int finger = Input().touchscreen().BeginTouch(Centre(KeyObject("Key F")));
    Frames(20);
    EXPECT_TRUE(Held("f"));
    EXPECT_LT(camera->fieldOfView, start - 10);
    Input().touchscreen().EndTouch(finger);
    Frame();
    EXPECT_FALSE(Held("f"));
    EXPECT_EQ(Presses(), 0) << "F is not the interact key";
}

TEST_F(OnScreenKeyTest, WithoutATouchScreenTheKeysAreHiddenAndAClickDoesNothing) {
    Frame();
    for (const char* name : {"Key E", "Key F"})
        for (engine::Graphic* graphic : KeyObject(name).GetComponentsInChildren<engine::Graphic>(true))
            EXPECT_FALSE(graphic->enabled()) << name << ": " << graphic->gameObject().name;

    engine::Mouse& mouse = Input().mouse();
    mouse.MoveTo(Centre(KeyObject("Key E")));
    mouse.SetButton(engine::MouseButton::Left, true);
    Frames(3);
    EXPECT_FALSE(Held("e"));
    mouse.SetButton(engine::MouseButton::Left, false);
    Frames(2);
    EXPECT_EQ(Presses(), 0);
}

}  // namespace
