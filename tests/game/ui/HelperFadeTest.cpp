// The fade and scale helpers behind every panel animation: real-time timing, click-catching
// at the call, overlapping fades, and the odd timings of the combined forms.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.hpp"
#include "engine/time/Time.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "game/ShopTestWorld.hpp"
#include "game/core/Helper.hpp"
#include "game/ui/PanelTestKit.hpp"

namespace {

using engine::Vector3;
using game_testing::kTick;
using game_testing::TicksFor;

// Tolerance for values that come out of a curve calculation. Values a test or a helper sets
// directly are compared with the tighter EXPECT_FLOAT_EQ or EXPECT_EQ.
constexpr float kEps = 1e-4f;

// Each element gets its own object in the shared test world, so a fade on one cannot show up on
// another. Nothing made here is removed between table rows; rows stay independent because they ask
// for new elements.
class HelperFadeTest : public game_testing::ShopTestWorld {
protected:
    engine::Image& NewImage(float alpha = 1) {
        // Only the alpha is set; the other colour channels keep the component's defaults, which
        // matters to a test that compares the whole colour.
        auto& image = world.CreateObject("Image").AddComponent<engine::Image>();
        image.color.a = alpha;
        return image;
    }
    engine::Text& NewText(float alpha = 1) {
        auto& text = world.CreateObject("Text").AddComponent<engine::Text>();
        text.color.a = alpha;
        return text;
    }
    engine::CanvasGroup& NewGroup() {
        return world.CreateObject("Group").AddComponent<engine::CanvasGroup>();
    }
    engine::GameObject& NewTarget() { return world.CreateObject("Target"); }
    // Durations are turned into frame counts with TicksFor and run at kTick, so a test can stop
    // exactly one frame before an end and then step onto it.
    void Tick(int frames) { Frames(frames, kTick); }
};

// The elements one member of the family animates.
struct Elements {
    // Filled by position in the first test (image, text, group, target), so the order of these
    // fields must match that initializer.
    engine::Image* image = nullptr;
    engine::Text* text = nullptr;
    engine::CanvasGroup* group = nullptr;
    engine::GameObject* target = nullptr;
};

// Runs the same timeline over the helper forms listed in the table: part of the way, one frame
// short of a second, the second itself, and a little beyond. With the time scale at 0, a helper
// that counted game time would never leave its start value.
TEST_F(HelperFadeTest, EveryMemberRunsOnRealTimeAndCompletesWhileGameTimeIsStopped) {
    constexpr float kAlphaEnd = 0.6f;
    const Vector3 kScaleEnd{2, 2, 2};
    // The probes read each member's animated values; every one starts at 0.
    struct Case {
        std::string name;
        // Every row is handed the completion callback. A row whose helper takes none simply
        // ignores it, so its count has to stay at 0.
        std::function<void(Elements&, Helper::Callback)> start;
        bool hasCallback;
        // Runs in parallel with ends: probes[i] must arrive at ends[i]. A row for a combined form
        // lists two of each, alpha first and scale second.
        std::vector<std::function<float(const Elements&)>> probes;
        std::vector<float> ends;
    };
    auto imageAlpha = [](const Elements& x) { return x.image->color.a; };
    auto textAlpha = [](const Elements& x) { return x.text->color.a; };
    auto groupAlpha = [](const Elements& x) { return x.group->alpha; };
    // One axis stands for all three here because start and end scales are uniform.
    auto scale = [](const Elements& x) { return x.target->transform().localScale().x; };
    const std::vector<Case> cases = {
        {"AnimateAlpha image",
         [&](Elements& x, Helper::Callback) { Helper::AnimateAlpha(*x.image, 0, kAlphaEnd, 1); },
         false,
         {imageAlpha},
         {kAlphaEnd}},
        {"AnimateAlpha text",
         [&](Elements& x, Helper::Callback) { Helper::AnimateAlpha(*x.text, 0, kAlphaEnd, 1); },
         false,
         {textAlpha},
         {kAlphaEnd}},
        {"AnimateAlpha text with callback",
         [&](Elements& x, Helper::Callback done) { Helper::AnimateAlpha(*x.text, 0, kAlphaEnd, done, 1); },
         true,
         {textAlpha},
         {kAlphaEnd}},
        {"AnimateAlphaAndScale image with callback",
         [&](Elements& x, Helper::Callback done) {
             Helper::AnimateAlphaAndScale(*x.image, 0, kAlphaEnd, *x.target, kScaleEnd, done, 1);
         },
         true,
         {imageAlpha, scale},
         {kAlphaEnd, kScaleEnd.x}},
        {"AnimateAlphaAndScale image",
         [&](Elements& x, Helper::Callback) {
             Helper::AnimateAlphaAndScale(*x.image, 0, kAlphaEnd, *x.target, kScaleEnd, 1);
         },
         false,
         {imageAlpha, scale},
         {kAlphaEnd, kScaleEnd.x}},
        {"AnimateAlphaAndScale text",
         [&](Elements& x, Helper::Callback) {
             Helper::AnimateAlphaAndScale(*x.text, 0, kAlphaEnd, *x.target, kScaleEnd, 1);
         },
         false,
         {textAlpha, scale},
         {kAlphaEnd, kScaleEnd.x}},
        {"AnimateCanvasGroup",
         [&](Elements& x, Helper::Callback) { Helper::AnimateCanvasGroup(*x.group, 0, kAlphaEnd, 1); },
         false,
         {groupAlpha},
         {kAlphaEnd}},
        {"AnimateCanvasGroup with callback",
         [&](Elements& x, Helper::Callback done) {
             Helper::AnimateCanvasGroup(*x.group, 0, kAlphaEnd, done, 1);
         },
         true,
         {groupAlpha},
         {kAlphaEnd}},
        {"AnimateScale with callback",
         [&](Elements& x, Helper::Callback done) { Helper::AnimateScale(*x.target, kScaleEnd, done, 1); },
         true,
         {scale},
         {kScaleEnd.x}},
        {"AnimateScale without callback",
         [&](Elements& x, Helper::Callback) { Helper::AnimateScale(*x.target, kScaleEnd, nullptr, 1); },
         false,
         {scale},
         {kScaleEnd.x}},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // New elements for each row, all at 0, so the checks for "greater than 0" prove that this
        // row's helper moved them.
        Elements x{&NewImage(0), &NewText(0), &NewGroup(), &NewTarget()};
        x.group->alpha = 0;
        // The scale helpers take no start value and begin at whatever the target has, so the 0 has
        // to be set beforehand; the fades get theirs as an argument.
        x.target->transform().setLocalScale(Vector3::zero());
        engine::Time::setTimeScale(0);
        int completions = 0;
        // The callback holds a reference to a local of this loop pass. That is sound only because
        // the ticks below run past the end of the animation before the pass ends.
        c.start(x, [&completions] { ++completions; });

        // An eighth of a second in: under way, not finished, though no game time passed.
        Tick(TicksFor(0.125));
        EXPECT_EQ(world.time().deltaTime, 0.0f);
        // The strict bounds need a moment at which every animated value is still moving. The
        // combined forms without a callback finish their fade after a quarter of the duration,
        // 0.25 s here, so the sampling point has to lie before that.
        for (size_t i = 0; i < c.probes.size(); ++i) {
            EXPECT_GT(c.probes[i](x), 0.0f) << "probe " << i;
            EXPECT_LT(c.probes[i](x), c.ends[i]) << "probe " << i;
        }
        EXPECT_EQ(completions, 0);

        // Together with the eighth already run this makes TicksFor(1.0) - 1 frames, the last one
        // on which the animation must still be incomplete. The single tick after it lands on the
        // end.
        Tick(TicksFor(1.0) - TicksFor(0.125) - 1);
        EXPECT_EQ(completions, 0) << "completed before its second was up";
        Tick(1);
        // A fade that ended early is read again here, so this also shows that a finished value
        // stays put while the scale goes on.
        for (size_t i = 0; i < c.probes.size(); ++i)
            EXPECT_NEAR(c.probes[i](x), c.ends[i], kEps) << "probe " << i;
        EXPECT_EQ(completions, c.hasCallback ? 1 : 0);
        Tick(8);
        EXPECT_EQ(completions, c.hasCallback ? 1 : 0) << "a completion ran twice";
        EXPECT_EQ(engine::Time::timeScale(), 0.0f) << "the helpers never write the time scale";
    }
}

// The click-catching flag depends on the target alpha alone: above 0 turns it on, 0 turns it off,
// whatever the start alpha. It is written during the call and not touched again when the fade
// ends.
TEST_F(HelperFadeTest, ClickCatchingFollowsTheTargetAlphaAtTheCallNotAtTheEnd) {
    struct Case {
        float from, to;
        // In each row this is the opposite of the expected value, so a helper that left the flag
        // alone would fail.
        bool before, expected;
    };
    const Case cases[] = {
        {1, 0, true, false},      // fading out lets clicks through from the first moment
        {0, 0.01f, false, true},  // any visible target catches at once
        {0, 1, false, true},
        {0.5f, 0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("to " + std::to_string(c.to));
        // 0.3 differs from every start alpha in the table. If the call wrote the start value
        // straight away, the check before the first tick would notice.
        engine::Image& image = NewImage(0.3f);
        engine::Text& text = NewText(0.3f);
        engine::Text& textWithCallback = NewText(0.3f);
        image.raycastTarget = text.raycastTarget = textWithCallback.raycastTarget = c.before;

        Helper::AnimateAlpha(image, c.from, c.to, 0.5f);
        Helper::AnimateAlpha(text, c.from, c.to, 0.5f);
        // The form with a callback is a separate overload and has to follow the same rule, so it
        // is tested even though its callback does nothing.
        Helper::AnimateAlpha(
            textWithCallback, c.from, c.to, [] {}, 0.5f);
        EXPECT_EQ(image.raycastTarget, c.expected);
        EXPECT_EQ(text.raycastTarget, c.expected);
        EXPECT_EQ(textWithCallback.raycastTarget, c.expected);
        // The start alpha waits for the tween's first step.
        EXPECT_FLOAT_EQ(image.color.a, 0.3f);
        EXPECT_FLOAT_EQ(text.color.a, 0.3f);

        Tick(TicksFor(0.5));
        EXPECT_NEAR(image.color.a, c.to, kEps);
        EXPECT_EQ(image.raycastTarget, c.expected) << "the end of the fade changes click-catching again";
        EXPECT_EQ(text.raycastTarget, c.expected);
    }
}

// A canvas group differs from an image or text in two ways: its start alpha is written within the
// call, and its input flags are left as they were.
TEST_F(HelperFadeTest, CanvasGroupFadesSetTheStartAlphaAtOnceAndLeaveInputAlone) {
    engine::CanvasGroup& plain = NewGroup();
    engine::CanvasGroup& withCallback = NewGroup();
    plain.alpha = withCallback.alpha = 0.2f;
    int completions = 0;
    // A fade to 0 is the telling case, since AnimateAlpha would switch click-catching off for it.
    // A group faded out this way still has blocksRaycasts set, so a caller who wants input to stop
    // must see to that separately.
    Helper::AnimateCanvasGroup(plain, 0.9f, 0, 0.5f);
    Helper::AnimateCanvasGroup(
        withCallback, 0.9f, 0, [&] { ++completions; }, 0.5f);
    EXPECT_FLOAT_EQ(plain.alpha, 0.9f);
    EXPECT_FLOAT_EQ(withCallback.alpha, 0.9f);
    EXPECT_TRUE(plain.blocksRaycasts);
    EXPECT_TRUE(plain.interactable);

    // Half of the 0.5 seconds: 0.9 + (0 - 0.9) * 0.5 = 0.45.
    Tick(TicksFor(0.25));
    // Cubic in-out is at half way at half time.
    EXPECT_NEAR(plain.alpha, 0.45f, kEps);
    Tick(TicksFor(0.25));
    EXPECT_NEAR(plain.alpha, 0, kEps);
    EXPECT_NEAR(withCallback.alpha, 0, kEps);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(plain.blocksRaycasts);
}

// Starting a fade cancels nothing. Both tweens write the same alpha in each frame, the one started
// later writes last and wins, and when it ends the older one becomes visible again at the point
// its own clock has reached.
TEST_F(HelperFadeTest, ALaterFadeDoesNotStopAnEarlierOneOnTheSameElement) {
    engine::Image& image = NewImage(0);
    Helper::AnimateAlpha(image, 0, 1, 1);
    Tick(TicksFor(0.25));
    // A short second fade holding 0.2: it writes after the first in every frame it runs.
    Helper::AnimateAlpha(image, 0.2f, 0.2f, 0.25f);
    Tick(TicksFor(0.125));
    // The first fade is at 4 * 0.375^3, about 0.211, at this moment. That is close to 0.2, so the
    // comparison has to be tight to tell the two writers apart.
    EXPECT_FLOAT_EQ(image.color.a, 0.2f);
    Tick(TicksFor(0.125));
    // The second fade's last frame: it still writes after the first, which by now is at 0.5.
    EXPECT_FLOAT_EQ(image.color.a, 0.2f);
    // Once the second has ended, the first is still there and goes on writing its own curve.
    Tick(TicksFor(0.25));
    // The first fade is 0.75 s into its 1 s: 1 - 4 * 0.25^3 = 0.9375. Had it been stopped or
    // paused by the second, the alpha would be elsewhere.
    EXPECT_NEAR(image.color.a, 0.9375f, kEps);  // cubic in-out at three quarters
    Tick(TicksFor(0.25));
    EXPECT_NEAR(image.color.a, 1, kEps);

    // The first fade's completion still runs at its own end when a longer one overlaps it.
    engine::Text& text = NewText(0);
    int firstDone = 0;
    Helper::AnimateAlpha(
        text, 0, 1, [&] { ++firstDone; }, 0.5f);
    Tick(TicksFor(0.25));
    // Start and end are equal, so the alpha shows at any time whether this fade was the last to
    // write.
    Helper::AnimateAlpha(text, 0.3f, 0.3f, 1);
    Tick(TicksFor(0.25) - 1);
    EXPECT_EQ(firstDone, 0);
    Tick(1);
    EXPECT_EQ(firstDone, 1);
    // One second into the text's life: the first fade ended half a second ago, while the second is
    // at three quarters of its own duration and still holds 0.3.
    Tick(TicksFor(0.5));
    EXPECT_FLOAT_EQ(text.color.a, 0.3f);
}

// The overload decides the timing. Forms without a callback parameter fade in a quarter of the
// duration and scale on cubic in-out; the image form with one fades over the full duration and
// scales on cubic out, as AnimateScale does. Adding or dropping a callback at a call site
// therefore changes how the animation looks.
TEST_F(HelperFadeTest, CombinedFormsTimeTheirFadeAndScaleDifferently) {
    // Duration 1 second; the fade goes 0 -> 1 and the scale 0 -> 1.
    struct Case {
        std::string name;
        std::function<void(engine::Image&, engine::Text&, engine::GameObject&, Helper::Callback)> start;
        std::function<float(const engine::Image&, const engine::Text&)> alpha;  // null: no fade
        // Means nothing when alpha is null; the loop tests alpha before it uses this.
        double fadeSeconds;
        // Worked out at t = 0.5: cubic in-out gives 4 * 0.5^3 = 0.5, cubic out gives 1 - 0.5^3 =
        // 0.875. The two curves are furthest from confusion here, well beyond the tolerance.
        float scaleAtHalf;  // the scale curve at t = 0.5: 0.5 for cubic in-out, 0.875 for cubic out
        bool hasCallback;
    };
    auto imageAlpha = [](const engine::Image& i, const engine::Text&) { return i.color.a; };
    auto textAlpha = [](const engine::Image&, const engine::Text& t) { return t.color.a; };
    const std::vector<Case> cases = {
        {"image form without callback",
         [](engine::Image& i, engine::Text&, engine::GameObject& g, Helper::Callback) {
             Helper::AnimateAlphaAndScale(i, 0, 1, g, Vector3::one(), 1);
         },
         imageAlpha, 0.25, 0.5f, false},
        {"text form",
         [](engine::Image&, engine::Text& t, engine::GameObject& g, Helper::Callback) {
             Helper::AnimateAlphaAndScale(t, 0, 1, g, Vector3::one(), 1);
         },
         textAlpha, 0.25, 0.5f, false},
        {"image form with callback",
         [](engine::Image& i, engine::Text&, engine::GameObject& g, Helper::Callback done) {
             Helper::AnimateAlphaAndScale(i, 0, 1, g, Vector3::one(), done, 1);
         },
         imageAlpha, 1.0, 0.875f, true},
        {"image form with an empty callback",
         [](engine::Image& i, engine::Text&, engine::GameObject& g, Helper::Callback) {
             // Passing nullptr still selects the overload with a callback, so the slow fade and
             // the cubic-out scale apply although there is nothing to run at the end.
             Helper::AnimateAlphaAndScale(i, 0, 1, g, Vector3::one(), nullptr, 1);
         },
         imageAlpha, 1.0, 0.875f, false},
        {"AnimateScale",
         [](engine::Image&, engine::Text&, engine::GameObject& g, Helper::Callback done) {
             Helper::AnimateScale(g, Vector3::one(), done, 1);
         },
         nullptr, 0, 0.875f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Image& image = NewImage(0);
        engine::Text& text = NewText(0);
        engine::GameObject& target = NewTarget();
        target.transform().setLocalScale(Vector3::zero());
        int completions = 0;
        c.start(image, text, target, [&] { ++completions; });

        const int fadeEnd = TicksFor(c.fadeSeconds), half = TicksFor(0.5), end = TicksFor(1.0);
        // Stepping one frame at a time lets a single run be sampled on both sides of the fade's
        // end, at the half and just before the scale's end.
        for (int frame = 1; frame <= end; ++frame) {
            Tick(1);
            const float s = target.transform().localScale().x;
            // The null test must come first: calling an empty std::function throws.
            if (c.alpha && frame == fadeEnd - 1) {
                EXPECT_LT(c.alpha(image, text), 1.0f) << "the fade ended early";
            }
            if (c.alpha && frame == fadeEnd) {
                EXPECT_NEAR(c.alpha(image, text), 1, kEps) << "the fade is not done";
            }
            if (frame == half) {
                EXPECT_NEAR(s, c.scaleAtHalf, kEps);
                EXPECT_NEAR(target.transform().localScale().y, c.scaleAtHalf, kEps);
            }
            if (frame == end - 1) {
                // Cubic out flattens towards its end and is very near 1 by now, so this is a
                // strict comparison without a tolerance.
                EXPECT_LT(s, 1.0f) << "the scale ended early";
                EXPECT_EQ(completions, 0);
            }
        }
        EXPECT_EQ(target.transform().localScale(), Vector3::one());
        EXPECT_EQ(completions, c.hasCallback ? 1 : 0);
    }
}

TEST_F(HelperFadeTest, ScalesStartFromTheCurrentScale) {
    engine::GameObject& target = NewTarget();
    target.transform().setLocalScale({3, 3, 3});
    Helper::AnimateScale(target, Vector3::one(), nullptr, 1);
    Tick(TicksFor(0.5));
    // From 3 towards 1 on cubic out: 3 + (1 - 3) * 0.875 = 1.25.
    EXPECT_NEAR(target.transform().localScale().x, 3 - 2 * 0.875f, kEps);
    Tick(TicksFor(0.5));
    EXPECT_EQ(target.transform().localScale(), Vector3::one());
}

// The animations do not depend on the active state of the object they change. Values still reach
// their end and the completion still runs, so a callback has to cope with an object that was
// hidden in the meantime.
TEST_F(HelperFadeTest, DeactivatingTheElementsObjectDoesNotStopItsAnimation) {
    engine::Image& image = NewImage(0);
    engine::GameObject& target = NewTarget();
    target.transform().setLocalScale(Vector3::zero());
    int scaled = 0;
    Helper::AnimateAlpha(image, 0, 0.8f, 0.5f);
    Helper::AnimateScale(
        target, Vector3::one(), [&] { ++scaled; }, 0.5f);
    // A few frames first, so the objects are switched off in the middle of running animations and
    // not before them.
    Tick(4);
    image.gameObject().SetActive(false);
    target.SetActive(false);
    Tick(TicksFor(0.5));
    EXPECT_NEAR(image.color.a, 0.8f, kEps);
    EXPECT_EQ(target.transform().localScale(), Vector3::one());
    EXPECT_EQ(scaled, 1);
}

// Each step takes the element's current colour, replaces the alpha and writes it back. Changes
// others make to red, green or blue during a fade are kept.
TEST_F(HelperFadeTest, OnlyTheAlphaIsAnimatedAndTheColourIsReadAfresh) {
    engine::Image& image = NewImage(0);
    image.color = engine::Color(1, 1, 1, 0);
    Helper::AnimateAlpha(image, 0, 1, 0.5f);
    Tick(8);
    // Changed while the fade runs. A helper that remembered the colour from the call would put
    // both channels back to 1 on its next step.
    image.color.r = 0.25f;
    image.color.b = 0.5f;
    Tick(TicksFor(0.5));
    EXPECT_EQ(image.color, engine::Color(0.25f, 1, 0.5f, 1));
}

}  // namespace
