/*
 * Drives a single-line text field through simulated keyboard, clipboard, mouse and touch input,
 * and checks its text, caret, focus and events. The fixture builds the field with two labels and
 * records what its events report: value changes go into one list, submits and ended edits into
 * another. Most tests focus the field with a click, feed it input through the helpers, which also
 * run the frames needed, and then compare the stored text with what the label shows. The two can
 * differ, because the label may hold only the part that fits or text still being composed.
 */
#include "engine/ui/InputField.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/EngineTestWorld.hpp"
#include "engine/render/GlyphAtlas.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiRenderer.hpp"
#include "engine/ui/UiTestKit.hpp"

namespace {

using engine::Vector2;

// A 500x60 name field at the screen's centre with its text label and placeholder inside it.
class InputFieldTest : public engine_testing::EngineTestWorld {
protected:
    // Submit and end share one list so that tests can check their order as well as their number.
    void SetUp() override {
        engine::GameObject& box = kit.Element("InputName", {500, 60});
        world.Build([&] {
            text = &Label("Text", box);
            hint = &Label("Placeholder", box);
            hint->setText("Masukkan nama...");
            field = &box.AddComponent<engine::InputField>();
            field->textComponent = *text;
            field->placeholder = *hint;
        });
        field->onValueChanged.AddListener([this](const std::string& s) { changes.push_back(s); });
        field->onSubmit.AddListener([this](const std::string& s) { said.push_back("submit " + s); });
        field->onEndEdit.AddListener([this](const std::string& s) { said.push_back("end " + s); });
    }

    // Left alignment matters to the caret tests, which expect the caret of an empty field at the
    // box's left edge.
    engine::Text& Label(const std::string& name, engine::GameObject& parent) {
        engine::GameObject& o = world.CreateObject(name, &parent.transform());
        o.AddComponent<engine::RectTransform>().Stretch();
        auto& label = o.AddComponent<engine::Text>();
        label.alignment = engine::TextAlignment::MiddleLeft;
        return label;
    }

    // Only clicks and does not check the outcome, because one test uses it on a field that must
    // refuse focus.
    void Focus() { kit.Click(kit.Centre(field->gameObject())); }
    // Text as SDL's text input brings it, one event per piece, in one frame.
    void Type(const std::vector<std::string>& pieces) {
        for (const auto& piece : pieces) kit.input().keyboard().AddText(piece);
        Frames(1);
    }
    // Ctrl is held down across the tap of V and released afterwards. The last frame runs with it
    // up, so that later typing is not taken for a shortcut.
    void Paste(const std::string& clipboard) {
        kit.input().SetClipboardText(clipboard);
        kit.input().keyboard().SetKey("leftCtrl", true);
        kit.Tap("v");
        kit.input().keyboard().SetKey("leftCtrl", false);
        Frames(1);
    }
    // Finds the caret as the first child of the text object and gives null while there is none.
    // Another child placed before it would be mistaken for the caret.
    engine::Image* Caret() const {
        auto* caret =
            text->transform().children().empty() ? nullptr : &text->transform().children()[0]->gameObject();
        return caret ? caret->GetComponent<engine::Image>() : nullptr;
    }
    // Needs an existing caret, so call it only once the field has been focused.
    float CaretX() const { return kit.Centre(Caret()->gameObject()).x; }

    engine_testing::UiKit kit{world};
    engine::InputField* field = nullptr;
    engine::Text* text = nullptr;
    engine::Text* hint = nullptr;
    std::vector<std::string> changes;
    std::vector<std::string> said;
};

TEST_F(InputFieldTest, TypedTextInAnyScriptArrivesWholeAndBackspaceTakesOneCharacter) {
    Focus();
    ASSERT_TRUE(field->isFocused());
    // Five pieces make five change events, even though they arrive in one frame. The text takes 2
    // + 1 + 1 + 1 + 4 = 9 bytes, and caretPosition counts bytes, so it stands at 9.
    Type({"\u015A", "r", "i", " ", "\U0001F600"});  // Śri 😀
    EXPECT_EQ(field->text(), "\u015Ari \U0001F600");
    EXPECT_EQ(text->text(), "\u015Ari \U0001F600");
    EXPECT_EQ(changes.size(), 5u);
    EXPECT_EQ(field->caretPosition(), field->text().size());
    kit.Tap("backspace");
    EXPECT_EQ(field->text(), "\u015Ari ") << "the whole emoji goes, not one of its four bytes";
    // This takes the space, the arrow then steps back over 'i', and the next backspace removes
    // 'r'. That leaves the caret at byte 2, between the two-byte letter and 'i'.
    kit.Tap("backspace");
    kit.Tap("leftArrow");
    kit.Tap("backspace");
    EXPECT_EQ(field->text(), "\u015Ai");
    kit.Tap("leftArrow");
    EXPECT_EQ(field->caretPosition(), 0u) << "the caret steps over the two bytes of \u015A at once";
    kit.Tap("delete");
    EXPECT_EQ(field->text(), "i");
    EXPECT_EQ(changes.back(), "i");
}

TEST_F(InputFieldTest, BackspaceAndDeleteRemoveWholeClusters) {
    struct Case {
        const char* what;
        std::string text;
        std::string afterBackspace;  // from the end
        std::string afterDelete;     // from the start
    };
    // Each case is made of several code points that a reader sees as one character. The family is
    // three emoji held together by two joiners, and a flag is a pair of regional indicators, so
    // deleting by code point would leave fragments behind.
    const std::vector<Case> cases = {
        {"flag", "a\U0001F1EE\U0001F1E9", "a", "\U0001F1EE\U0001F1E9"},
        {"combining accent", "e\u0301a\u0301", "e\u0301", "a\u0301"},
        {"joined family", "\U0001F468\u200D\U0001F469\u200D\U0001F467x",
         "\U0001F468\u200D\U0001F469\u200D\U0001F467", "x"},
        {"Devanagari syllable", "\u0915\u094D\u0937", "", ""},
    };
    Focus();
    for (const Case& c : cases) {
        // The backspace check relies on SetText leaving the caret at the end, while the delete
        // check moves it to the start with Home.
        field->SetText(c.text);
        kit.Tap("backspace");
        EXPECT_EQ(field->text(), c.afterBackspace) << c.what;
        field->SetText(c.text);
        kit.Tap("home");
        kit.Tap("delete");
        EXPECT_EQ(field->text(), c.afterDelete) << c.what;
    }
}

TEST_F(InputFieldTest, TheLimitCountsCharactersNotBytes) {
    field->characterLimit = 5;
    Focus();
    Type({"\u015Ari \U0001F600"});  // 5 characters in 9 bytes
    EXPECT_EQ(field->text(), "\u015Ari \U0001F600");
    Type({"x"});
    Paste("more");
    EXPECT_EQ(field->text(), "\u015Ari \U0001F600") << "a full field takes nothing more";
    // An accent joins the letter before it, so it adds no character.
    field->SetText("abcde");
    // The field is already full at five, yet the accent must get in. The limit therefore has to be
    // judged on the text as it would be after insertion, which still has five characters.
    Type({"\u0301"});
    EXPECT_EQ(field->text(), "abcde\u0301");
    // A paste is cut at the limit, by whole characters.
    field->characterLimit = 3;
    field->SetText("");
    // The flag is one character made of two code points. With a limit of 3, the flag and two emoji
    // fit, which is four code points, and the third emoji is cut.
    Paste("\U0001F1EE\U0001F1E9\U0001F600\U0001F600\U0001F600");
    EXPECT_EQ(field->text(), "\U0001F1EE\U0001F1E9\U0001F600\U0001F600");
    // Text set by code is cut the same way.
    field->SetText("Budiman");
    EXPECT_EQ(field->text(), "Bud");
}

TEST_F(InputFieldTest, PasteDropsLineBreaksAndControlsAndGoesInAtTheCaret) {
    Focus();
    Type({"Bi"});
    kit.Tap("leftArrow");
    // Goes in between 'B' and 'i'. Only 'u' and 'd' survive the filter, giving "Budi".
    Paste("u\r\nd\t\x01");
    EXPECT_EQ(field->text(), "Budi");
    kit.Tap("end");
    // Shift+Insert is the second paste shortcut, so it is spelled out here; the Paste helper
    // presses Ctrl+V.
    kit.input().SetClipboardText(" Santoso");
    kit.input().keyboard().SetKey("leftShift", true);
    kit.Tap("insert");
    kit.input().keyboard().SetKey("leftShift", false);
    EXPECT_EQ(field->text(), "Budi Santoso");
    Type({"\n"});
    Paste("");
    EXPECT_EQ(field->text(), "Budi Santoso");
    EXPECT_EQ(changes.size(), 3u) << "the typing, the first and the second paste; nothing for empty ones";
}

TEST_F(InputFieldTest, EnterSubmitsAndEscapeLeavesWithoutReachingTheGame) {
    int cancels = 0;
    kit.events().onCancel.AddListener([&cancels] { ++cancels; });
    EXPECT_FALSE(kit.events().selectionOwnsSubmitAndCancel());
    Focus();
    EXPECT_TRUE(kit.input().textInputActive()) << "the on-screen keyboard is wanted while focused";
    EXPECT_TRUE(kit.events().selectionOwnsSubmitAndCancel()) << "the game's Escape binding must hold back";
    Type({"  Budi  "});
    kit.Tap("enter");
    // The surrounding spaces are reported as typed, since the field does not trim. Submit comes
    // before end, and a listener may depend on that order.
    EXPECT_EQ(said, (std::vector<std::string>{"submit   Budi  ", "end   Budi  "}));
    EXPECT_FALSE(field->isFocused());
    EXPECT_FALSE(kit.input().textInputActive());
    Type({"x"});
    EXPECT_EQ(field->text(), "  Budi  ") << "text typed after leaving goes nowhere";

    said.clear();
    Focus();
    kit.Tap("escape");
    // Escape reports only the end of the edit, with no submit, and the text stays as it was.
    EXPECT_EQ(said, (std::vector<std::string>{"end   Budi  "}));
    EXPECT_FALSE(field->isFocused());
    EXPECT_FALSE(kit.events().selectionOwnsSubmitAndCancel());
    EXPECT_EQ(cancels, 0) << "the Escape that leaves the field closes no panel";
    kit.Tap("escape");
    EXPECT_EQ(cancels, 1);
}

TEST_F(InputFieldTest, TabEndsTheEditAndMovesOnToTheNextControl) {
    engine::GameObject& confirm = kit.Element("Confirm", {200, 96}, {0, -200});
    world.Build([&] { confirm.AddComponent<engine::Button>(); });
    Focus();
    Type({"Ani"});
    // Tab both ends the edit and moves the selection, and the missing "submit" entry shows that
    // leaving this way does not count as Enter.
    kit.Tap("tab");
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(said, (std::vector<std::string>{"end Ani"}));
    EXPECT_EQ(kit.events().currentSelectedGameObject(), &confirm);
    EXPECT_EQ(field->text(), "Ani") << "Tab types nothing";
    kit.input().keyboard().SetKey("leftShift", true);
    kit.Tap("tab");
    kit.input().keyboard().SetKey("leftShift", false);
    Frames(1);
    EXPECT_TRUE(field->isFocused()) << "back into the field";
}

TEST_F(InputFieldTest, APressOrTapFocusesAndAPressElsewhereEndsTheEdit) {
    kit.Click({100, 100});
    EXPECT_FALSE(field->isFocused());
    kit.input().touchscreen().SetPresent(true);
    // Press and release fall in separate frames, so the field sees a complete tap.
    const int finger = kit.input().touchscreen().BeginTouch(kit.Centre(field->gameObject()));
    Frames(1);
    kit.input().touchscreen().EndTouch(finger);
    Frames(1);
    EXPECT_TRUE(field->isFocused());
    EXPECT_TRUE(kit.input().textInputActive());
    Type({"Ani"});
    kit.Click({100, 100});
    EXPECT_FALSE(field->isFocused());
    EXPECT_FALSE(kit.input().textInputActive());
    EXPECT_EQ(said, (std::vector<std::string>{"end Ani"}));
    // Code can focus it too, and hiding the field gives the keyboard back.
    field->ActivateInputField();
    Frames(1);
    EXPECT_TRUE(field->isFocused());
    field->gameObject().SetActive(false);
    // Checked without running a frame: deactivating the object must drop the focus and the text
    // input at once, not at the next update.
    EXPECT_FALSE(field->isFocused());
    EXPECT_FALSE(kit.input().textInputActive());
}

TEST_F(InputFieldTest, TheCaretBlinksInRealTimeAndFollowsTheText) {
    world.time().timeScale = 0;  // a panel froze the game: the caret still blinks
    Focus();
    ASSERT_NE(Caret(), nullptr);
    const float empty = CaretX();
    // The box is 500 wide, so its left edge lies 250 from the centre.
    EXPECT_NEAR(empty, kit.Centre(field->gameObject()).x - 250, 1) << "at the left edge of the empty text";
    int on = 0, off = 0;
    // Each frame also compares the drawn caret with what the field reports. The bounds below are
    // loose on purpose, so they demand blinking without fixing its period.
    for (int frame = 0; frame < 120; ++frame) {
        Frames(1);
        (Caret()->enabled() ? on : off)++;
        EXPECT_EQ(Caret()->enabled(), field->caretVisible());
    }
    EXPECT_GT(on, 30);
    EXPECT_GT(off, 30);
    Type({"Budi"});
    EXPECT_TRUE(Caret()->enabled()) << "typing shows the caret at once";
    const float end = CaretX();
    EXPECT_GT(end, empty + 30);
    kit.Tap("home");
    EXPECT_NEAR(CaretX(), empty, 0.5f);
    kit.Tap("rightArrow");
    EXPECT_GT(CaretX(), empty + 5);
    // A click on the text puts the caret at the nearest boundary.
    kit.Click({end + 1, 540});
    // One unit past the end of "Budi" is nearest to the boundary after the last letter, byte 4.
    // One unit from the left edge is nearest to 0.
    EXPECT_EQ(field->caretPosition(), 4u);
    kit.Click({empty + 1, 540});
    EXPECT_EQ(field->caretPosition(), 0u);
    kit.Click({100, 100});
    EXPECT_FALSE(Caret()->enabled());
}

TEST_F(InputFieldTest, TextWiderThanTheFieldShowsThePartAroundTheCaret) {
    // The field is now 200 wide, so its edges lie 100 to either side of the centre.
    field->GetComponent<engine::RectTransform>()->sizeDelta = {200, 60};
    Focus();
    const std::string longText = "Selamat Bermain, Budi Santoso dari Jakarta";
    Type({longText});
    const float room = 200;
    auto shownWidth = [&] { return text->preferredWidth(); };
    EXPECT_EQ(field->text(), longText);
    EXPECT_LE(shownWidth(), room);
    // Takes as many bytes from the end of the full text as the label shows. If it showed 20 of the
    // 42 bytes, they would have to equal the text from byte 22 on.
    EXPECT_EQ(longText.substr(longText.size() - text->text().size()), text->text())
        << "the end, where the caret is";
    EXPECT_LE(CaretX(), kit.Centre(field->gameObject()).x + 100 + 1) << "the caret stays inside the field";
    kit.Tap("home");
    // rfind with position 0 can match only at the start, which makes this a test for a prefix.
    EXPECT_EQ(longText.rfind(text->text(), 0), 0u) << "the beginning, after Home";
    EXPECT_LE(shownWidth(), room);
    EXPECT_NEAR(CaretX(), kit.Centre(field->gameObject()).x - 100, 1);
    // Moving right within the part shown keeps it where it is.
    const std::string part = text->text();
    kit.Tap("rightArrow");
    EXPECT_EQ(text->text(), part);
    // A click lands on the character shown under it.
    kit.Tap("end");
    // One unit inside the right edge. The click hits the last character shown, and its place in
    // the label has to be turned back into an offset in the full text, here 42.
    kit.Click({kit.Centre(field->gameObject()).x + 99, 540});
    EXPECT_EQ(field->caretPosition(), longText.size());
    kit.Tap("backspace");
    EXPECT_EQ(field->text(), longText.substr(0, longText.size() - 1));
}

TEST_F(InputFieldTest, ThePlaceholderShowsOnlyWhileTheFieldIsEmpty) {
    EXPECT_TRUE(hint->enabled());
    Focus();
    // Text under composition appears in the label and hides the placeholder, but must stay out of
    // the field's own value until it is committed.
    kit.input().keyboard().SetComposition("\u304B");  // an input method composing か
    Frames(1);
    EXPECT_FALSE(hint->enabled());
    EXPECT_EQ(text->text(), "\u304B");
    EXPECT_EQ(field->text(), "") << "what is being composed is not typed yet";
    // An input method commits by ending the composition and then sending the finished text as
    // ordinary input.
    kit.input().keyboard().SetComposition("");
    Type({"\u304B"});
    EXPECT_EQ(field->text(), "\u304B");
    kit.Tap("backspace");
    EXPECT_TRUE(hint->enabled());
}

TEST_F(InputFieldTest, CodeWritesTellOnlyChangesAndNotInteractableItTakesNoFocus) {
    field->SetText("Budi");
    // Writing the same text again is no change, and the silent setter reports nothing, so only the
    // first of these three writes shows up in changes.
    field->SetText("Budi");
    field->SetTextWithoutNotify("Ani");
    EXPECT_EQ(changes, (std::vector<std::string>{"Budi"}));
    EXPECT_EQ(field->text(), "Ani");
    EXPECT_EQ(text->text(), "Ani");
    field->SetText("<color=#FF0000>x</color>\nline");
    EXPECT_EQ(field->text(), "<color=#FF0000>x</color>line");
    EXPECT_FALSE(text->richText) << "what the player types is shown as typed";
    field->interactable = false;
    Focus();
    EXPECT_FALSE(field->isFocused());
    EXPECT_FALSE(kit.input().textInputActive());
}

TEST_F(InputFieldTest, WhatTheFontLacksIsDrawnAsABoxBesideTheRest) {
    Focus();
    // The placeholder is hidden once the field holds text. If it were still drawn, its letters
    // would add to the count below.
    Type({"\u015Ari \U0001F600\U0001F370"});  // DejaVu Sans lacks the cake
    engine::GlyphAtlas atlas;
    engine::UiRenderer renderer(atlas);
    engine::UiDrawList list;
    renderer.Build(*kit.canvas().GetComponent<engine::Canvas>(), kit.events().screenSize(), list);
    int glyphs = 0;
    // Each quad has four vertices, so looking at every fourth one counts a quad once. Checking the
    // fill leaves out quads that are not glyphs, such as plain images.
    for (size_t v = 0; v < list.vertices.size(); v += 4)
        if (list.vertices[v].fill == static_cast<float>(engine::UiFill::Glyph)) ++glyphs;
    EXPECT_EQ(glyphs, 5) << "\u015A, r, i, the emoji and the cake's box; the space has no ink";
}

}  // namespace
