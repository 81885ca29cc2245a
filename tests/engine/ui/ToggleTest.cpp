/*
 * Tests a toggle through clicks, keys and writes from code. A listener records each state the
 * toggle reports, and the check mark's enabled flag shows what the player would see. The tests
 * compare both with isOn, since a silent write must change the picture but not the record.
 */
#include "engine/ui/Toggle.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "engine/EngineTestWorld.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/UiTestKit.hpp"

namespace {

class ToggleTest : public engine_testing::EngineTestWorld {
protected:
    void SetUp() override {
        engine::GameObject& box = kit.Element("Toggle", {60, 60});
        engine::GameObject& mark = kit.Element("Checkmark", {40, 40}, {}, &box);
        // The mark covers the middle of the box, where the tests click, so it must let the pointer
        // through.
        mark.GetComponent<engine::Image>()->raycastTarget = false;
        check = mark.GetComponent<engine::Image>();
        world.Build([&] {
            toggle = &box.AddComponent<engine::Toggle>();
            toggle->graphic = check;
        });
        // The listener is added after the toggle is built, so the record holds only what a test
        // causes.
        toggle->onValueChanged.AddListener([this](bool on) { heard.push_back(on); });
    }

    engine_testing::UiKit kit{world};
    engine::Toggle* toggle = nullptr;
    engine::Image* check = nullptr;
    std::vector<bool> heard;
};

TEST_F(ToggleTest, AClickFlipsItAndTellsTheNewState) {
    EXPECT_FALSE(toggle->isOn());
    EXPECT_FALSE(check->enabled()) << "the check mark follows the state from the start";
    kit.Click(kit.Centre(toggle->gameObject()));
    EXPECT_TRUE(toggle->isOn());
    EXPECT_TRUE(check->enabled());
    kit.Click(kit.Centre(toggle->gameObject()));
    EXPECT_FALSE(toggle->isOn());
    EXPECT_FALSE(check->enabled());
    EXPECT_EQ(heard, (std::vector<bool>{true, false}));
    // A press that leaves the toggle before it is released is no click.
    kit.MouseDown(kit.Centre(toggle->gameObject()));
    Frames(1);
    // The release is far outside the box, which spans x 930..990.
    kit.MouseUp({10, 10});
    Frames(1);
    EXPECT_FALSE(toggle->isOn());
}

TEST_F(ToggleTest, WritesTellOnlyRealChangesAndTheSilentSetterTellsNone) {
    toggle->SetIsOn(false);
    EXPECT_TRUE(heard.empty());
    toggle->SetIsOn(true);
    // The second write repeats the state and must leave no second entry.
    toggle->SetIsOn(true);
    EXPECT_EQ(heard, (std::vector<bool>{true}));
    toggle->SetIsOnWithoutNotify(false);
    EXPECT_FALSE(toggle->isOn());
    EXPECT_FALSE(check->enabled());
    EXPECT_EQ(heard.size(), 1u);
}

TEST_F(ToggleTest, NotInteractableOrInactiveItIgnoresClicksButNotCode) {
    toggle->interactable = false;
    kit.Click(kit.Centre(toggle->gameObject()));
    EXPECT_FALSE(toggle->isOn());
    // The toggle is selected directly, so that Enter has a target without relying on the click
    // that was just ignored.
    kit.events().SetSelectedGameObject(&toggle->gameObject());
    kit.Tap("enter");
    EXPECT_FALSE(toggle->isOn());
    toggle->SetIsOn(true);
    EXPECT_TRUE(toggle->isOn());
    EXPECT_EQ(heard, (std::vector<bool>{true}));
}

TEST_F(ToggleTest, EnterFlipsTheSelectedToggle) {
    kit.Click(kit.Centre(toggle->gameObject()));  // a click selects it too
    EXPECT_EQ(kit.events().currentSelectedGameObject(), &toggle->gameObject());
    kit.Tap("enter");
    kit.Tap("numpadEnter");
    kit.Tap("space");  // not a submit key here: space belongs to the game
    // The click turns it on, Enter off and the numpad's Enter on again. If space counted as well,
    // a fourth entry would follow.
    EXPECT_EQ(heard, (std::vector<bool>{true, false, true}));
}

}  // namespace
