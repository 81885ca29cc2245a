/*
 * Checks which control receives Enter, Escape, Tab and the matching gamepad buttons, and how
 * presses change the selection. The fixture sets up a dialog with two buttons, and both the button
 * clicks and the game's own cancel event write to one list, so a test can tell who reacted and in
 * what order. The tests set the selection by code or by a press, send input through the kit, and
 * read back that list or the selected object.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/EngineTestWorld.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/UiTestKit.hpp"

namespace {

// A panel that closes itself on Escape while anything inside it is selected.
class ClosingPanel final : public engine::Component, public engine::ICancelHandler {
public:
    // Counts and does not hide anything, so the selection survives and the same panel can be
    // cancelled again by another device.
    int closed = 0;
    void OnCancel() override { ++closed; }
};

// A dialog with a confirm and a close button, over a plain backdrop.
class KeyboardFocusTest : public engine_testing::EngineTestWorld {
protected:
    void SetUp() override {
        dialog = &kit.Element("Dialog", {600, 400});
        confirm = &MakeButton("Confirm", {0, -100});
        close = &MakeButton("Close", {260, 160});
        kit.events().onCancel.AddListener([this] { said.push_back("game cancel"); });
    }
    // The button becomes a child of dialog, so dialog must be set first. The listener captures the
    // name by value because it runs long after the reference passed in here has gone.
    engine::GameObject& MakeButton(const std::string& name, engine::Vector2 at) {
        engine::GameObject& b = kit.Element(name, {200, 96}, at, dialog);
        world.Build([&] {
            b.AddComponent<engine::Button>().onClick.AddListener([this, name] { said.push_back(name); });
        });
        return b;
    }
    // Press and release each get a frame, so that a repeated call counts as a new press and not as
    // a button held down.
    void Pad(engine::GamepadButton button) {
        kit.input().gamepad().SetButton(button, true);
        Frames(1);
        kit.input().gamepad().SetButton(button, false);
        Frames(1);
    }

    engine_testing::UiKit kit{world};
    engine::GameObject* dialog = nullptr;
    engine::GameObject* confirm = nullptr;
    engine::GameObject* close = nullptr;
    std::vector<std::string> said;
};

TEST_F(KeyboardFocusTest, EnterConfirmsTheDialogsSelectedDefaultButton) {
    kit.Tap("enter");
    EXPECT_TRUE(said.empty()) << "nothing selected: Enter does nothing";
    kit.events().SetSelectedGameObject(confirm);  // the dialog opens with its default selected
    kit.Tap("enter");
    kit.Tap("numpadEnter");
    kit.input().gamepad().SetPresent(true);
    Pad(engine::GamepadButton::South);
    EXPECT_EQ(said, (std::vector<std::string>{"Confirm", "Confirm", "Confirm"}));
    // A disabled default does nothing.
    confirm->GetComponent<engine::Button>()->interactable = false;
    // The button is still selected but no longer interactable, so the count has to stay at three.
    kit.Tap("enter");
    EXPECT_EQ(said.size(), 3u);
}

TEST_F(KeyboardFocusTest, EscapeGoesToTheSelectionsPanelOrElseToTheGame) {
    kit.Tap("escape");
    EXPECT_EQ(said, (std::vector<std::string>{"game cancel"}));
    ClosingPanel* panel = nullptr;
    world.Build([&] { panel = &dialog->AddComponent<ClosingPanel>(); });
    // The selected button has no cancel handler of its own; the panel sits on its parent, so the
    // cancel has to travel up from the selection. Escape and the gamepad's East button each reach
    // it once, making two.
    kit.events().SetSelectedGameObject(confirm);
    kit.Tap("escape");
    kit.input().gamepad().SetPresent(true);
    Pad(engine::GamepadButton::East);
    EXPECT_EQ(panel->closed, 2);
    EXPECT_EQ(said.size(), 1u) << "the panel took it; the game did not hear it";
}

TEST_F(KeyboardFocusTest, APressSelectsAButtonAndAPressOnNothingClearsTheSelection) {
    kit.Click(kit.Centre(*close));
    EXPECT_EQ(kit.events().currentSelectedGameObject(), close);
    kit.Click(kit.Centre(*dialog));  // the dialog's card is no control
    EXPECT_EQ(kit.events().currentSelectedGameObject(), nullptr);
    kit.Click(kit.Centre(*confirm));
    kit.Click({20, 20});  // beside everything
    EXPECT_EQ(kit.events().currentSelectedGameObject(), nullptr);
}

TEST_F(KeyboardFocusTest, AHiddenSelectionIsDroppedAndTakesNoEnter) {
    kit.events().SetSelectedGameObject(confirm);
    dialog->SetActive(false);  // the dialog closed
    kit.Tap("enter");
    EXPECT_EQ(kit.events().currentSelectedGameObject(), nullptr);
    // Showing the dialog again must not bring the old selection back, so this Enter also finds
    // nothing to press.
    dialog->SetActive(true);
    kit.Tap("enter");
    EXPECT_TRUE(said.empty());
}

TEST_F(KeyboardFocusTest, TabAndTheDpadWalkTheControlsAPressCouldReach) {
    // A HUD button under a backdrop drawn over it, and a disabled one: neither is reachable.
    engine::GameObject& covered = MakeButton("Covered", {-700, 300});
    // Moves the button out of the dialog to the canvas. The backdrop, created later at the same
    // spot and 300x200 against the button's 200x96, covers it completely.
    covered.transform().SetParent(&kit.canvas().transform(), false);
    kit.Element("Backdrop", {300, 200}, {-700, 300});
    engine::GameObject& disabled = MakeButton("Disabled", {-200, 100});
    disabled.GetComponent<engine::Button>()->interactable = false;
    auto selected = [this] { return kit.events().currentSelectedGameObject(); };
    kit.Tap("tab");
    EXPECT_EQ(selected(), confirm) << "nothing selected: the first control";
    kit.Tap("tab");
    EXPECT_EQ(selected(), close);
    kit.Tap("tab");
    EXPECT_EQ(selected(), confirm) << "round again, past the covered and the disabled ones";
    kit.input().keyboard().SetKey("leftShift", true);
    kit.Tap("tab");
    kit.input().keyboard().SetKey("leftShift", false);
    EXPECT_EQ(selected(), close);
    kit.input().gamepad().SetPresent(true);
    // Down acts like Tab and wraps from Close round to Confirm. Up goes back to Close, which South
    // then presses.
    Pad(engine::GamepadButton::DpadDown);
    EXPECT_EQ(selected(), confirm);
    Pad(engine::GamepadButton::DpadUp);
    Pad(engine::GamepadButton::South);
    EXPECT_EQ(said, (std::vector<std::string>{"Close"}));
}

}  // namespace
