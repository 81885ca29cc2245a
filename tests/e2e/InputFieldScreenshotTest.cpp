// A text field in the real window on a private Xvfb display: typed text with a Latin letter
// beyond ASCII, an emoji and a character the font lacks, with the caret after it, read back from the screen
// and looked at. The frame is kept as a PNG in the test temporary directory for a person to look at too.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "GlWorld.hpp"
#include "XvfbServer.hpp"
#include "e2e/Pixels.hpp"
#include "engine/core/World.hpp"
#include "engine/input/InputSystem.hpp"
#include "engine/platform/Window.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/InputField.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "support/TempDirectory.hpp"

namespace {

using e2e::At;
using e2e::Rgb;
using engine::Color;
using engine::Vector2;

int Darkness(Rgb c) { return 765 - (c.r + c.g + c.b); }

class InputFieldScreenshotTest : public e2e::GlWorldTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(OpenWorld());
        input = &engine::InputSystem::Require(*world);
        engine::EventSystem::Of(*world);

        world->CreateObject("Main Camera").AddComponent<engine::Camera>().backgroundColor = {0.2f, 0.25f,
                                                                                             0.3f};
        engine::GameObject& canvas = world->CreateObject("Canvas");
        canvas.AddComponent<engine::RectTransform>();
        canvas.AddComponent<engine::Canvas>().UseReferenceLayout();
        // The name panel's card and, on it, the field: a light box with dark text.
        engine::GameObject& card = Element("Card", canvas, {760, 300}, {0, 0});
        card.AddComponent<engine::Image>().color = Color(0.12f, 0.12f, 0.15f, 0.95f);
        card.GetComponent<engine::Image>()->rounded = true;
        engine::GameObject& box = Element("InputName", card, {600, 80}, {0, 0});
        box.AddComponent<engine::Image>().color = Color(0.96f, 0.96f, 0.94f);
        engine::GameObject& textObject = Element("Text", box, {-40, -10}, {0, 0});
        textObject.GetComponent<engine::RectTransform>()->anchorMin = {0, 0};
        textObject.GetComponent<engine::RectTransform>()->anchorMax = {1, 1};
        text = &textObject.AddComponent<engine::Text>();
        text->fontSize = 40;
        text->alignment = engine::TextAlignment::MiddleLeft;
        text->color = Color(0.08f, 0.08f, 0.1f);
        field = &box.AddComponent<engine::InputField>();
        field->textComponent = *text;
        field->caretWidth = 3;
    }

    engine::GameObject& Element(const char* name, engine::GameObject& parent, Vector2 size, Vector2 at) {
        engine::GameObject& o = world->CreateObject(name, &parent.transform());
        auto& rect = o.AddComponent<engine::RectTransform>();
        rect.sizeDelta = size;
        rect.anchoredPosition = at;
        return o;
    }
    // Corners of `object` in rows from the top: left, top, right, bottom.
    std::array<int, 4> Box(const engine::GameObject& object) const {
        std::array<Vector2, 4> c;
        engine::Canvas::GetScreenCorners(object, {kWidth, kHeight}, c);
        return {static_cast<int>(c[0].x), kHeight - static_cast<int>(c[1].y), static_cast<int>(c[2].x),
                kHeight - static_cast<int>(c[0].y)};
    }
    // Pixels at least `threshold` darker than white in the box (rows from the top).
    static int DarkPixels(const engine::PixelBuffer& p, int x0, int y0, int x1, int y1, int threshold = 200) {
        int count = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) count += Darkness(At(p, x, y)) >= threshold ? 1 : 0;
        return count;
    }

    engine::InputSystem* input = nullptr;
    engine::InputField* field = nullptr;
    engine::Text* text = nullptr;
};

TEST_F(InputFieldScreenshotTest, TypedTextAndTheCaretAreDrawnInTheField) {
    // A tap on the field, then typing as SDL delivers it.
    const std::array<int, 4> box = Box(field->gameObject());
    input->mouse().MoveTo({(box[0] + box[2]) * 0.5f, kHeight - (box[1] + box[3]) * 0.5f});
    input->mouse().SetButton(engine::MouseButton::Left, true);
    world->RunFrames(1);
    input->mouse().SetButton(engine::MouseButton::Left, false);
    // DejaVu Sans has the grinning face but not the cake: that one is its missing-glyph box.
    for (const char* piece : {"\u015A", "r", "i", " ", "\U0001F600", " Budi ", "\U0001F370"})
        input->keyboard().AddText(piece);
    world->RunFrames(2);
    ASSERT_EQ(field->text(), "\u015Ari \U0001F600 Budi \U0001F370");
    ASSERT_TRUE(field->caretVisible());
    const engine::PixelBuffer shown = render->ReadPixels();
    ASSERT_EQ(shown.width, kWidth);
    const std::string shot = ::testing::TempDir() + "esgabus-input-field.png";
    std::string error;
    EXPECT_TRUE(render->WriteScreenshotPng(shot, &error)) << error;
    std::fprintf(stderr, "the text field as drawn is in %s\n", shot.c_str());

    // The field itself is light, and its text is dark ink from its left edge onwards.
    const int midRow = (box[1] + box[3]) / 2;
    EXPECT_LT(Darkness(At(shown, box[2] - 5, midRow)), 60) << "the field's own colour at its right end";
    const float textWidth = text->preferredWidth();
    const int textLeft = Box(text->gameObject())[0];
    const int inkInText = DarkPixels(shown, textLeft, box[1], textLeft + static_cast<int>(textWidth), box[3]);
    EXPECT_GT(inkInText, 600) << "the letters";
    // Each word has ink of its own: the glyphs Ś r i, the emoji, "Budi", the cake's box.
    const std::array<std::string, 4> parts = {"\u015Ari", "\u015Ari \U0001F600", "\u015Ari \U0001F600 Budi",
                                              "\u015Ari \U0001F600 Budi \U0001F370"};
    int from = textLeft;
    for (const std::string& part : parts) {
        engine::Text measure;
        measure.fontSize = text->fontSize;
        measure.setText(part);
        const int to = textLeft + static_cast<int>(measure.preferredWidth());
        EXPECT_GT(DarkPixels(shown, from, box[1], to, box[3]), 60) << part;
        from = to;
    }

    // The caret: a dark upright bar just after the text, taller than it is wide.
    engine::GameObject& caret = text->transform().children()[0]->gameObject();
    const std::array<int, 4> bar = Box(caret);
    EXPECT_NEAR(bar[0], textLeft + textWidth, 3);
    EXPECT_GT(bar[3] - bar[1], 40);
    const int caretInk = DarkPixels(shown, bar[0] - 1, bar[1], bar[2] + 1, bar[3]);
    EXPECT_GT(caretInk, (bar[3] - bar[1]) * 2) << "the caret is drawn";

    // Half a blink later it is gone from the same place, and the text stays.
    world->RunFrames(40);
    ASSERT_FALSE(field->caretVisible());
    const engine::PixelBuffer blinked = render->ReadPixels();
    EXPECT_LT(DarkPixels(blinked, bar[0] - 1, bar[1], bar[2] + 1, bar[3]), caretInk / 4);
    EXPECT_NEAR(DarkPixels(blinked, textLeft, box[1], textLeft + static_cast<int>(textWidth), box[3]),
                inkInText, inkInText / 20);
}

}  // namespace
