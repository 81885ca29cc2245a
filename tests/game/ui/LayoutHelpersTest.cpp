// Text fitting sizes a rectangle from the text alone, by its mode; a title is fitted once in
// its first frame; a facing object is held unrotated in world space.
#include <gtest/gtest.h>

#include "engine/core/Transform.hpp"
#include "engine/math/Quaternion.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "game/ShopTestWorld.hpp"
#include "game/ui/AutoSizePrefferedText.hpp"
#include "game/ui/FacingPlayer.hpp"
#include "game/ui/SetTitlePanel.hpp"

namespace {

using Mode = AutoSizePrefferedText::AutoSizedRect;

// The box carries the rectangle and the fitter, its child carries the text, so a fit changes the
// parent's size from the child's content.
class LayoutHelpersTest : public game_testing::ShopTestWorld {
protected:
    LayoutHelpersTest() {
        world.Build([&] {
            engine::GameObject& box = world.CreateObject("Box");
            rect = &box.AddComponent<engine::RectTransform>();
            // The starting size doubles as the expected value for any side that a mode must leave
            // alone.
            rect->sizeDelta = {300, 200};
            engine::GameObject& label = world.CreateObject("Label", &box.transform());
            text = &label.AddComponent<engine::Text>();
            text->fontSize = 30;
            fitter = &box.AddComponent<AutoSizePrefferedText>();
            fitter->PrefferedText = *text;
            fitter->autoSizedRectTf = *rect;
        });
    }
    // What the toolkit reports for `s` on the label.
    engine::Vector2 Preferred(const std::string& s) {
        // The label's text is put back after measuring, so asking for a size leaves no trace in
        // the test that asks.
        std::string old = text->text();
        text->setText(s);
        engine::Vector2 size{text->preferredWidth(), text->preferredHeight()};
        text->setText(old);
        return size;
    }

    engine::RectTransform* rect = nullptr;
    engine::Text* text = nullptr;
    AutoSizePrefferedText* fitter = nullptr;
};

TEST_F(LayoutHelpersTest, EachModeFitsItsSidesAndKeepsTheOther) {
    const std::string words = "Versi baru tersedia\nUnduh sekarang";
    const engine::Vector2 need = Preferred(words);
    // Guards the table below: if the toolkit measured next to nothing, the expected sizes would
    // say little about fitting.
    ASSERT_GT(need.x, 100);
    ASSERT_GT(need.y, 60);
    struct Case {
        Mode mode;
        engine::Vector2 expected;
    };
    // The two offsets differ, so swapping them would be noticed. Width mode, for instance, gives
    // need.x + 12 and keeps 200. A value that is none of the three modes changes neither side, yet
    // the text is still set.
    const Case cases[] = {
        {Mode::width, {need.x + 12, 200}},
        {Mode::height, {300, need.y + 8}},
        {Mode::both, {need.x + 12, need.y + 8}},
        {static_cast<Mode>(7), {300, 200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        // The rows share one box, so size and text go back to the start before each fit.
        rect->sizeDelta = {300, 200};
        text->setText("");
        fitter->chooseAutoSized = c.mode;
        fitter->widthOffset = 12;
        fitter->heightOffset = 8;
        fitter->ChangeText(words);
        EXPECT_EQ(text->text(), words) << "the text is set in every mode";
        EXPECT_FLOAT_EQ(rect->sizeDelta.x, c.expected.x);
        EXPECT_FLOAT_EQ(rect->sizeDelta.y, c.expected.y);
        // The size is assigned from the measured text plus offset, not added to the old size: the
        // width stays need.x + 12 and does not become need.x + 24.
        fitter->ChangeText(words);
        EXPECT_FLOAT_EQ(rect->sizeDelta.x, c.expected.x) << "fitting again does not add up";
        EXPECT_FLOAT_EQ(rect->sizeDelta.y, c.expected.y);
    }
}

TEST_F(LayoutHelpersTest, ATitleIsFittedOnceInItsFirstFrameIntoTheFittersLabel) {
    engine::Text* title = nullptr;
    world.Build([&] {
        engine::GameObject& go = world.CreateObject("Title");
        title = &go.AddComponent<engine::Text>();
        title->setText("Pengaturan");
        auto& setter = go.AddComponent<SetTitlePanel>();
        setter.textTitle = *title;
        setter.autoSize = *fitter;
    });
    // Set after the build and still honoured, because the fit happens in the first frame. The mode
    // is left at its default, which the width check below relies on.
    fitter->widthOffset = 40;
    Frames(1);
    EXPECT_EQ(text->text(), "Pengaturan") << "copied into the fitter's own label";
    EXPECT_FLOAT_EQ(rect->sizeDelta.x, Preferred("Pengaturan").x + 40);
    // A later change to the title is not followed; code that changes a title at run time has to
    // call the fitter itself.
    title->setText("Papan Peringkat Mingguan");
    Frames(2);
    EXPECT_EQ(text->text(), "Pengaturan") << "only the first frame fits";
}

TEST_F(LayoutHelpersTest, AFacingObjectShowsNoWorldRotationAfterTheUpdatesWhateverTurnedIt) {
    // Turns the child anew in every Update, so a correction made only once, or made before this
    // Update, would not last to the end of the frame.
    struct Spinner : engine::Component {
        void Update() override { transform().setLocalRotation(engine::Quaternion::Euler(10, 35, 5)); }
    };
    engine::GameObject* child = nullptr;
    world.Build([&] {
        engine::GameObject& parent = world.CreateObject("Customer");
        // The turned parent separates world from local rotation: resetting only the child's local
        // rotation would leave it showing 120 degrees.
        parent.transform().setRotation(engine::Quaternion::Euler(0, 120, 0));
        child = &world.CreateObject("Bubble", &parent.transform());
        child->AddComponent<Spinner>();
        child->AddComponent<FacingPlayer>();
    });
    for (int i = 0; i < 3; ++i) {
        Frames(1);
        EXPECT_LT(engine::Quaternion::Angle(child->transform().rotation(), engine::Quaternion::identity()),
                  0.01f);
    }
}

}  // namespace
