/*
 * Drives input actions from simulated devices and checks when they perform, what value they hold
 * and how their maps and documents behave. Most tests load a small JSON document into an asset,
 * enable its first map, change device state and step the world. During the step the enabled maps
 * read their bound controls and notify listeners before components get their Update. Button, Value
 * and PassThrough actions differ in which changes perform them, and the path tests show which
 * control each binding reaches. The last tests cover finding maps and actions by name and refusing
 * malformed documents.
 */
#include "engine/input/InputAction.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "engine/EngineTestWorld.hpp"
#include "engine/core/Component.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/input/InputActionAsset.hpp"
#include "engine/input/InputSystem.hpp"
#include "engine/input/InputTestDoc.hpp"
#include "support/TempDirectory.hpp"

namespace {

using engine::GamepadButton;
using engine::GamepadStick;
using engine::GamepadTrigger;
using engine::InputAction;
using engine::InputActionAsset;
using engine::InputSystem;
using engine::Vector2;
using input_testing::Document;
using input_testing::Map;
using input_testing::OneAction;

// Owns the loaded asset and records its performed notifications by action name. These members are
// destroyed before the base class's world, so here the asset goes first;
// AnActionSetMayOutliveItsWorld covers the other order.
class InputActionTest : public engine_testing::EngineTestWorld {
protected:
    // Reads `doc`, enables its first map and counts the performed notifications of every action.
    InputAction& Load(const std::string& doc, const std::string& actionName = "A") {
        asset = InputActionAsset::FromJson(doc);
        // Only the first map is enabled, though listeners are added to the actions of every map. A
        // test that needs a later map has to enable it itself.
        asset->actionMaps().front()->Enable();
        for (const auto& map : asset->actionMaps())
            for (const auto& action : map->actions()) {
                // A plain pointer is captured because the loop variable is only a reference for
                // the current pass. It stays valid as long as the asset does, and the listener
                // goes away with the action.
                InputAction* a = action.get();
                a->performed.AddListener([this, a](InputAction& self) {
                    EXPECT_EQ(&self, a);
                    performedCount[a->name()]++;
                    // Values are read as Vector2 whatever the action is bound to. A single-axis
                    // control such as a key arrives in x with y at 0, so a press is recorded as
                    // (1,0).
                    performedValues[a->name()].push_back(self.ReadValue<Vector2>());
                });
            }
        // Passing true makes a wrong action name throw here instead of handing back a null that
        // would be dereferenced.
        return *asset->actionMaps().front()->FindAction(actionName, true);
    }
    void Frame() { world.Step(engine_testing::kFrame); }
    // The assertion catches a misspelt key name. It leaves only this helper, so the test itself
    // runs on with the failure recorded.
    void Key(const char* name, bool down) { ASSERT_TRUE(input.keyboard().SetKey(name, down)); }

    InputSystem& input = InputSystem::Require(world);
    std::unique_ptr<InputActionAsset> asset;
    std::map<std::string, int> performedCount;
    std::map<std::string, std::vector<Vector2>> performedValues;
};

TEST_F(InputActionTest, ButtonPerformsOncePerPressAndHoldsWhileDown) {
    InputAction& jump = Load(OneAction("Button", {"<Keyboard>/space"}));
    Frame();
    // Reading a missing name through the map's index operator creates it with 0, so an action that
    // never performed needs no entry of its own.
    EXPECT_EQ(performedCount["A"], 0);

    Key("space", true);
    Frame();
    EXPECT_EQ(performedCount["A"], 1);
    EXPECT_TRUE(jump.IsPressed());
    EXPECT_TRUE(jump.WasPerformedThisFrame());
    EXPECT_FLOAT_EQ(jump.ReadValue<float>(), 1.0f);

    // IsPressed reports a state and lasts as long as the key is down. WasPerformedThisFrame
    // reports an event and is false again one frame later.
    world.RunFrames(3);
    EXPECT_EQ(performedCount["A"], 1) << "holding the key performs nothing more";
    EXPECT_TRUE(jump.IsPressed());
    EXPECT_FALSE(jump.WasPerformedThisFrame());

    Key("space", false);
    Frame();
    EXPECT_FALSE(jump.IsPressed());
    EXPECT_EQ(performedCount["A"], 1);

    // A new press counts only because a frame has seen the key up in between.
    Key("space", true);
    Frame();
    EXPECT_EQ(performedCount["A"], 2);
}

TEST_F(InputActionTest, PressesBetweenTwoFramesCountOnce) {
    InputAction& interact = Load(OneAction("Button", {"<Keyboard>/e"}));
    // Two complete taps fit between frames. When the frame runs the key is already up, so the
    // action performs once for them all and yet does not count as pressed.
    for (int i = 0; i < 2; ++i) {
        Key("e", true);
        Key("e", false);
    }
    Frame();
    EXPECT_EQ(performedCount["A"], 1) << "a tap shorter than a frame is still a press, and only one";
    EXPECT_FALSE(interact.IsPressed());
    // Nothing is left over from the second tap to be delivered a frame late.
    Frame();
    EXPECT_EQ(performedCount["A"], 1);
}

// Records, in its Update, how often the action had been performed by then in this frame.
class ReadsInUpdate : public engine::Component {
public:
    // Must be set before the first frame, because calling an empty std::function throws.
    std::function<void()> onUpdate;
    void Update() override { onUpdate(); }
};

TEST_F(InputActionTest, PerformedArrivesBeforeEveryUpdateOfTheFrame) {
    std::vector<bool> seenInUpdate;
    auto& reader = world.CreateObject("Reader").AddComponent<ReadsInUpdate>();
    InputAction& interact = Load(OneAction("Button", {"<Keyboard>/e"}));
    reader.onUpdate = [&] {
        // Both halves are needed: the flag shows that the action was evaluated before this Update,
        // and the count that the listener had been called by then. In the third frame the count is
        // still 1, but the flag has cleared, hence the final false.
        seenInUpdate.push_back(interact.WasPerformedThisFrame() && performedCount["A"] == 1);
    };
    Frame();
    Key("e", true);
    Frame();
    Frame();
    EXPECT_EQ(seenInUpdate, (std::vector<bool>{false, true, false}));
}

TEST_F(InputActionTest, ButtonPressesAtHalfActuationAndReleasesBelowThreeEighths) {
    input.gamepad().SetPresent(true);
    InputAction& fire = Load(OneAction("Button", {"<Gamepad>/rightTrigger"}));
    struct Step {
        float trigger;
        bool pressed;
        int performed;
    };
    // The gap between the two limits, 0.5 and 0.375, keeps a trigger resting near one of them from
    // pressing repeatedly. At 0.4 the button stays pressed because it was, at 0.37 it lets go, and
    // at 0.45 it stays released although that is more than 0.4. Only 0.9 makes the second press.
    const Step steps[] = {{0.49f, false, 0}, {0.5f, true, 1},   {0.4f, true, 1},
                          {0.37f, false, 1}, {0.45f, false, 1}, {0.9f, true, 2}};
    for (const Step& s : steps) {
        input.gamepad().SetTrigger(GamepadTrigger::Right, s.trigger);
        Frame();
        EXPECT_EQ(fire.IsPressed(), s.pressed) << "trigger at " << s.trigger;
        EXPECT_EQ(performedCount["A"], s.performed) << "trigger at " << s.trigger;
    }
}

// Keys held together and the vector they must give. Letter keys and arrow keys are bound to the
// same four parts.
struct CompositeCase {
    std::vector<const char*> keys;
    Vector2 expected;
};

// Runs on the fixture above with two parameters: the composite's name as written in the document
// and a set of keys. Both spellings must behave alike.
class CompositeValue : public InputActionTest,
                       public ::testing::WithParamInterface<std::tuple<const char*, CompositeCase>> {};

TEST_P(CompositeValue, EachAxisIsPositiveMinusNegativePart) {
    auto [kind, c] = GetParam();
    InputAction& move =
        Load(Document({Map("Player", {{"Move", "Value", true}}, input_testing::Wasd(kind))}), "Move");
    // The keys go down after the map was enabled, so they count as fresh input.
    for (const char* key : c.keys) Key(key, true);
    Frame();
    // An exact comparison is possible because keys only give 0 or 1. The diagonal is expected as
    // (1,1), so the vector is not scaled to length 1.
    EXPECT_EQ(move.ReadValue<Vector2>(), c.expected);
}

// Each of the two spellings is combined with each key set. Holding w and upArrow gives 1 and not
// 2, since two keys on one part don't add up, while a and d are opposite parts and cancel to 0.
INSTANTIATE_TEST_SUITE_P(
    Keys, CompositeValue,
    ::testing::Combine(::testing::Values("Dpad", "2DVector"),
                       ::testing::Values(CompositeCase{{}, {0, 0}}, CompositeCase{{"w"}, {0, 1}},
                                         CompositeCase{{"upArrow"}, {0, 1}},
                                         CompositeCase{{"w", "upArrow"}, {0, 1}},
                                         CompositeCase{{"w", "d"}, {1, 1}}, CompositeCase{{"a", "d"}, {0, 0}},
                                         CompositeCase{{"s", "leftArrow"}, {-1, -1}},
                                         CompositeCase{{"rightArrow"}, {1, 0}})));

TEST_F(InputActionTest, ValuePerformsOnChangesAwayFromZero) {
    InputAction& move =
        Load(Document({Map("Player", {{"Move", "Value", true}}, input_testing::Wasd("Dpad"))}), "Move");
    Key("w", true);
    Frame();
    Frame();
    Key("d", true);
    Frame();
    Key("w", false);
    Key("d", false);
    Frame();
    Frame();
    // The unchanged second frame performs nothing, and neither does the return to (0,0) when both
    // keys are let go. Only the changes to (0,1) and (1,1) are left, though the value itself does
    // follow down to zero.
    EXPECT_EQ(performedValues["Move"], (std::vector<Vector2>{{0, 1}, {1, 1}}));
    EXPECT_EQ(move.ReadValue<Vector2>(), Vector2(0, 0));
}

TEST_F(InputActionTest, ValueFollowsTheMostActuatedBinding) {
    input.gamepad().SetPresent(true);
    auto bindings = input_testing::Wasd("Dpad");
    // The stick goes first in the list, so the keys can't win below merely by being listed before
    // it.
    bindings.insert(bindings.begin(), {"<Gamepad>/leftStick", "Move"});
    InputAction& move = Load(Document({Map("Player", {{"Move", "Value", true}}, bindings)}), "Move");
    input.gamepad().SetStick(GamepadStick::Left, {0.3f, 0});
    Frame();
    EXPECT_EQ(move.ReadValue<Vector2>(), Vector2(0.3f, 0));
    Key("w", true);
    Frame();
    // The stick is still at 0.3, but the key's vector has length 1 and takes over completely.
    // Adding the two up would have given (0.3,1).
    EXPECT_EQ(move.ReadValue<Vector2>(), Vector2(0, 1));
}

TEST_F(InputActionTest, PassThroughPerformsOnEveryChange) {
    InputAction& zoom = Load(OneAction("PassThrough", {"<Keyboard>/f"}));
    Key("f", true);
    Frame();
    EXPECT_TRUE(zoom.IsPressed());
    world.RunFrames(3);
    EXPECT_TRUE(zoom.IsPressed()) << "held while the key is";
    Key("f", false);
    Frame();
    EXPECT_FALSE(zoom.IsPressed());
    // Unlike a Value action, this kind also performs on the change back to zero. The frames in
    // which the key is simply held add nothing, so there are two entries.
    EXPECT_EQ(performedValues["A"], (std::vector<Vector2>{{1, 0}, {0, 0}}));
}

TEST_F(InputActionTest, PassThroughTakesTheValueOfTheControlThatChangedLast) {
    input.touchscreen().SetPresent(true);
    InputAction& point =
        Load(OneAction("PassThrough", {"<Mouse>/position", "<Touchscreen>/touch*/position"}));
    input.mouse().MoveTo({300, 200});
    Frame();
    EXPECT_EQ(point.ReadValue<Vector2>(), Vector2(300, 200));
    // The mouse stays at (300,200) and remains the larger value. Only the touch changed in this
    // frame, so a choice by size, as a Value action makes, would fail here.
    input.touchscreen().BeginTouch({5, 6});
    Frame();
    EXPECT_EQ(point.ReadValue<Vector2>(), Vector2(5, 6)) << "the smaller value, but the newer one";
    EXPECT_EQ(performedCount["A"], 2);
}

// Each case sets up the devices, then one frame runs and the action's value is read.
struct PathCase {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores and
    // must be unique in the list.
    const char* label;
    const char* path;
    // Also receives the world, because some cases need a frame of their own before the input that
    // counts.
    std::function<void(InputSystem&, engine::World&)> setup;
    Vector2 expected;
};

class PathResolution : public InputActionTest, public ::testing::WithParamInterface<PathCase> {};

TEST_P(PathResolution, BoundControlGivesItsValue) {
    const PathCase& c = GetParam();
    InputAction& action = Load(OneAction("Value", {c.path}, true));
    // Runs after the map was enabled, so the action sees the input as it arrives. The frame after
    // it is the one whose value is compared.
    c.setup(input, world);
    Frame();
    EXPECT_EQ(action.ReadValue<Vector2>(), c.expected) << c.path;
}

// Sets keys, mouse, touchscreen and gamepad to non-zero values at once. Cases that expect (0,0)
// use it to show that the path reaches none of these controls, which an idle set of devices could
// not prove.
void PressEverything(InputSystem& in, engine::World&) {
    for (auto name : engine::Keyboard::KeyNames()) in.keyboard().SetKey(name, true);
    in.mouse().MoveTo({40, 30});
    in.mouse().SetButton(engine::MouseButton::Left, true);
    in.touchscreen().SetPresent(true);
    in.touchscreen().BeginTouch({12, 12});
    in.gamepad().SetPresent(true);
    in.gamepad().SetTrigger(GamepadTrigger::Right, 1);
    in.gamepad().SetStick(GamepadStick::Left, {1, 1});
}

std::string CaseName(const ::testing::TestParamInfo<PathCase>& info) { return info.param.label; }

// Controls with one axis are expected in x with y at 0, sticks and positions in both. The cases
// built on PressEverything include a path that isn't closed, "<Keyboard": it is accepted on
// loading and simply never gives a value.
INSTANTIATE_TEST_SUITE_P(Paths, PathResolution,
                         ::testing::
                             Values(PathCase{"Key",
                                             "<Keyboard>/e",
                                             [](InputSystem& in, engine::World&) {
                                                 in.keyboard().SetKey("e", true);
                                             },
                                             {1, 0}},
                                    PathCase{"OtherKeyLeavesIt",
                                             "<Keyboard>/e",
                                             [](InputSystem& in, engine::World&) {
                                                 // A different key goes down, so a binding that
                                                 // matched the device but not the key would show up
                                                 // as 1.
                                                 in.keyboard().SetKey("f", true);
                                             },
                                             {0, 0}},
                                    PathCase{"Stick",
                                             "<Gamepad>/leftStick",
                                             [](InputSystem& in, engine::World&) {
                                                 in.gamepad().SetPresent(true);
                                                 in.gamepad().SetStick(GamepadStick::Left, {0.25f, -0.5f});
                                             },
                                             {0.25f, -0.5f}},
                                    PathCase{"AbsentGamepadGivesNothing",
                                             "<Gamepad>/leftStick",
                                             [](InputSystem& in, engine::World&) {
                                                 // The stick is moved without making the gamepad
                                                 // present first, and an absent device must not reach
                                                 // the action.
                                                 in.gamepad().SetStick(GamepadStick::Left, {1, 0});
                                             },
                                             {0, 0}},
                                    PathCase{"StickDirection",
                                             "<Gamepad>/rightStick/down",
                                             [](InputSystem& in, engine::World&) {
                                                 in.gamepad().SetPresent(true);
                                                 // The down part of a stick is positive when the
                                                 // stick points down, so y at -0.5 reads as 0.5. The
                                                 // sideways 0.2 plays no part.
                                                 in.gamepad().SetStick(GamepadStick::Right, {0.2f, -0.5f});
                                             },
                                             {0.5f, 0}},
                                    PathCase{"Dpad",
                                             "<Gamepad>/dpad",
                                             [](InputSystem& in, engine::World&) {
                                                 in.gamepad().SetPresent(true);
                                                 // The four pad buttons are combined into one vector,
                                                 // in which left alone is -1 on x.
                                                 in.gamepad().SetButton(GamepadButton::DpadLeft, true);
                                             },
                                             {-1, 0}},
                                    PathCase{"MouseButton",
                                             "<Mouse>/leftButton",
                                             [](InputSystem& in, engine::World&) {
                                                 in.mouse().SetButton(engine::MouseButton::Left, true);
                                             },
                                             {1, 0}},
                                    PathCase{"Scroll",
                                             "<Mouse>/scroll",
                                             [](InputSystem& in, engine::World&) {
                                                 in.mouse().AddScroll({0, 2});
                                             },
                                             {0, 2}},
                                    PathCase{"PointerDeltaOfMouse",
                                             "<Pointer>/delta",
                                             [](InputSystem& in, engine::World&) {
                                                 // The pointer starts at (0,0), so the delta of the
                                                 // first move equals the position it goes to.
                                                 in.mouse().MoveTo({3, 4});
                                             },
                                             {3, 4}},
                                    PathCase{"PointerDeltaOfTouch",
                                             "<Pointer>/delta",
                                             [](InputSystem& in, engine::World& w) {
                                                 in.touchscreen().SetPresent(true);
                                                 int finger = in.touchscreen().BeginTouch({10, 10});
                                                 // This frame takes in the start of the touch, so the
                                                 // move that follows is all the last frame has to
                                                 // report: (16,2) minus (10,10) is (6,-8).
                                                 w.Step();
                                                 in.touchscreen().MoveTouch(finger, {16, 2});
                                             },
                                             {6, -8}},
                                    PathCase{"AbsentTouchscreenGivesNothing",
                                             "<Pointer>/delta",
                                             [](InputSystem& in, engine::World& w) {
                                                 // The same steps as in the case before, but the
                                                 // touchscreen was never made present, so the
                                                 // movement is not reported.
                                                 int finger = in.touchscreen().BeginTouch({10, 10});
                                                 w.Step();
                                                 in.touchscreen().MoveTouch(finger, {16, 2});
                                             },
                                             {0, 0}},
                                    PathCase{"AnyTouchPosition",
                                             "<Touchscreen>/touch*/position",
                                             [](InputSystem& in, engine::World&) {
                                                 in.touchscreen().SetPresent(true);
                                                 in.touchscreen().BeginTouch({1, 1});
                                                 // Both fingers match the wildcard. The action is of
                                                 // the Value kind, so the second touch wins as the
                                                 // larger one, with length 50 against about 1.4.
                                                 in.touchscreen().BeginTouch({30, 40});
                                             },
                                             {30, 40}},
                                    PathCase{
                                        "Tap",
                                        "<Touchscreen>/primaryTouch/tap",
                                        [](InputSystem& in, engine::World&) {
                                            in.touchscreen().SetPresent(true);
                                            // Begins and ends the touch before any frame has run.
                                            // The next frame still lists it as just ended, and
                                            // that is where its tap flag is read as 1.
                                            in.touchscreen().EndTouch(in.touchscreen().BeginTouch({50, 50}));
                                        },
                                        {1, 0}},
                                    PathCase{"SubmitByEnter",
                                             "*/{Submit}",
                                             [](InputSystem& in, engine::World&) {
                                                 // The path names a purpose and not a control, on
                                                 // whichever device has one. The next two cases reach
                                                 // the same purpose through the space key and the
                                                 // gamepad's south button.
                                                 in.keyboard().SetKey("enter", true);
                                             },
                                             {1, 0}},
                                    PathCase{"SubmitBySpace",
                                             "*/{Submit}",
                                             [](InputSystem& in, engine::World&) {
                                                 in.keyboard().SetKey("space", true);
                                             },
                                             {1, 0}},
                                    PathCase{"SubmitBySouth",
                                             "*/{Submit}",
                                             [](InputSystem& in, engine::World&) {
                                                 in.gamepad().SetPresent(true);
                                                 in.gamepad().SetButton(GamepadButton::South, true);
                                             },
                                             {1, 0}},
                                    PathCase{"CancelByEscape",
                                             "*/{Cancel}",
                                             [](InputSystem& in, engine::World&) {
                                                 in.keyboard().SetKey("escape", true);
                                             },
                                             {1, 0}},
                                    PathCase{"CancelByEast",
                                             "*/{Cancel}",
                                             [](InputSystem& in, engine::World&) {
                                                 in.gamepad().SetPresent(true);
                                                 // On the gamepad, cancelling belongs to the east
                                                 // button and submitting to the south one, so one
                                                 // press can't trigger both.
                                                 in.gamepad().SetButton(GamepadButton::East, true);
                                             },
                                             {1, 0}},
                                    PathCase{"CancelIsNotSubmit",
                                             "*/{Cancel}",
                                             [](InputSystem& in, engine::World&) {
                                                 // Enter is bound to submitting, so a lookup that
                                                 // ignored the word in braces would give 1 here.
                                                 in.keyboard().SetKey("enter", true);
                                             },
                                             {0, 0}},
                                    PathCase{"Hatswitch",
                                             "<Joystick>/{Hatswitch}",
                                             [](InputSystem& in, engine::World&) {
                                                 in.joystick().SetPresent(true);
                                                 // The hat is set as a whole vector and arrives
                                                 // unchanged, unlike the gamepad's four separate pad
                                                 // buttons.
                                                 in.joystick().SetHat({0, 1});
                                             },
                                             {0, 1}},
                                    PathCase{"JoystickTrigger",
                                             "<Joystick>/trigger",
                                             [](InputSystem& in, engine::World&) {
                                                 in.joystick().SetPresent(true);
                                                 // This trigger is either on or off, so it reads as 1
                                                 // and never as a part of it.
                                                 in.joystick().SetTrigger(true);
                                             },
                                             {1, 0}},
                                    PathCase{
                                        "XRGivesNothing", "<XRController>/trigger", PressEverything, {0, 0}},
                                    PathCase{"XRUsageGivesNothing",
                                             "<XRController>/{Primary2DAxis}",
                                             PressEverything,
                                             {0, 0}},
                                    PathCase{"PenGivesNothing", "<Pen>/position", PressEverything, {0, 0}},
                                    PathCase{"NotAPathGivesNothing", "<Keyboard", PressEverything, {0, 0}}),
                         CaseName);

TEST_F(InputActionTest, MapsStartDisabledAndDisablingResetsTheActions) {
    asset = InputActionAsset::FromJson(OneAction("PassThrough", {"<Keyboard>/f"}));
    auto& map = *asset->actionMaps().front();
    InputAction& zoom = *map.FindAction("A");
    EXPECT_FALSE(map.enabled());
    Key("f", true);
    Frame();
    EXPECT_FALSE(zoom.IsPressed()) << "a disabled map reads nothing";

    // The key is let go before enabling and pressed again after it, so the check doesn't depend on
    // how a key already held is treated.
    Key("f", false);
    map.Enable();
    Key("f", true);
    Frame();
    EXPECT_TRUE(zoom.IsPressed());
    // Takes effect at once, without a frame. The key is still down here, so pressed state and
    // value must have been reset by disabling, and the next frame must not read the key again.
    map.Disable();
    EXPECT_FALSE(zoom.IsPressed());
    EXPECT_EQ(zoom.ReadValue<float>(), 0.0f);
    Frame();
    EXPECT_FALSE(zoom.IsPressed());
}

TEST_F(InputActionTest, InitialStateCheckDecidesWhetherAHeldKeyCountsAtEnabling) {
    std::string doc = Document({Map("Test", {{"Plain", "Button", false}, {"Checked", "Button", true}},
                                    {{"<Keyboard>/space", "Plain"}, {"<Keyboard>/space", "Checked"}})});
    // The key is down and a frame has already seen it before the document is even loaded, so
    // nothing changes any more once the map is enabled.
    Key("space", true);
    Frame();
    Load(doc, "Plain");
    Frame();
    // Without the initial check the held key only becomes the starting state, and it must go up
    // and down again to count. The other action, bound to the same key, performs in the first
    // frame after enabling.
    EXPECT_EQ(performedCount["Plain"], 0) << "a key held before enabling is not a press";
    EXPECT_EQ(performedCount["Checked"], 1);
}

TEST_F(InputActionTest, ListenersMayDisableOrDeleteTheirMapsMidFrame) {
    std::string doc = Document({Map("First", {{"A"}, {"B"}}, {{"<Keyboard>/e", "A"}, {"<Keyboard>/e", "B"}}),
                                Map("Second", {{"C"}}, {{"<Keyboard>/e", "C"}})});
    asset = InputActionAsset::FromJson(doc);
    auto& first = *asset->actionMaps()[0];
    auto& second = *asset->actionMaps()[1];
    first.Enable();
    second.Enable();
    int bCalls = 0, cCalls = 0;
    // All three actions hang on one key and become due in the same frame. A comes before B in its
    // map, so disabling the map from A's listener must keep B from being evaluated, while the
    // second map goes on as usual.
    first.FindAction("A")->performed.AddListener([&](InputAction&) { first.Disable(); });
    first.FindAction("B")->performed.AddListener([&](InputAction&) { ++bCalls; });
    second.FindAction("C")->performed.AddListener([&](InputAction&) { ++cCalls; });
    Key("e", true);
    Frame();
    EXPECT_EQ(bCalls, 0) << "the rest of a map disabled mid-frame is not evaluated";
    EXPECT_EQ(cCalls, 1);

    // Now the listener deletes the whole action set while the system walks it.
    Key("e", false);
    Frame();
    // Needed because the listener from the first part disabled the map. That listener is still
    // attached, so the next press both disables the map and deletes the asset.
    first.Enable();
    // From that call on, the references to both maps dangle, and the remaining code uses only the
    // asset pointer. The system must not touch the deleted maps or actions when the listener
    // returns.
    first.FindAction("A")->performed.AddListener([&](InputAction&) { asset.reset(); });
    Key("e", true);
    Frame();
    EXPECT_EQ(asset, nullptr);
    // One more frame shows that nothing of the deleted maps is still registered.
    Frame();
}

// Uses no fixture, since the world has to end in the middle of the test. The directory is declared
// outside the block and so outlasts the world that uses it.
TEST(InputActionLifetime, AnActionSetMayOutliveItsWorld) {
    testing_support::TempDirectory dir;
    auto asset = InputActionAsset::FromJson(OneAction("Button", {"<Keyboard>/e"}));
    {
        engine::World world{engine::WorldConfig{.dataDirectory = dir.Path()}};
        asset->actionMaps().front()->Enable();
        InputSystem::Require(world).keyboard().SetKey("e", true);
        world.Step();
        EXPECT_TRUE(asset->actionMaps().front()->actions().front()->IsPressed());
    }
    InputAction& action = *asset->actionMaps().front()->actions().front();
    // The key was still down when the world ended, so the action must have been reset by the
    // world's end and not by a release.
    EXPECT_FALSE(action.IsPressed());
    EXPECT_FALSE(action.WasPerformedThisFrame());
    // Disabling and enabling must both work with the earlier world gone, so the map may not hold
    // on to that world's input system.
    asset->actionMaps().front()->Disable();
    asset->actionMaps().front()->Enable();  // no world: enabled, but nothing evaluates it
    EXPECT_TRUE(asset->actionMaps().front()->enabled());
}

TEST(InputActionAssetTest, FindReturnsNoneOrThrowsNamingTheMissingName) {
    auto asset = InputActionAsset::FromJson(OneAction("Button", {"<Keyboard>/e"}));
    EXPECT_EQ(asset->FindActionMap("Missing"), nullptr);
    // Map names are case-sensitive, unlike key names on the keyboard, where "E" finds "e".
    EXPECT_EQ(asset->FindActionMap("test"), nullptr) << "names match exactly";
    ASSERT_NE(asset->FindActionMap("Test"), nullptr);
    EXPECT_EQ(asset->FindActionMap("Test")->FindAction("B"), nullptr);
    try {
        // With true as the second argument a missing name throws instead of giving null. A try
        // block is used because the message is checked too: it must quote the name that was asked
        // for.
        asset->FindActionMap("Missing", true);
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("\"Missing\""), std::string::npos) << e.what();
    }
    try {
        asset->FindActionMap("Test")->FindAction("B", true);
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("\"B\""), std::string::npos) << e.what();
    }
}

// A document that must be refused, with a piece of the message that has to explain why.
struct BadDocument {
    const char* label;
    const char* text;
    const char* says;
};

std::string BadDocumentName(const ::testing::TestParamInfo<BadDocument>& param) { return param.param.label; }

// Parsing needs neither a world nor devices, so this is a plain parameterised test.
class MalformedDocument : public ::testing::TestWithParam<BadDocument> {};

TEST_P(MalformedDocument, IsRefusedWithAReason) {
    try {
        // Accepting the text is the failure here, so the result is dropped. An exception of
        // another type would not be caught below and would fail the test as well.
        InputActionAsset::FromJson(GetParam().text);
        ADD_FAILURE() << "accepted";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find(GetParam().says), std::string::npos) << e.what();
    }
}

// The cases go from text that isn't JSON, through a wrong overall shape, to wrong single fields.
// 1e400 is beyond the largest double, about 1.8e308, and is refused even though it belongs to a
// member called "x". A flag given as the string "no" is not converted, and two maps of one name
// are refused because a lookup by name could not tell them apart.
INSTANTIATE_TEST_SUITE_P(
    Documents, MalformedDocument,
    ::testing::Values(
        BadDocument{"NotJson", "{\"maps\": [", "not valid JSON"}, BadDocument{"Empty", "", "not valid JSON"},
        BadDocument{"NumberBeyondADouble", "{\"maps\": [], \"x\": 1e400}", "not valid JSON"},
        BadDocument{"NotAnObject", "[1, 2]", "not an object"},
        BadDocument{"MapsNotArray", "{\"maps\": 3}", "\"maps\" is not an array"},
        BadDocument{"MapWithoutName", "{\"maps\": [{\"actions\": []}]}", "has no name"},
        BadDocument{"UnknownType",
                    "{\"maps\": [{\"name\": \"M\", \"actions\": [{\"name\": \"A\", \"type\": \"Toggle\"}]}]}",
                    "unknown action type \"Toggle\""},
        BadDocument{"FlagNotBoolean",
                    "{\"maps\": [{\"name\": \"M\", \"bindings\": [{\"path\": \"<Keyboard>/e\", "
                    "\"isComposite\": \"no\"}]}]}",
                    "\"isComposite\" is not true or false"},
        BadDocument{"TwoMapsOfOneName", "{\"maps\": [{\"name\": \"M\"}, {\"name\": \"M\"}]}",
                    "declared twice"}),
    BadDocumentName);

}  // namespace
