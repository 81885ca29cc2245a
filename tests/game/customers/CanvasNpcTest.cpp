// The order bubble: the layout that matches the order, tinted in the order's interface
// colours, standing upright and read face on from the camera.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/GameObject.hpp"
#include "engine/render/Camera.hpp"
#include "engine/ui/Image.hpp"
#include "game/core/DataBaseManager.hpp"
#include "game/customers/CanvasNpc.hpp"
#include "game/customers/CustomerTestWorld.hpp"

namespace {

using engine::Color;
using engine::Quaternion;
using engine::Vector3;
using Colors = std::vector<ItemColor>;

// Layouts are addressed by index, and layout k has k + 1 images, so an order of n colours belongs
// to index n - 1. The helpers read the state of a single layout or image, which lets a test also
// look at layouts that are hidden.
class CanvasNpcTest : public customers_testing::CustomerTestWorld {
protected:
    // The bubble of a customer made from the male template, shown.
    CanvasNpc& Bubble(const Vector3& at = {0, 0, 0}) {
        NpcCustomer& npc = Copy(true, at);
        // Switched on by hand, because a hidden bubble does not turn towards its place before the
        // camera.
        npc.canvasNpc->gameObject().SetActive(true);
        return *npc.canvasNpc;
    }
    // Reads the layout's own flag, so the answer does not depend on whether the objects above it
    // are active.
    static bool Shown(const CanvasNpc& bubble, size_t layout) {
        return bubble.listLayer[layout]->gameObject().activeSelf();
    }
    static Color Tint(const CanvasNpc& bubble, size_t layout, size_t image) {
        return bubble.listLayer[layout]->listImage[image]->color;
    }
    // Expected tints come from the database itself, so changing the palette there does not break
    // these tests.
    static Color Interface(ItemColor color) { return DataBaseManager::Instance->GetColorImage(color); }
    engine::Transform& Camera() { return engine::Camera::MainOf(world)->transform(); }
};

TEST_F(CanvasNpcTest, FiveLayoutsOfOneToFiveImages) {
    CanvasNpc& bubble = Bubble();
    // Stops here on a wrong count, since the loop below indexes all five layouts.
    ASSERT_EQ(bubble.listLayer.size(), 5u);
    for (size_t k = 0; k < 5; ++k) EXPECT_EQ(bubble.listLayer[k]->listImage.size(), k + 1);
}

TEST_F(CanvasNpcTest, AnOrderShowsItsLayoutAloneTintedColourByColour) {
    CanvasNpc& bubble = Bubble();
    const Colors order = {ItemColor::Ungu, ItemColor::Merah, ItemColor::Hijau};
    bubble.SetEsUi(2, &order);
    for (size_t k = 0; k < 5; ++k) EXPECT_EQ(Shown(bubble, k), k == 2) << "layout " << k;
    for (size_t i = 0; i < order.size(); ++i) EXPECT_EQ(Tint(bubble, 2, i), Interface(order[i]));
    // Guards the tint checks above: if these two colours were equal, images tinted in the wrong
    // order could go unnoticed.
    ASSERT_NE(Interface(ItemColor::Ungu), Interface(ItemColor::Merah));

    // A later one-colour order shows layout 0 and leaves layout 2 as it was, hidden.
    const Colors next = {ItemColor::Pink};
    bubble.SetEsUi(0, &next);
    for (size_t k = 0; k < 5; ++k) EXPECT_EQ(Shown(bubble, k), k == 0) << "layout " << k;
    EXPECT_EQ(Tint(bubble, 0, 0), Interface(ItemColor::Pink));
    for (size_t i = 0; i < order.size(); ++i) EXPECT_EQ(Tint(bubble, 2, i), Interface(order[i]));
}

TEST_F(CanvasNpcTest, ANullListChangesNothingAndAnIndexOutsideTheLayoutsHidesThemAll) {
    CanvasNpc& bubble = Bubble();
    const Colors order = {ItemColor::Biru, ItemColor::Kuning};
    bubble.SetEsUi(1, &order);
    // A null list is turned down before the index has any effect: layout 1 stays shown and layout
    // 3 does not appear.
    bubble.SetEsUi(3, nullptr);
    for (size_t k = 0; k < 5; ++k) EXPECT_EQ(Shown(bubble, k), k == 1);

    // The nearest values on either side of the valid range 0 to 4.
    for (int index : {-1, 5}) {
        bubble.SetEsUi(index, &order);
        for (size_t k = 0; k < 5; ++k)
            EXPECT_FALSE(Shown(bubble, k)) << "index " << index << ", layout " << k;
    }
    EXPECT_EQ(Tint(bubble, 1, 0), Interface(ItemColor::Biru)) << "nothing recoloured";
}

TEST_F(CanvasNpcTest, ALayoutWithMoreImagesThanColoursKeepsTheRestAsTheyWere) {
    CanvasNpc& bubble = Bubble();
    const Colors three = {ItemColor::Merah, ItemColor::Hijau, ItemColor::Biru};
    bubble.SetEsUi(2, &three);
    const Colors one = {ItemColor::Pink};
    // One colour for three images: image 0 turns Pink, images 1 and 2 keep Hijau and Biru from the
    // call before.
    bubble.SetEsUi(2, &one);
    EXPECT_EQ(Tint(bubble, 2, 0), Interface(ItemColor::Pink));
    EXPECT_EQ(Tint(bubble, 2, 1), Interface(ItemColor::Hijau));
    EXPECT_EQ(Tint(bubble, 2, 2), Interface(ItemColor::Biru));
    // An empty list, unlike a null one, is a valid order with nothing to tint, so even image 0
    // keeps its Pink.
    const Colors none;
    bubble.SetEsUi(2, &none);
    EXPECT_EQ(Tint(bubble, 2, 0), Interface(ItemColor::Pink));
}

TEST_F(CanvasNpcTest, TheShownBubbleStandsUprightAndFacesAwayFromTheCamera) {
    CanvasNpc& bubble = Bubble({0.5f, 0, 1.0f});
    const Vector3 eye = Camera().position();
    // Above the camera, below it and off to a side: one frame later the bubble has turned.
    for (const Vector3& at : {Vector3{0.5f, 2.2f, 1.0f}, Vector3{1.5f, 0.7f, 0}, Vector3{-2, 1.0f, 3}}) {
        SCOPED_TRACE(at.x);
        bubble.transform().setPosition(at);
        Frames(1);
        Vector3 away = at - eye;
        // Height is dropped so that only the compass direction counts; the dot product of the two
        // unit vectors is 1 exactly when they point the same way.
        away.y = 0;
        const Vector3 forward = bubble.transform().forward();
        EXPECT_NEAR(forward.y, 0, 1e-5f) << "forward axis horizontal";
        EXPECT_NEAR(Vector3::Dot(forward, away.normalized()), 1, 1e-5f) << "pointing away from the camera";
        EXPECT_NEAR(bubble.transform().up().y, 1, 1e-5f) << "upright";
    }

    // Straight above the camera there is no way to face: the bubble keeps its turn.
    const Quaternion kept = bubble.transform().rotation();
    // The offset from the camera is purely vertical here, so its horizontal part is zero and
    // cannot be normalized into a direction.
    bubble.transform().setPosition(eye + Vector3{0, 1, 0});
    Frames(1);
    EXPECT_EQ(bubble.transform().rotation(), kept);

    // Hidden, it does not turn.
    bubble.gameObject().SetActive(false);
    // From this spot a visible bubble would have to turn, so an unchanged rotation shows that
    // hiding it stops the turning.
    bubble.transform().setPosition({3, 1.6f, 3});
    Frames(1);
    EXPECT_EQ(bubble.transform().rotation(), kept);
}

// A world of its own: no scene, no camera until the test makes one.
class CanvasNpcAlone : public game_testing::ShopTestWorld {
protected:
    // Each bubble is a bare component at the same place, so the two in the test differ only in
    // when they were made.
    CanvasNpc& MakeBubble() {
        engine::GameObject& go = world.CreateObject("Bubble");
        go.transform().setPosition({0, 2, 0});
        return go.AddComponent<CanvasNpc>();
    }
};

// The order of creation is the point: the early bubble exists before the camera and does not pick
// it up later, even after three frames, while the late one finds it.
TEST_F(CanvasNpcAlone, ABubbleMadeWhileTheSceneHasNoCameraNeverTurns) {
    CanvasNpc& early = MakeBubble();
    engine::GameObject& eye = world.CreateObject("Camera");
    eye.tag = "MainCamera";
    eye.AddComponent<engine::Camera>();
    // Off to the side on both x and z, so facing away from it needs a real turn and the late
    // bubble cannot match the identity rotation by chance.
    eye.transform().setPosition({2, 1.6f, -2});
    CanvasNpc& late = MakeBubble();
    Frames(3);
    EXPECT_EQ(early.transform().rotation(), Quaternion::identity());
    EXPECT_NE(late.transform().rotation(), Quaternion::identity()) << "one made with the camera there turns";
}

}  // namespace
