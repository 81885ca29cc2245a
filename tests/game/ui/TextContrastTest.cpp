// Every label of the screen's interface reads at 4.5:1 or better against what lies behind
// it: the nearest solid enough image below it (a card, a button, a backdrop), or, for a label
// straight over the shop, its own outline or shadow. A translucent image is judged over the
// worst of a white and a black shop behind it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/GameObject.hpp"
#include "engine/core/Transform.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "game/ShopTestWorld.hpp"

namespace {

using engine::Color;

float Channel(float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); }
float Luminance(const Color& c) {
    return 0.2126f * Channel(c.r) + 0.7152f * Channel(c.g) + 0.0722f * Channel(c.b);
}
float Contrast(const Color& a, const Color& b) {
    float la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}
Color Over(const Color& top, const Color& below) {
    return {top.r * top.a + below.r * (1 - top.a), top.g * top.a + below.g * (1 - top.a),
            top.b * top.a + below.b * (1 - top.a), 1};
}
// The lower of the contrasts of `ink` on `back` laid over white and over black.
float WorstContrast(const Color& ink, const Color& back) {
    return std::min(Contrast(ink, Over(back, Color::white())), Contrast(ink, Over(back, Color(0, 0, 0, 1))));
}

// The nearest image above `text` in the hierarchy (its own object first) that shows: alpha of
// at least a half. Null when the label stands straight over the shop.
const engine::Image* Behind(const engine::Text& text) {
    for (const engine::Transform* t = &text.transform(); t; t = t->parent())
        if (const auto* image = t->gameObject().GetComponent<engine::Image>();
            image && image->color.a >= 0.5f)
            return image;
    return nullptr;
}

class TextContrastTest : public game_testing::ShopTestWorld {};

TEST_F(TextContrastTest, EveryScreenLabelReadsAtFourAndAHalfToOneOrBetter) {
    BuildShop();
    Frames(30);  // the menu and the name panel are open, their backdrops faded in
    int checked = 0;
    for (engine::GameObject* root : world.RootObjects())
        for (engine::Text* text : root->GetComponentsInChildren<engine::Text>(true)) {
            const engine::Canvas* canvas = engine::Canvas::RootCanvasOf(text->gameObject());
            if (!canvas || canvas->renderMode != engine::RenderMode::ScreenSpaceOverlay) continue;
            SCOPED_TRACE(text->gameObject().name + " \"" + text->text() + "\"");
            ++checked;
            const Color ink = text->color;
            if (text->effect != engine::TextEffect::None) {
                EXPECT_GE(WorstContrast(ink, text->effectColor), 4.5f) << "against its outline or shadow";
                continue;
            }
            const engine::Image* back = Behind(*text);
            ASSERT_NE(back, nullptr) << "a label straight over the shop needs an outline or a shadow";
            EXPECT_GE(WorstContrast(ink, back->color), 4.5f) << "against " << back->gameObject().name;
        }
    EXPECT_GT(checked, 40) << "the HUD, the menu, the panels and the dialog were all looked at";
}

}  // namespace
