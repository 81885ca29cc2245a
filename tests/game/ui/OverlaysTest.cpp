// The overlay, the scene loader's holder and the standalone notice: one instance each, the
// overlay on real time, the notice on game time.
#include <gtest/gtest.h>

#include "engine/core/Transform.hpp"
#include "engine/math/Quaternion.hpp"
#include "engine/time/Time.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "game/ShopTestWorld.hpp"
#include "game/ui/ASyncSceneLoader.hpp"
#include "game/ui/AdBackgroundPanel.hpp"
#include "game/ui/PanelTestKit.hpp"
#include "game/ui/ShowNotif.hpp"

namespace {

using game_testing::kTick;
using game_testing::TicksFor;

class OverlaysTest : public game_testing::ShopTestWorld {
protected:
    // Runs at kTick so that frame counts from TicksFor match the durations under test.
    void Tick(int frames = 1) { Frames(frames, kTick); }

    AdBackgroundPanel* MakeOverlay(const char* name = "AdBackground") {
        AdBackgroundPanel* made = nullptr;
        world.Build([&] {
            engine::GameObject& root = world.CreateObject(name);
            made = &root.AddComponent<AdBackgroundPanel>();
            engine::GameObject& dim = world.CreateObject("Dim", &root.transform());
            dim.AddComponent<engine::RectTransform>().Stretch();
            auto& image = dim.AddComponent<engine::Image>();
            image.color = engine::Color(0, 0, 0, 0);
            engine::GameObject& spinner = world.CreateObject("Spinner", &dim.transform());
            made->adBackgroundPanel = image;
            made->spinnerLoadingScreen = spinner.transform();
            // Only the child is hidden. The root with the component stays active, and opening the
            // overlay means activating this child.
            dim.SetActive(false);
        });
        return made;
    }
    ShowNotif* MakeNotice(const char* name = "Notice") {
        ShowNotif* made = nullptr;
        world.Build([&] {
            engine::GameObject& root = world.CreateObject(name);
            root.AddComponent<engine::RectTransform>().sizeDelta = {100, 80};
            engine::GameObject& label = world.CreateObject("Text", &root.transform());
            label.AddComponent<engine::Text>().fontSize = 30;
            made = &root.AddComponent<ShowNotif>();
            // Scale 0 is the notice's hidden state: it is never deactivated by these tests, only
            // shrunk and grown.
            root.transform().setLocalScale(engine::Vector3::zero());
        });
        return made;
    }
    static float Scale(const ShowNotif& n) { return n.transform().localScale().x; }
    // An angle from the rest position has no direction, so the test that cares which way the
    // spinner turns checks a rotated vector as well.
    static float SpinAngle(const AdBackgroundPanel& p) {
        return engine::Quaternion::Angle(p.spinnerLoadingScreen->localRotation(),
                                         engine::Quaternion::identity());
    }
};

// The first instance to be built keeps the static slot. A later one removes its whole object, not
// just its component, and must not overwrite the slot on its way out.
TEST_F(OverlaysTest, ASecondInstanceOfEachDestroysItsOwnObjectAndTheFirstStays) {
    AdBackgroundPanel* overlay = MakeOverlay("First overlay");
    ShowNotif* notice = MakeNotice("First notice");
    ASyncSceneLoader* loader = nullptr;
    world.Build([&] { loader = &world.CreateObject("First loader").AddComponent<ASyncSceneLoader>(); });
    AdBackgroundPanel* overlay2 = MakeOverlay("Second overlay");
    ShowNotif* notice2 = MakeNotice("Second notice");
    // A Ref turns false once its object is destroyed, whereas a raw pointer could not be asked.
    engine::Ref<engine::GameObject> loader2;
    world.Build(
        [&] { loader2 = world.CreateObject("Second loader").AddComponent<ASyncSceneLoader>().gameObject(); });
    // Taken before the tick, while the raw pointers to the second instances may still be used;
    // destruction has taken effect after that frame.
    engine::Ref<engine::GameObject> o2(overlay2->gameObject()), n2(notice2->gameObject());
    Tick();
    EXPECT_FALSE(o2);
    EXPECT_FALSE(n2);
    EXPECT_FALSE(loader2);
    EXPECT_EQ(AdBackgroundPanel::instance.get(), overlay);
    EXPECT_EQ(ShowNotif::instance.get(), notice);
    EXPECT_EQ(ASyncSceneLoader::Instance.get(), loader);

    // The overlay and the loader survive a scene load; the notice does not.
    engine::Ref<AdBackgroundPanel> keptOverlay(overlay);
    engine::Ref<ShowNotif> keptNotice(notice);
    // An empty new scene, so whatever remains afterwards was carried over and not built again.
    world.LoadScene([](engine::World&) {});
    Tick();
    EXPECT_TRUE(keptOverlay);
    EXPECT_TRUE(ASyncSceneLoader::Instance);
    EXPECT_FALSE(keptNotice);
    EXPECT_FALSE(ShowNotif::instance) << "a destroyed instance reads as none";
}

TEST_F(OverlaysTest, TheLoadersEventTakesAndDropsListeners) {
    int heard = 0;
    // The event is static and outlives the test, while the listener refers to a local. Keeping the
    // id and removing the listener is what prevents a later Invoke from writing to a dead
    // variable.
    int id = ASyncSceneLoader::OnSceneFinishLoaded.AddListener([&] { ++heard; });
    ASyncSceneLoader::OnSceneFinishLoaded.Invoke();
    ASyncSceneLoader::OnSceneFinishLoaded.RemoveListener(id);
    ASyncSceneLoader::OnSceneFinishLoaded.Invoke();
    EXPECT_EQ(heard, 1);
}

TEST_F(OverlaysTest, TheOverlayFadesInAndSpinsWhileGameTimeIsStoppedAndClosesAtOnce) {
    AdBackgroundPanel* overlay = MakeOverlay();
    engine::Image& dim = *overlay->adBackgroundPanel;
    // Stopped before the overlay opens, so both the fade and the spinner have to run on real time
    // from their first frame.
    engine::Time::setTimeScale(0);
    overlay->OpenPanel();
    EXPECT_TRUE(dim.gameObject().activeSelf());
    EXPECT_TRUE(dim.raycastTarget);
    Tick(TicksFor(0.25));
    EXPECT_NEAR(dim.color.a, 0.95f, 1e-4f);
    // A quarter turn clockwise on screen (x right, y up) takes the right-pointing arm down.
    EXPECT_NEAR((overlay->spinnerLoadingScreen->localRotation() * engine::Vector3::right()).y, -1, 0.01f);
    Tick(TicksFor(0.25));  // half a second in: half a turn
    EXPECT_NEAR(SpinAngle(*overlay), 180, 1);
    // The spinner makes one turn a second: after 1.5 s it has turned 540 degrees, which reads as
    // 180 again.
    Tick(TicksFor(1));
    EXPECT_NEAR(SpinAngle(*overlay), 180, 1) << "turning on without end";

    // Closing has no fade of its own: the dimmer is hidden and stops catching clicks within the
    // call.
    overlay->ClosePanel();
    EXPECT_FALSE(dim.gameObject().activeSelf()) << "hidden in the same frame";
    EXPECT_FALSE(dim.raycastTarget);
    float stoppedAt = SpinAngle(*overlay);
    Tick(TicksFor(0.5));
    EXPECT_FLOAT_EQ(SpinAngle(*overlay), stoppedAt) << "the spinner stops where it stands";
}

// The call sets text and width immediately, even with game time stopped. Growing, waiting and
// shrinking are all counted in game time.
TEST_F(OverlaysTest, TheNoticeWidensAtOnceButGrowsAndShrinksOnlyInGameTime) {
    ShowNotif* notice = MakeNotice();
    auto& rect = *notice->gameObject().GetComponent<engine::RectTransform>();
    auto& label = *notice->gameObject().GetComponentInChildren<engine::Text>();
    engine::Time::setTimeScale(0);
    notice->ShowNotikasi("Koneksi terputus", 1);
    EXPECT_EQ(label.text(), "Koneksi terputus");
    // The width comes from the new text plus 50, while the height stays as it was built.
    EXPECT_FLOAT_EQ(rect.sizeDelta.x, label.preferredWidth() + 50);
    EXPECT_FLOAT_EQ(rect.sizeDelta.y, 80);
    // Two real seconds would cover the whole life of a one-second notice if it ran on real time.
    Tick(TicksFor(2));
    EXPECT_FLOAT_EQ(Scale(*notice), 0) << "stopped game time holds it";

    engine::Time::setTimeScale(1);
    Tick(TicksFor(0.25));
    EXPECT_FLOAT_EQ(Scale(*notice), 1);
    // Growing took 0.25 s, so this ends one frame before the full second. The wait counts from the
    // call and not from the end of the growth.
    Tick(TicksFor(0.75) - 1);
    EXPECT_FLOAT_EQ(Scale(*notice), 1) << "held until a second after the call";
    Tick(2);
    EXPECT_LT(Scale(*notice), 1);
    // The shrink takes a quarter second too.
    Tick(TicksFor(0.25));
    EXPECT_FLOAT_EQ(Scale(*notice), 0);
}

// A new call takes over both halves of the animation: the pending or running shrink is dropped,
// and the growth begins at the scale the notice has at that moment.
TEST_F(OverlaysTest, ASecondNoticeReplacesThePendingShrinkAndGrowsFromWhereItIs) {
    ShowNotif* notice = MakeNotice();
    notice->ShowNotikasi("Pertama", 1);
    Tick(TicksFor(1.125));  // half-way down the first shrink
    float midway = Scale(*notice);
    ASSERT_GT(midway, 0);
    ASSERT_LT(midway, 1);
    notice->ShowNotikasi("Kedua", 1);
    Tick();
    EXPECT_GT(Scale(*notice), midway) << "grows from the current scale, not from 0";
    // One frame short of a second after the second call. The first shrink had only 0.125 s left
    // when it was replaced, so had it survived, it would have finished long ago and left the
    // notice at 0.
    Tick(TicksFor(1) - 2);
    EXPECT_FLOAT_EQ(Scale(*notice), 1) << "the first notice's shrink was cancelled";
    // Passes the second call's own wait of 1 s and its shrink of 0.25 s, with a frame to spare.
    Tick(TicksFor(0.25) + 2);
    EXPECT_FLOAT_EQ(Scale(*notice), 0) << "shrunk a second after the second call";
}

TEST_F(OverlaysTest, AShortNoticeShrinksWhileStillGrowingAndEndsAtZero) {
    ShowNotif* notice = MakeNotice();
    // 0.125 s is half the time the growth needs, so the shrink starts from a partly grown notice.
    notice->ShowNotikasi("Cepat", 0.125);
    Tick(TicksFor(0.125) + 2);
    float grown = Scale(*notice);
    EXPECT_GT(grown, 0);
    EXPECT_LT(grown, 1);
    Tick(TicksFor(0.25));
    EXPECT_FLOAT_EQ(Scale(*notice), 0);
    // Longer than the rest of the interrupted growth, which must not resume and bring the notice
    // back.
    Tick(TicksFor(0.5));
    EXPECT_FLOAT_EQ(Scale(*notice), 0);
}

}  // namespace
