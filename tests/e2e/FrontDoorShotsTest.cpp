// The front door as a new player sees it: the real shop drawn by the OpenGL renderer under a
// private Xvfb display, driven by the virtual mouse and keyboard. Four frames are kept as
// PNGs (the name panel with typed text and its caret, the menu, the reset dialog and a
// tutorial slide), and in each one every label that matters must be drawn: the rectangle it
// stands in is not flat, and holds pixels of the label's own colour.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "LabelInk.hpp"
#include "Pixels.hpp"
#include "ShopGlWorld.hpp"
#include "XvfbServer.hpp"
#include "engine/audio/AudioSystem.hpp"
#include "engine/audio/NullAudioBackend.hpp"
#include "engine/core/World.hpp"
#include "engine/platform/Window.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/InputField.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "game/online/LeaderboardService.hpp"
#include "game/scene/ShopScene.hpp"
#include "game/ui/FrontDoorKit.hpp"
#include "game/ui/PanelName.hpp"
#include "support/TempDirectory.hpp"

namespace {

constexpr double kFrame = 1.0 / 60.0;

class FrontDoorShots : public e2e::ShopGlWorldTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(OpenShopWorld());
        world->LoadScene([](engine::World& w) { ShopScene::Build(w); });
        Frames(40);  // the menu and the name panel have popped in
    }

    void Frames(int count) { world->RunFrames(count, kFrame); }
    engine::GameObject& Named(const char* name) {
        engine::GameObject* go = game_testing::FindNamed(*world, name);
        EXPECT_NE(go, nullptr) << name;
        return *go;
    }
    void Click(const char* name) {
        game_testing::Click(*world, Named(name), kFrame);
        Frames(30);
    }

    engine::PixelBuffer Shot(const std::string& name) { return e2e::KeepFrame(*render, name); }

    // The label `name` is drawn: where its letters stand, between 2 % and 70 % of the pixels are
    // near its text colour and the rest differ from them (letters on a background).
    // The object `name` below the object `under` (both found by name).
    engine::GameObject& In(const char* under, const char* name) {
        engine::GameObject* found = game_testing::FindUnder(Named(under).transform(), name);
        EXPECT_NE(found, nullptr) << under << "/" << name;
        return *found;
    }
    void ExpectDrawn(const engine::PixelBuffer& frame, engine::GameObject& go) {
        SCOPED_TRACE(go.name);
        const engine::Text* text = go.GetComponent<engine::Text>();
        ASSERT_NE(text, nullptr);
        std::array<engine::Vector2, 4> c;
        ASSERT_TRUE(engine::Canvas::GetScreenCorners(go, {kWidth, kHeight}, c));
        e2e::ExpectInked(frame, *text, e2e::LettersOf(go, c));
    }
};

TEST_F(FrontDoorShots, TheNamePanelTheMenuTheDialogAndATutorialSlideShowTheirLabels) {
    // A first start: the name panel over the menu, the field taking the typing.
    engine::InputField& field = *world->FindObjectOfType<PanelName>()->inputName;
    ASSERT_TRUE(field.isFocused());
    game_testing::Type(*world, "Śri 😀", kFrame);
    EXPECT_EQ(field.text(), "Śri 😀");
    Frames(1);
    ASSERT_TRUE(field.caretVisible());
    engine::PixelBuffer name = Shot("name-panel");
    for (const char* label : {"Title", "Description", "Text"}) ExpectDrawn(name, In("PanelName", label));
    // The caret: a dark bar just right of the typed text, in the field's row.
    {
        engine::GameObject& typed = In("PanelName", "Text");
        std::array<engine::Vector2, 4> c;
        ASSERT_TRUE(engine::Canvas::GetScreenCorners(typed, {kWidth, kHeight}, c));
        const float scale = kHeight / 1080.0f;
        const int right =
            static_cast<int>(c[0].x + typed.GetComponent<engine::Text>()->preferredWidth() * scale);
        const int row = kHeight - static_cast<int>((c[0].y + c[2].y) / 2);
        int dark = 0;
        for (int x = right - 2; x < right + 10; ++x)
            if (e2e::Near(e2e::At(name, x, row), {0x3E, 0x27, 0x23}, 50)) ++dark;
        EXPECT_GT(dark, 0) << "the caret at the end of the text";
    }
    game_testing::Press(*world, "backspace", kFrame);
    EXPECT_EQ(field.text(), "Śri ") << "the emoji goes as one character";
    field.SetText("");
    game_testing::Type(*world, "Budi", kFrame);
    game_testing::Press(*world, "enter", kFrame);
    Frames(240);  // the panel closes, the greeting's toast has gone

    engine::PixelBuffer menu = Shot("menu");
    ExpectDrawn(menu, In("PanelMainMenu", "Title"));
    for (const char* button :
         {"ButtonPlay", "ButtonTutorial", "ButtonSettings", "ButtonQuit", "ButtonLinkGame"})
        ExpectDrawn(menu, In(button, "Label"));
    ExpectDrawn(menu, Named("TextVersion"));

    Click("ButtonReset");
    engine::PixelBuffer dialog = Shot("dialog");
    for (const char* label : {"Title", "Description"}) ExpectDrawn(dialog, In("PanelConfirmation", label));
    ExpectDrawn(dialog, In("ButtonConfirm", "Label"));
    Click("ButtonClose");

    Click("ButtonTutorial");
    engine::PixelBuffer slide = Shot("tutorial");
    ExpectDrawn(slide, In("Slide1", "Caption"));
    ExpectDrawn(slide, In("Slide1", "Page"));
    ExpectDrawn(slide, In("PanelTutorial", "Title"));
}

}  // namespace
