// Toasts of the shop scene, reached as every caller reaches them (CoreManager::Instance's
// panelNotification): one at a time, in order, each pop-in + hold + shrink long, on real time.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/GameObject.hpp"
#include "engine/time/Time.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "game/ShopTestWorld.hpp"
#include "game/core/CoreManager.hpp"
#include "game/ui/PanelNotification.hpp"
#include "game/ui/PanelTestKit.hpp"

namespace {

using game_testing::kTick;
using game_testing::TicksFor;

// At 64 frames a second, 0.25 s is 16 frames, so a toast held for 1 second lasts 16 + 64 + 16 = 96
// frames.
const int kPop = TicksFor(0.25);  // the default pop-in and shrink, in frames

class PanelNotificationTest : public game_testing::ShopTestWorld {
protected:
    // Lets the shop play for five frames, then takes the toast panel from the singleton. A fatal
    // failure here keeps the test body from running, so the tests need no null checks. They also
    // start with nothing showing: a toast still on screen would push a test's first message into
    // the queue.
    void SetUp() override {
        BuildShopInPlay();
        Frames(5);
        ASSERT_TRUE(CoreManager::Instance);
        toast = CoreManager::Instance->panelNotification.get();
        ASSERT_NE(toast, nullptr);
        ASSERT_FALSE(toast->showing()) << "the start-up sequence showed a toast";
        box = toast->rectTransform.get();
        label = toast->textMessage.get();
        ASSERT_NE(box, nullptr);
        ASSERT_NE(label, nullptr);
    }
    // The tests step time through here, since counts from TicksFor hold only for frames of this
    // length.
    void Tick(int frames = 1) { Frames(frames, kTick); }
    float scale() const { return box->transform().localScale().x; }
    // The label's preferred width for `message`, as the toast will measure it.
    float Measure(const std::string& message) {
        // Measures on the live label, so its own font settings apply, then puts the old text back
        // from this copy.
        std::string keep = label->text();
        label->setText(message);
        float width = label->preferredWidth();
        label->setText(keep);
        return width;
    }

    // Steps until the toasts are done (bounded), noting the message of every toast as its
    // pop-in starts: a toast starts where the box is back at 0 while toasts still show.
    struct Shown {
        std::string message;
        int frame;
    };
    std::vector<Shown> RunAll(int maxFrames) {
        std::vector<Shown> shown;
        // The toast already on screen counts as frame 0, because its return to scale 0 happened
        // before the loop could see it.
        if (toast->showing()) shown.push_back({label->text(), 0});
        float last = scale();
        for (int frame = 1; frame <= maxFrames && toast->showing(); ++frame) {
            Tick();
            // A start is a fall from a positive scale to exactly 0 with toasts still showing. The
            // last toast also ends at 0, but showing() is false by then, so it adds no entry.
            // Requiring a positive last keeps a box that rests at 0 for several frames from being
            // counted again.
            if (last > 0 && scale() == 0 && toast->showing()) shown.push_back({label->text(), frame});
            last = scale();
        }
        return shown;
    }

    // Borrowed from the shop built in SetUp; the fixture never deletes them.
    PanelNotification* toast = nullptr;
    engine::RectTransform* box = nullptr;
    engine::Text* label = nullptr;
};

TEST_F(PanelNotificationTest, TheFirstToastPopsInAtOnceAndLaterOnesWaitInOrder) {
    box->transform().setLocalScale({0.5f, 0.5f, 0.5f});  // whatever the box rests at, a toast starts from 0
    toast->ShowNotif("Pesanan Salah", 1);
    EXPECT_TRUE(toast->showing());
    EXPECT_EQ(label->text(), "Pesanan Salah");
    EXPECT_FLOAT_EQ(scale(), 0);
    Tick();
    EXPECT_GT(scale(), 0) << "the pop-in starts in the next frame";

    toast->ShowNotif("Nama Tersimpan", 1);
    // A repeated message is not merged with its twin, and waiting() leaves out the toast on
    // screen, hence 3 below.
    toast->ShowNotif("Nama Tersimpan", 1);
    toast->ShowNotif("Data Direset", 1);
    EXPECT_EQ(toast->waiting(), 3u);
    EXPECT_EQ(label->text(), "Pesanan Salah") << "a new toast never cuts the current one short";

    // The four toasts need 4 x 96 = 384 frames, well inside this limit of 640.
    std::vector<Shown> shown = RunAll(TicksFor(10));
    const char* expected[] = {"Pesanan Salah", "Nama Tersimpan", "Nama Tersimpan", "Data Direset"};
    ASSERT_EQ(shown.size(), std::size(expected));
    for (size_t i = 0; i < shown.size(); ++i) {
        EXPECT_EQ(shown[i].message, expected[i]) << "toast " << i + 1;
        // Each follows the one before after its 1.5 s (one frame already stepped above).
        if (i > 0) {
            // At 96 frames a toast, the later ones start near frames 95, 191 and 287 of RunAll.
            EXPECT_NEAR(shown[i].frame, static_cast<int>(i) * TicksFor(1.5) - 1, 1) << "toast " << i + 1;
        }
    }
    EXPECT_FALSE(toast->showing());
    EXPECT_FLOAT_EQ(scale(), 0) << "between and after toasts the box rests at scale 0";
    EXPECT_EQ(toast->waiting(), 0u);
}

TEST_F(PanelNotificationTest, EachToastTakesPopInHoldAndShrinkOfRealTime) {
    struct Case {
        std::string name;
        std::vector<float> durations;
        float timeScale;
        // Each toast adds 0.25 + its duration + 0.25, so durations of 3 and 1 give 3.5 + 1.5 =
        // 5.0, whatever the time scale.
        double seconds;
    };
    const Case cases[] = {
        {"three 1-second toasts", {1, 1, 1}, 1, 4.5},
        {"three 1-second toasts while game time is stopped", {1, 1, 1}, 0, 4.5},
        {"one 3-second toast", {3}, 1, 3.5},
        {"a 3-second and a 1-second toast", {3, 1}, 0, 5.0},
        {"a 0-second toast", {0}, 1, 0.5},
    };
    // The cases share one panel, so each must leave it idle before the next one adds its toasts.
    // The last case leaves the time scale at 1.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Time::setTimeScale(c.timeScale);
        for (size_t i = 0; i < c.durations.size(); ++i)
            toast->ShowNotif("Toast " + std::to_string(i), c.durations[i]);
        const int total = TicksFor(c.seconds);
        // For 4.5 s the total is 288: a toast must still show after 286 frames and none after 289.
        Tick(total - 2);  // one frame of tolerance either way
        EXPECT_TRUE(toast->showing()) << "finished early";
        Tick(3);
        EXPECT_FALSE(toast->showing()) << "still showing after " << c.seconds << " s";
        EXPECT_FLOAT_EQ(scale(), 0);
        EXPECT_EQ(engine::Time::timeScale(), c.timeScale);
    }
}

TEST_F(PanelNotificationTest, AZeroSecondToastShrinksRightAfterItsPopIn) {
    for (float duration : {0.0f, 1.0f}) {
        SCOPED_TRACE("duration " + std::to_string(duration));
        toast->ShowNotif("Sebentar", duration);
        float peak = 0;
        // Stops at frame 15, because frame 16 brings the scale back to exactly 1. The overshoot
        // exists only in the frames between, so the highest scale is kept.
        for (int i = 0; i < kPop - 1; ++i) {
            Tick();
            peak = std::max(peak, scale());
        }
        EXPECT_GT(peak, 1) << "the back curve grows past full size";
        Tick();
        EXPECT_FLOAT_EQ(scale(), 1) << "the pop-in ends at full size";
        Tick();
        // Frame 17 is where the two durations part: without a hold it already belongs to the
        // shrink, while a 1-second hold keeps it at full size.
        if (duration == 0) {
            EXPECT_GT(scale(), 1) << "the shrink starts at once and swells first";
        } else {
            EXPECT_FLOAT_EQ(scale(), 1) << "held at full size";
        }
        // Brings the total to 34 frames for the 32-frame toast and 98 for the 96-frame one, so the
        // next round starts idle.
        Tick(TicksFor(duration) + kPop + 1);
        EXPECT_FALSE(toast->showing());
    }
}

TEST_F(PanelNotificationTest, TheBoxIsTheTextsWidthPlusTheOffsetUpToTheMaximum) {
    // Messages of growing length, to find ones whose measured width lands where a case needs.
    auto messageOfWidth = [&](float atLeast, float below) -> std::string {
        // Widths depend on the font, so a fitting message is searched for. If no run of up to 199
        // letters fits, the result is empty and the asserts below fail.
        for (int n = 1; n < 200; ++n) {
            std::string message(static_cast<size_t>(n), 'a');
            float w = Measure(message);
            if (w >= atLeast && w < below) return message;
        }
        return {};
    };
    const std::string fits = messageOfWidth(290, 345);        // width + 50 stays under 400
    const std::string offsetOver = messageOfWidth(355, 395);  // under 400 alone, over with the offset
    const std::string wide = messageOfWidth(420, 2000);
    ASSERT_FALSE(fits.empty());
    ASSERT_FALSE(offsetOver.empty());
    ASSERT_FALSE(wide.empty());
    const float nan = std::numeric_limits<float>::quiet_NaN();

    struct Case {
        std::string name, message;
        float widthOffset, maxWidth, expected;
    };
    // A text 300 wide gives 300 + 50 = 350, while 360 gives 410 and is cut to 400. NaN compares
    // false with every number, so a plain "greater than the maximum" check would let it through;
    // the box must take the maximum instead.
    const Case cases[] = {
        {"fits", fits, 50, 400, Measure(fits) + 50},
        {"over only with the offset", offsetOver, 50, 400, 400},
        {"wider than the maximum", wide, 50, 400, 400},
        {"exactly the maximum", fits, 400 - Measure(fits), 400, 400},
        {"not a number", fits, nan, 400, 400},
        {"maximum left at 0", fits, 50, 0, 0},
    };
    const float height = box->height();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        toast->widthOffset = c.widthOffset;
        toast->maxWidth = c.maxWidth;
        // With nothing showing, the call sizes the box before it returns, so the checks need no
        // frame in between.
        toast->ShowNotif(c.message, 0);
        EXPECT_FLOAT_EQ(box->width(), c.expected);
        EXPECT_FLOAT_EQ(box->height(), height);
        EXPECT_EQ(label->text(), c.message);
        Tick(TicksFor(0.5) + 1);
        // Fatal, because with this toast still on screen the next case's message would wait and
        // its checks would read the wrong box.
        ASSERT_FALSE(toast->showing());
    }
}

TEST_F(PanelNotificationTest, AToastPanelWithDefaultsShowsEveryToastZeroWide) {
    PanelNotification* built = nullptr;
    engine::RectTransform* builtBox = nullptr;
    world.Build([&] {
        engine::GameObject& root = world.CreateObject("Toasts");
        built = &root.AddComponent<PanelNotification>();
        engine::GameObject& boxObject = world.CreateObject("Box", &root.transform());
        builtBox = &boxObject.AddComponent<engine::RectTransform>();
        // Starting 300 wide proves that the 0 checked below was set by the toast.
        builtBox->SetSize({300, 80});
        boxObject.transform().setLocalScale(engine::Vector3::zero());
        engine::GameObject& text = world.CreateObject("Message", &boxObject.transform());
        built->rectTransform = *builtBox;
        built->textMessage = text.AddComponent<engine::Text>();
    });
    // Neither widthOffset nor maxWidth was set, and the box comes out 0 wide, as with the maximum
    // of 0 in the table above. The toast still runs its usual 96 frames.
    built->ShowNotif("Pesanan Salah", 1);
    EXPECT_FLOAT_EQ(builtBox->width(), 0);
    Tick(TicksFor(1.5) + 1);
    EXPECT_FALSE(built->showing());
}

}  // namespace
