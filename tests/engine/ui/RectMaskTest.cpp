/*
 * Tests that a mask limits both the vertices drawn for its child and what a raycast finds there.
 * Each test moves the card through anchoredPosition and builds the draw list again, so the result
 * reflects the card's current place. Hits come from the kit's event system instead, at the card's
 * centre.
 */
#include "engine/ui/RectMask.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/EngineTestWorld.hpp"
#include "engine/render/GlyphAtlas.hpp"
#include "engine/ui/UiRenderer.hpp"
#include "engine/ui/UiTestKit.hpp"

namespace {

using engine::Vector2;

// A 200x200 mask at the centre (x 860..1060, y 440..640) and a 100x100 rounded image inside it.
class RectMaskTest : public engine_testing::EngineTestWorld {
protected:
    void SetUp() override {
        mask = &kit.Element("Viewport", {200, 200});
        mask->GetComponent<engine::Image>()->color = {0, 0, 0, 0};  // catches presses, draws nothing
        world.Build([&] { mask->AddComponent<engine::RectMask>(); });
        card = &kit.Element("Card", {100, 100}, {}, mask);
        card->GetComponent<engine::Image>()->rounded = true;
    }

    // Four vertices make a quad, and the mask's transparent image adds none, so the card's quad is
    // counted alone.
    std::vector<engine::UiVertex> Draw() {
        engine::UiDrawList list;
        renderer.Build(*kit.canvas().GetComponent<engine::Canvas>(), kit.events().screenSize(), list);
        return list.vertices;
    }

    engine_testing::UiKit kit{world};
    engine::GlyphAtlas atlas;
    engine::UiRenderer renderer{atlas};
    engine::GameObject* mask = nullptr;
    engine::GameObject* card = nullptr;
};

TEST_F(RectMaskTest, APartlyHiddenQuadIsCutWithItsTextureAndCornerCoordinates) {
    card->GetComponent<engine::RectTransform>()->anchoredPosition = {100, 0};  // x 1010..1110
    const auto inside = Draw();
    ASSERT_EQ(inside.size(), 4u);
    float right = 0, uRight = 0, localRight = 0;
    for (const engine::UiVertex& v : inside)
        if (v.x > right) right = v.x, uRight = v.u, localRight = v.localX;
    // The mask's edge at 1060 leaves 50 of the card's 100 px, so u is 0.5 there. localX is
    // measured from the card's centre, hence 0, and halfWidth stays that of the uncut card.
    EXPECT_FLOAT_EQ(right, 1060);
    EXPECT_FLOAT_EQ(uRight, 0.5f);
    EXPECT_FLOAT_EQ(localRight, 0) << "the rounded corners stay where the whole card has them";
    EXPECT_FLOAT_EQ(inside[0].halfWidth, 50);
}

TEST_F(RectMaskTest, WhatLiesWhollyOutsideIsNeitherDrawnNorHit) {
    struct Case {
        Vector2 offset;
        size_t quads;
        bool hitAtCentre;
    };
    // The last one shows its corner only, and its centre lies outside the mask.
    const std::vector<Case> cases = {
        {{0, 0}, 1, true}, {{160, 0}, 0, false}, {{0, -150}, 0, false}, {{-149, 149}, 1, false}};
    // At (0, -150) the card spans y 340..440 and only touches the mask's lower edge, which gives
    // no quad. At (-149, 149) it spans x 761..861 and y 639..739, so one pixel each way is left.
    for (const Case& c : cases) {
        card->GetComponent<engine::RectTransform>()->anchoredPosition = c.offset;
        EXPECT_EQ(Draw().size(), c.quads * 4) << c.offset.x << "," << c.offset.y;
        const Vector2 centre = kit.Centre(*card);
        EXPECT_EQ(kit.events().Raycast(centre), c.hitAtCentre ? card : nullptr)
            << c.offset.x << "," << c.offset.y;
    }
    // The card is still at the last offset, where the mask has just kept the raycast from finding
    // it.
    mask->GetComponent<engine::RectMask>()->setEnabled(false);
    EXPECT_EQ(Draw().size(), 4u) << "a disabled mask clips nothing";
    EXPECT_EQ(kit.events().Raycast(kit.Centre(*card)), card);
}

}  // namespace
