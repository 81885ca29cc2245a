/*
 * Checks the input action document at two levels. The first tests parse its JSON text and compare
 * layout, ids, actions, bindings and control schemes with tables written out here, so a change to
 * the document needs the same change in those tables. The next ones build PlayerInputActions
 * inside a world, set keys, mouse or touch, step a frame and read what the actions report. The
 * last group passes damaged copies of the document to the constructor and expects an error that
 * names what is missing.
 */
#include "game/player/PlayerInputActions.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/input/InputActionAsset.hpp"
#include "engine/input/InputSystem.hpp"
#include "support/TempDirectory.hpp"

namespace {

using engine::InputAction;
using engine::Vector2;
using nlohmann::ordered_json;

// Parses afresh on each call, so a test may edit its copy without affecting the others. Text that
// is not valid JSON throws here.
ordered_json Document() { return ordered_json::parse(PlayerInputActions::DefaultJson()); }

// Lists the keys in the order the object holds them, so comparing the result also checks their
// order, and an extra or missing key fails as well.
std::vector<std::string> Keys(const ordered_json& object) {
    std::vector<std::string> keys;
    for (const auto& item : object.items()) keys.push_back(item.key());
    return keys;
}

TEST(PlayerInputActionsDocument, IsWrittenWithFourSpacesLineFeedsAndKeysInOrder) {
    std::string_view text = PlayerInputActions::DefaultJson();
    EXPECT_EQ(text.find('\r'), std::string_view::npos);
    EXPECT_EQ(text.find('\t'), std::string_view::npos);
    // The ordered type is needed for the reprint: the library's default object sorts its keys.
    // dump writes no line feed at the end, so the one added below means that the text must end
    // with exactly one.
    ordered_json doc = Document();
    // Reprinted with four spaces per level and the keys in the order read, it is the same text.
    EXPECT_EQ(doc.dump(4) + "\n", text);

    using K = std::vector<std::string>;
    // The extra parentheses around K{...} are needed because the preprocessor does not treat
    // braces as grouping and would split the macro's arguments at the commas.
    EXPECT_EQ(Keys(doc), (K{"version", "name", "maps", "controlSchemes"}));
    EXPECT_EQ(doc["version"], 1);
    EXPECT_EQ(doc["name"], "PlayerInputActions");
    for (const auto& map : doc["maps"]) {
        EXPECT_EQ(Keys(map), (K{"name", "id", "actions", "bindings"}));
        for (const auto& action : map["actions"]) {
            EXPECT_EQ(Keys(action), (K{"name", "type", "id", "expectedControlType", "processors",
                                       "interactions", "initialStateCheck"}));
            EXPECT_EQ(action["processors"], "");
            EXPECT_EQ(action["interactions"], "");
        }
        for (const auto& binding : map["bindings"]) {
            EXPECT_EQ(Keys(binding), (K{"name", "id", "path", "interactions", "processors", "groups",
                                        "action", "isComposite", "isPartOfComposite"}));
            EXPECT_EQ(binding["processors"], "");
            EXPECT_EQ(binding["interactions"], "");
        }
    }
}

// 8-4-4-4-12 lowercase hexadecimal digits.
bool IsLowercaseGuid(const std::string& id) {
    // 32 digits and 4 dashes make 36. Checking the length first also rules out an empty or
    // shortened id, which the loop alone would let through.
    if (id.size() != 36) return false;
    for (size_t i = 0; i < id.size(); ++i) {
        // The dashes follow from the group lengths: the first at 8, then each one group and one
        // dash further on, 8+1+4 = 13, 18 and 23.
        bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        char c = id[i];
        // A dash place accepts only a dash, and other places accept only 0-9 or a-f, so an
        // uppercase digit fails, as does a dash in the wrong place.
        if (dash ? c != '-' : !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

TEST(PlayerInputActionsDocument, CarriesEightyOneDistinctLowercaseIds) {
    ordered_json doc = Document();
    std::vector<std::string> ids;
    for (const auto& map : doc["maps"]) {
        ids.push_back(map["id"]);
        for (const auto& action : map["actions"]) ids.push_back(action["id"]);
        for (const auto& binding : map["bindings"]) ids.push_back(binding["id"]);
    }
    // The total is 2 maps, 7+10 actions and 24+38 bindings: 2+17+62 = 81. Adding or removing an
    // entry changes this number and the one below. The set drops repeats, so an id used twice,
    // even in different maps, makes the second count smaller.
    EXPECT_EQ(ids.size(), 81u);
    EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), 81u);
    for (const auto& id : ids) EXPECT_TRUE(IsLowercaseGuid(id)) << id;
}

// One expected action, with its fields in the order in which the tables below fill them.
struct ActionRow {
    const char* name;
    const char* type;
    const char* expectedControlType;
    bool initialStateCheck;
};

// Compares row by row, so the order of the actions counts too. The size is asserted first because
// the loop indexes the document by the rows' count.
void ExpectActions(const ordered_json& map, const std::vector<ActionRow>& rows) {
    ASSERT_EQ(map["actions"].size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        const auto& a = map["actions"][i];
        EXPECT_EQ(a["name"], rows[i].name);
        EXPECT_EQ(a["type"], rows[i].type) << rows[i].name;
        EXPECT_EQ(a["expectedControlType"], rows[i].expectedControlType) << rows[i].name;
        EXPECT_EQ(a["initialStateCheck"], rows[i].initialStateCheck) << rows[i].name;
    }
}

// One expected binding. A composite is a row of its own with isComposite set, and its parts are
// the rows right after it with isPartOfComposite set; WASD, for example, is followed by its eight
// keys.
struct BindingRow {
    const char* name;
    const char* path;
    const char* groups;
    const char* action;
    bool isComposite;
    bool isPartOfComposite;
};

// Works like ExpectActions, by position. Part names such as "up" repeat, so a failure gives the
// row's number counted from 1: "binding 2" in the Player map is the WASD row.
void ExpectBindings(const ordered_json& map, const std::vector<BindingRow>& rows) {
    ASSERT_EQ(map["bindings"].size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        const auto& b = map["bindings"][i];
        EXPECT_EQ(b["name"], rows[i].name) << "binding " << i + 1;
        EXPECT_EQ(b["path"], rows[i].path) << "binding " << i + 1;
        EXPECT_EQ(b["groups"], rows[i].groups) << "binding " << i + 1;
        EXPECT_EQ(b["action"], rows[i].action) << "binding " << i + 1;
        EXPECT_EQ(b["isComposite"], rows[i].isComposite) << "binding " << i + 1;
        EXPECT_EQ(b["isPartOfComposite"], rows[i].isPartOfComposite) << "binding " << i + 1;
    }
}

TEST(PlayerInputActionsDocument, MapPlayerRowByRow) {
    ordered_json doc = Document();
    // Must hold before the maps are indexed: on a JSON array that is not const, an index past the
    // end adds null elements instead of failing.
    ASSERT_EQ(doc["maps"].size(), 2u);
    const auto& player = doc["maps"][0];
    EXPECT_EQ(player["name"], "Player");
    ExpectActions(player, {{"Move", "Value", "Vector2", true},
                           {"Look", "Value", "Vector2", true},
                           {"Fire", "Button", "Button", false},
                           {"Jump", "Button", "Button", false},
                           {"Interact", "Button", "Button", false},
                           {"Sprint", "PassThrough", "Button", false},
                           {"ZoomIn", "PassThrough", "", false}});
    // The leading semicolon is part of the document's text. Groups are compared as plain strings,
    // so it cannot be dropped here.
    const char* km = ";Keyboard&Mouse";
    // Each direction of WASD has two rows with the same part name, a letter and an arrow key, so
    // either key serves that direction.
    ExpectBindings(player, {{"", "<Gamepad>/leftStick", ";Gamepad", "Move", false, false},
                            {"WASD", "Dpad", "", "Move", true, false},
                            {"up", "<Keyboard>/w", km, "Move", false, true},
                            {"up", "<Keyboard>/upArrow", km, "Move", false, true},
                            {"down", "<Keyboard>/s", km, "Move", false, true},
                            {"down", "<Keyboard>/downArrow", km, "Move", false, true},
                            {"left", "<Keyboard>/a", km, "Move", false, true},
                            {"left", "<Keyboard>/leftArrow", km, "Move", false, true},
                            {"right", "<Keyboard>/d", km, "Move", false, true},
                            {"right", "<Keyboard>/rightArrow", km, "Move", false, true},
                            {"", "<XRController>/{Primary2DAxis}", "XR", "Move", false, false},
                            {"", "<Joystick>/stick", "Joystick", "Move", false, false},
                            {"", "<Gamepad>/rightStick", ";Gamepad", "Look", false, false},
                            {"", "<Pointer>/delta", ";Keyboard&Mouse;Touch", "Look", false, false},
                            {"", "<Joystick>/{Hatswitch}", "Joystick", "Look", false, false},
                            {"", "<Gamepad>/rightTrigger", ";Gamepad", "Fire", false, false},
                            {"", "<Mouse>/leftButton", km, "Fire", false, false},
                            {"", "<Touchscreen>/primaryTouch/tap", ";Touch", "Fire", false, false},
                            {"", "<Joystick>/trigger", "Joystick", "Fire", false, false},
                            {"", "<XRController>/{PrimaryAction}", "XR", "Fire", false, false},
                            {"", "<Keyboard>/space", "", "Jump", false, false},
                            {"", "<Keyboard>/e", "", "Interact", false, false},
                            {"", "<Keyboard>/leftShift", "", "Sprint", false, false},
                            {"", "<Keyboard>/f", "", "ZoomIn", false, false}});
}

TEST(PlayerInputActionsDocument, MapUIRowByRow) {
    ordered_json doc = Document();
    const auto& ui = doc["maps"][1];
    EXPECT_EQ(ui["name"], "UI");
    ExpectActions(ui, {{"Navigate", "PassThrough", "Vector2", false},
                       {"Submit", "Button", "Button", false},
                       {"Cancel", "Button", "Button", false},
                       {"Point", "PassThrough", "Vector2", true},
                       {"Click", "PassThrough", "Button", true},
                       {"ScrollWheel", "PassThrough", "Vector2", false},
                       {"MiddleClick", "PassThrough", "Button", false},
                       {"RightClick", "PassThrough", "Button", false},
                       {"TrackedDevicePosition", "PassThrough", "Vector3", false},
                       {"TrackedDeviceOrientation", "PassThrough", "Quaternion", false}});
    const char* gp = ";Gamepad";
    // This list has no semicolon in front, unlike gp above. In the rows below "Keyboard&Mouse"
    // also occurs both with and without one, and each must stay as the document has it.
    const char* all = "Keyboard&Mouse;Gamepad;Touch;Joystick;XR";
    // Navigate has three composites, Gamepad, Joystick and Keyboard. The dpad row between the
    // first two is a plain binding and not a part, so both of its flags are false.
    ExpectBindings(ui,
                   {{"Gamepad", "2DVector", "", "Navigate", true, false},
                    {"up", "<Gamepad>/leftStick/up", gp, "Navigate", false, true},
                    {"up", "<Gamepad>/rightStick/up", gp, "Navigate", false, true},
                    {"down", "<Gamepad>/leftStick/down", gp, "Navigate", false, true},
                    {"down", "<Gamepad>/rightStick/down", gp, "Navigate", false, true},
                    {"left", "<Gamepad>/leftStick/left", gp, "Navigate", false, true},
                    {"left", "<Gamepad>/rightStick/left", gp, "Navigate", false, true},
                    {"right", "<Gamepad>/leftStick/right", gp, "Navigate", false, true},
                    {"right", "<Gamepad>/rightStick/right", gp, "Navigate", false, true},
                    {"", "<Gamepad>/dpad", gp, "Navigate", false, false},
                    {"Joystick", "2DVector", "", "Navigate", true, false},
                    {"up", "<Joystick>/stick/up", "Joystick", "Navigate", false, true},
                    {"down", "<Joystick>/stick/down", "Joystick", "Navigate", false, true},
                    {"left", "<Joystick>/stick/left", "Joystick", "Navigate", false, true},
                    {"right", "<Joystick>/stick/right", "Joystick", "Navigate", false, true},
                    {"Keyboard", "2DVector", "", "Navigate", true, false},
                    {"up", "<Keyboard>/w", "Keyboard&Mouse", "Navigate", false, true},
                    {"up", "<Keyboard>/upArrow", "Keyboard&Mouse", "Navigate", false, true},
                    {"down", "<Keyboard>/s", "Keyboard&Mouse", "Navigate", false, true},
                    {"down", "<Keyboard>/downArrow", "Keyboard&Mouse", "Navigate", false, true},
                    {"left", "<Keyboard>/a", "Keyboard&Mouse", "Navigate", false, true},
                    {"left", "<Keyboard>/leftArrow", "Keyboard&Mouse", "Navigate", false, true},
                    {"right", "<Keyboard>/d", "Keyboard&Mouse", "Navigate", false, true},
                    {"right", "<Keyboard>/rightArrow", "Keyboard&Mouse", "Navigate", false, true},
                    {"", "*/{Submit}", all, "Submit", false, false},
                    {"", "*/{Cancel}", all, "Cancel", false, false},
                    {"", "<Mouse>/position", "Keyboard&Mouse", "Point", false, false},
                    {"", "<Pen>/position", "Keyboard&Mouse", "Point", false, false},
                    {"", "<Touchscreen>/touch*/position", "Touch", "Point", false, false},
                    {"", "<Mouse>/leftButton", ";Keyboard&Mouse", "Click", false, false},
                    {"", "<Pen>/tip", ";Keyboard&Mouse", "Click", false, false},
                    {"", "<Touchscreen>/touch*/press", "Touch", "Click", false, false},
                    {"", "<XRController>/trigger", "XR", "Click", false, false},
                    {"", "<Mouse>/scroll", ";Keyboard&Mouse", "ScrollWheel", false, false},
                    {"", "<Mouse>/middleButton", ";Keyboard&Mouse", "MiddleClick", false, false},
                    {"", "<Mouse>/rightButton", ";Keyboard&Mouse", "RightClick", false, false},
                    {"", "<XRController>/devicePosition", "XR", "TrackedDevicePosition", false, false},
                    {"", "<XRController>/deviceRotation", "XR", "TrackedDeviceOrientation", false, false}});
}

TEST(PlayerInputActionsDocument, FiveControlSchemes) {
    ordered_json doc = Document();
    struct Scheme {
        const char* name;
        std::vector<std::string> devices;
    };
    const std::vector<Scheme> expected = {{"Keyboard&Mouse", {"<Keyboard>", "<Mouse>"}},
                                          {"Gamepad", {"<Gamepad>"}},
                                          {"Touch", {"<Touchscreen>"}},
                                          {"Joystick", {"<Joystick>"}},
                                          {"XR", {"<XRController>"}}};
    // Stops the test before the loop would index schemes that are not there.
    ASSERT_EQ(doc["controlSchemes"].size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const auto& s = doc["controlSchemes"][i];
        EXPECT_EQ(s["name"], expected[i].name);
        // The group has the same text as the scheme's name, and it is this text that the bindings'
        // groups above refer to.
        EXPECT_EQ(s["bindingGroup"], expected[i].name);
        ASSERT_EQ(s["devices"].size(), expected[i].devices.size());
        for (size_t d = 0; d < expected[i].devices.size(); ++d) {
            EXPECT_EQ(s["devices"][d]["devicePath"], expected[i].devices[d]);
            EXPECT_EQ(s["devices"][d]["isOptional"], false);
            EXPECT_EQ(s["devices"][d]["isOR"], false);
        }
    }
}

// Gives a test a world with input devices and a captured log. The broken document tests build on
// it too.
class PlayerInputActionsTest : public ::testing::Test {
protected:
    // Input set on the devices beforehand is taken up by this step, so a test sets keys first,
    // then calls Frame, then reads the actions.
    void Frame() { world.Step(1.0 / 60.0); }
    engine::InputSystem& Input() { return engine::InputSystem::Require(world); }

    // The order of these members matters: the world takes its path from the directory, so the
    // directory is built before it and, as members go in reverse order, removed after it.
    testing_support::TempDirectory dir;
    engine::LogCapture log;
    engine::World world{engine::WorldConfig{.dataDirectory = dir.Path()}};
};

TEST_F(PlayerInputActionsTest, TheInputSystemReadsTheDocumentAsWritten) {
    PlayerInputActions actions;
    const auto& asset = actions.GetAsset();
    ASSERT_EQ(asset.actionMaps().size(), 2u);
    EXPECT_EQ(asset.actionMaps()[0]->actions().size(), 7u);
    EXPECT_EQ(asset.actionMaps()[1]->actions().size(), 10u);
    // These are the row counts of the two tables above; composites and their parts each count as a
    // binding of their own.
    EXPECT_EQ(asset.actionMaps()[0]->bindings().size(), 24u);
    EXPECT_EQ(asset.actionMaps()[1]->bindings().size(), 38u);
    EXPECT_EQ(asset.controlSchemes().size(), 5u);
    // A log line of whatever level fails this, not just a warning.
    EXPECT_TRUE(log.Entries().empty()) << "every binding of the document is understood";
    // Neither map reacts until it is enabled, so code that uses the actions has to call Enable
    // first.
    EXPECT_FALSE(actions.Player().enabled());
    EXPECT_FALSE(actions.UI().enabled());
    EXPECT_EQ(actions.Player().Interact().name(), "Interact");
    EXPECT_EQ(actions.UI().TrackedDeviceOrientation().name(), "TrackedDeviceOrientation");
}

TEST_F(PlayerInputActionsTest, AfterEnablingPlayerOnlyItsActionsReact) {
    PlayerInputActions actions;
    actions.Player().Enable();
    int uiPerformed = 0;
    // A listener on each UI action adds to one shared counter, so a single reaction anywhere in
    // the map is enough to fail the test.
    for (const auto& action : actions.GetAsset().FindActionMap("UI")->actions())
        action->performed.AddListener([&](InputAction&) { ++uiPerformed; });
    int jumps = 0;
    actions.Player().Jump().performed.AddListener([&](InputAction&) { ++jumps; });

    auto& input = Input();
    input.keyboard().SetKey("space", true);                    // also Submit
    input.keyboard().SetKey("w", true);                        // also Navigate
    input.mouse().MoveTo({40, 30});                            // also Point
    input.mouse().SetButton(engine::MouseButton::Left, true);  // also Click
    Frame();
    EXPECT_EQ(jumps, 1);
    // Only w is down, so the composite gives up without a sideways part: (0, 1).
    EXPECT_EQ(actions.Player().Move().ReadValue<Vector2>(), Vector2(0, 1));
    EXPECT_TRUE(actions.Player().Fire().IsPressed());
    EXPECT_EQ(uiPerformed, 0);
    EXPECT_FALSE(actions.UI().Submit().IsPressed());
    // The mouse is at (40, 30), but an action in a map that is not enabled keeps its zero value.
    EXPECT_EQ(actions.UI().Point().ReadValue<Vector2>(), Vector2(0, 0));
}

TEST_F(PlayerInputActionsTest, KeysOfPlay) {
    PlayerInputActions actions;
    auto player = actions.Player();
    player.Enable();
    int interacts = 0, sprints = 0;
    player.Interact().performed.AddListener([&](InputAction&) { ++interacts; });
    player.Sprint().performed.AddListener([&](InputAction&) { ++sprints; });
    auto& keyboard = Input().keyboard();

    keyboard.SetKey("e", true);
    // The key stays down over two frames, so an action that fired on each frame would count 2.
    Frame();
    Frame();
    keyboard.SetKey("e", false);
    Frame();
    EXPECT_EQ(interacts, 1) << "once per press, however long held";

    keyboard.SetKey("f", true);
    // Unlike Interact above, which is counted per press, ZoomIn is read as a state that must last
    // as long as the key is held.
    for (int i = 0; i < 5; ++i) {
        Frame();
        EXPECT_TRUE(player.ZoomIn().IsPressed()) << "frame " << i;
    }
    keyboard.SetKey("f", false);
    Frame();
    EXPECT_FALSE(player.ZoomIn().IsPressed());

    keyboard.SetKey("leftShift", true);
    Frame();
    EXPECT_EQ(sprints, 1);
    EXPECT_TRUE(player.Sprint().IsPressed());

    keyboard.SetKey("w", true);
    keyboard.SetKey("d", true);
    Frame();
    // w gives (0, 1) and d gives (1, 0). The sum is not scaled back to length 1, which would be
    // about (0.71, 0.71), so a diagonal is longer than a straight move.
    EXPECT_EQ(player.Move().ReadValue<Vector2>(), Vector2(1, 1));
}

TEST_F(PlayerInputActionsTest, LookFollowsMouseMovementAndTouchDrags) {
    PlayerInputActions actions;
    actions.Player().Enable();
    auto& input = Input();
    // The pointer starts at (0, 0), so moving to (7, -3) is also a movement of (7, -3).
    input.mouse().MoveTo({7, -3});
    Frame();
    EXPECT_EQ(actions.Player().Look().ReadValue<Vector2>(), Vector2(7, -3));
    // Nothing moves in this frame. The value is a movement per frame and not a position, so it
    // must fall back to zero.
    Frame();
    EXPECT_EQ(actions.Player().Look().ReadValue<Vector2>(), Vector2(0, 0)) << "no movement, no look";

    input.touchscreen().SetPresent(true);
    int finger = input.touchscreen().BeginTouch({200, 200});
    // This frame lets the touch begin at (200, 200) before it is dragged; the next one then sees
    // only the drag, 190-200 = -10 and 215-200 = 15.
    Frame();
    input.touchscreen().MoveTouch(finger, {190, 215});
    Frame();
    EXPECT_EQ(actions.Player().Look().ReadValue<Vector2>(), Vector2(-10, 15));
}

// One damaged document. The text comes from a function, so it is built when its test runs and not
// while the tests are being registered.
struct BrokenDocument {
    // Becomes part of the test's name, so it must be unique in the list and hold only letters,
    // digits or underscores.
    const char* label;
    std::function<std::string()> make;
    const char* named;  // what the error must name
};

// Returns the document without the named action, looking only in the named map. If nothing
// matches, the document comes back complete, and the test that uses it fails because construction
// succeeds.
std::string Without(const char* map, const char* action) {
    ordered_json doc = Document();
    for (auto& m : doc["maps"]) {
        if (m["name"] != map) continue;
        auto& actions = m["actions"];
        // Erasing moves the next element into place i, so i steps back to look at that place
        // again. For Move at 0 the unsigned index wraps round, and the ++i brings it back to 0.
        for (size_t i = 0; i < actions.size(); ++i)
            if (actions[i]["name"] == action) actions.erase(i--);
    }
    return doc.dump(4);
}

// Removes a whole map with its actions and bindings; the index steps back after an erase as in
// Without.
std::string WithoutMap(const char* map) {
    ordered_json doc = Document();
    auto& maps = doc["maps"];
    for (size_t i = 0; i < maps.size(); ++i)
        if (maps[i]["name"] == map) maps.erase(i--);
    return doc.dump(4);
}

std::string BrokenDocumentName(const ::testing::TestParamInfo<BrokenDocument>& param) {
    return param.param.label;
}

// Joins the world fixture with the parameter, so each document is tried with a world present, as
// in the tests above.
class BrokenDocuments : public PlayerInputActionsTest,
                        public ::testing::WithParamInterface<BrokenDocument> {};

TEST_P(BrokenDocuments, FailConstructionNamingTheFirstMissingName) {
    std::string text = GetParam().make();
    // Only a runtime_error is accepted. The JSON library's parse error is not one, so for the cut
    // document the constructor must report the failure as its own error; another type would escape
    // and fail the test.
    try {
        PlayerInputActions actions(text);
        ADD_FAILURE() << "constructed";
    } catch (const std::runtime_error& e) {
        // The expected names include their quotes, so "Move" in quotes is not found by chance
        // inside a longer word.
        EXPECT_NE(std::string(e.what()).find(GetParam().named), std::string::npos) << e.what();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Documents, BrokenDocuments,
    ::testing::Values(BrokenDocument{"NoSprint", [] { return Without("Player", "Sprint"); }, "\"Sprint\""},
                      BrokenDocument{"NoMove", [] { return Without("Player", "Move"); }, "\"Move\""},
                      BrokenDocument{"NoTrackedDeviceOrientation",
                                     [] { return Without("UI", "TrackedDeviceOrientation"); },
                                     "\"TrackedDeviceOrientation\""},
                      BrokenDocument{"NoMapUI", [] { return WithoutMap("UI"); }, "\"UI\""},
                      BrokenDocument{"NoMapPlayer", [] { return WithoutMap("Player"); }, "\"Player\""},
                      BrokenDocument{"FirstMissingWins",
                                     [] {
                                         // Takes out the last action of the map and then the
                                         // first. The error must name Move, the earlier of the two
                                         // in the document's order.
                                         ordered_json doc = ordered_json::parse(Without("Player", "ZoomIn"));
                                         doc["maps"][0]["actions"].erase(0);  // Move
                                         return doc.dump();
                                     },
                                     "\"Move\""},
                      BrokenDocument{"NamesMatchExactly",
                                     [] {
                                         ordered_json doc = Document();
                                         // Index 4 is Interact, after Move, Look, Fire and Jump.
                                         // Only the case of its first letter changes, and the
                                         // lookup must still treat it as missing.
                                         doc["maps"][0]["actions"][4]["name"] = "interact";
                                         return doc.dump();
                                     },
                                     "\"Interact\""},
                      BrokenDocument{"Unparseable",
                                     [] {
                                         std::string text(PlayerInputActions::DefaultJson());
                                         // Half of the text leaves the outer braces open, so it
                                         // cannot be parsed. No name is looked up in this case,
                                         // and the message must speak of the JSON instead.
                                         return text.substr(0, text.size() / 2);
                                     },
                                     "not valid JSON"}),
    BrokenDocumentName);

}  // namespace
