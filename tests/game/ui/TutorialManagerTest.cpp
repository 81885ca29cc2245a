// The tutorial pages through its slides and hides after the last one, without animation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/ShopTestWorld.hpp"
#include "game/ui/TutorialManager.hpp"

namespace {

class TutorialManagerTest : public game_testing::ShopTestWorld {
protected:
    // A hidden panel with `count` slides, all active as a scene may leave them.
    void Make(int count) {
        world.Build([&] {
            engine::GameObject& root = world.CreateObject("Tutorial");
            tutorial = &root.AddComponent<TutorialManager>();
            panel = &world.CreateObject("PanelTutorial", &root.transform());
            for (int i = 0; i < count; ++i) {
                slides.push_back(&world.CreateObject("Slide" + std::to_string(i), &panel->transform()));
                tutorial->listImage.push_back(*slides.back());
            }
            tutorial->panelTutorial = *panel;
            panel->SetActive(false);
        });
    }
    // "P" when the panel is active, then one letter per slide: "x" active, "." inactive.
    std::string State() const {
        std::string s = panel->activeSelf() ? "P" : "-";
        for (engine::GameObject* slide : slides) s += slide->activeSelf() ? "x" : ".";
        return s;
    }

    TutorialManager* tutorial = nullptr;
    engine::GameObject* panel = nullptr;
    std::vector<engine::GameObject*> slides;
};

TEST_F(TutorialManagerTest, ThreeSlidesShowInTurnAndTheCallAfterTheLastHidesThePanel) {
    Make(3);
    tutorial->ShowTutorial();
    EXPECT_EQ(State(), "Px..");
    tutorial->NextSlide();
    EXPECT_EQ(State(), "P.x.");
    tutorial->NextSlide();
    EXPECT_EQ(State(), "P..x");
    tutorial->NextSlide();
    EXPECT_EQ(State(), "-..x") << "the last slide stays active inside the hidden panel";
    EXPECT_EQ(tutorial->currentIndex(), 3);

    tutorial->NextSlide();
    EXPECT_EQ(State(), "-..x") << "going on past the end changes no slide";
    EXPECT_EQ(tutorial->currentIndex(), 4);
}

TEST_F(TutorialManagerTest, ShowingAgainStartsAtTheFirstSlide) {
    Make(3);
    tutorial->ShowTutorial();
    tutorial->NextSlide();
    tutorial->NextSlide();
    tutorial->ShowTutorial();
    EXPECT_EQ(State(), "Px..");
    // Also after the show ended and counted on past its end.
    for (int i = 0; i < 5; ++i) tutorial->NextSlide();
    tutorial->ShowTutorial();
    EXPECT_EQ(State(), "Px..");
}

TEST_F(TutorialManagerTest, NextBeforeAnyShowGoesToTheSecondSlideWithoutShowingThePanel) {
    Make(3);
    tutorial->NextSlide();
    EXPECT_EQ(State(), "-.x.");
}

TEST_F(TutorialManagerTest, AnEmptyListOpensAndClosesThePanelAtOnce) {
    Make(0);
    tutorial->ShowTutorial();
    EXPECT_EQ(State(), "-");
    EXPECT_EQ(tutorial->currentIndex(), 0);
}

}  // namespace
