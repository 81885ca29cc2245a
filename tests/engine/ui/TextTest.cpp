/*
 * Tests the preferred size of a text label against the font's own measurements. The expected width
 * is that of the widest shown line, measured directly with the font, and the expected height is a
 * number of line heights. The tests thus hold for whatever font is loaded and check how the label
 * splits lines, drops markup and follows its fields.
 */
#include "engine/ui/Text.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.hpp"
#include "engine/core/World.hpp"
#include "engine/ui/Font.hpp"
#include "support/TempDirectory.hpp"

namespace {

using engine::Font;

// The temporary directory is declared before the world, which is given its path, and so outlives
// it.
class TextTest : public ::testing::Test {
protected:
    // A failed ASSERT in SetUp keeps the test body from running, so the helpers never use a null
    // font.
    void SetUp() override { ASSERT_NE(font, nullptr) << "the game font did not load"; }

    // A label on a fresh object, with the given text and size.
    engine::Text& Label(std::string value, float size = 24) {
        // The world owns the object, and the returned reference is valid only as long as that
        // object lives.
        auto& text = world.CreateObject("label").AddComponent<engine::Text>();
        text.setText(std::move(value));
        text.fontSize = size;
        return text;
    }
    float Width(std::string_view line, float size = 24) const { return font->MeasureWidth(line, size); }
    float Line(float size = 24) const { return font->LineHeight(size); }

    testing_support::TempDirectory dir;
    engine::World world{{.dataDirectory = dir.Path()}};
    std::shared_ptr<const Font> font = Font::Default();
};

TEST_F(TextTest, WidthIsTheWidestLineAndHeightCountsEveryLine) {
    struct Case {
        std::string text;
        std::string widest;
        int lines;
    };
    // The number of lines is the number of breaks plus one. Empty text therefore still has one
    // line, a break at the end opens another, and "\n\n" counts three.
    const std::vector<Case> cases = {
        {"", "", 1},
        {"Rp1.005", "Rp1.005", 1},
        {"a\nWWWW\nbb", "WWWW", 3},
        {"first line\ni", "first line", 2},
        {"ends with a break\n", "ends with a break", 2},
        {"\n\n", "", 3},
        {"caf\xC3\xA9\nAV", "caf\xC3\xA9", 2},
    };
    for (const auto& c : cases) {
        auto& text = Label(c.text);
        EXPECT_FLOAT_EQ(text.preferredWidth(), Width(c.widest)) << c.text;
        EXPECT_FLOAT_EQ(text.preferredHeight(), static_cast<float>(c.lines) * Line()) << c.text;
    }
}

TEST_F(TextTest, SizesFollowTheTextAndTheFontSize) {
    auto& narrow = Label("i");
    auto& wide = Label("W");
    EXPECT_GT(wide.preferredWidth(), narrow.preferredWidth());
    EXPECT_GT(narrow.preferredWidth(), 0);

    auto& money = Label("Rp1.005", 24);
    const float width = money.preferredWidth(), height = money.preferredHeight();
    money.setText("Rp1.500.000");
    EXPECT_GT(money.preferredWidth(), width);
    // The first text is restored, so that only the font size differs from the stored measures.
    // Twice the size must give twice the width and height, within rounding.
    money.setText("Rp1.005");
    money.fontSize = 48;
    EXPECT_NEAR(money.preferredWidth(), 2 * width, 1e-3f);
    EXPECT_NEAR(money.preferredHeight(), 2 * height, 1e-3f);
}

TEST_F(TextTest, RichTextTagsAreNotMeasured) {
    struct Case {
        std::string text;
        std::string shownWidest;
        int lines;
    };
    // In the third case the coloured span runs over the break. The widest line joins its second
    // half to the plain "?", so a line may consist of several spans.
    const std::vector<Case> cases = {
        {"<color=#FF0000>Rp</color>1.005", "Rp1.005", 1},
        {"Update <color=#00CC00>v1.2.0</color>?", "Update v1.2.0?", 1},
        {"<color=#00CC00>v1\nversion 2.0</color>?", "version 2.0?", 2},
        // Literal markup is shown, so it is measured.
        {"<color=red>x</color>", "<color=red>x</color>", 1},
    };
    for (const auto& c : cases) {
        auto& text = Label(c.text);
        EXPECT_FLOAT_EQ(text.preferredWidth(), Width(c.shownWidest)) << c.text;
        EXPECT_FLOAT_EQ(text.preferredHeight(), static_cast<float>(c.lines) * Line()) << c.text;
    }
}

TEST_F(TextTest, WithRichTextOffTagsAreMeasuredAsWritten) {
    const std::string marked = "<color=#FF0000>Rp</color>1.005";
    auto& text = Label(marked);
    text.richText = false;
    EXPECT_FLOAT_EQ(text.preferredWidth(), Width(marked));
    // This guards the check above: the tags do take up width when they count as text.
    EXPECT_GT(text.preferredWidth(), Width("Rp1.005"));
}

}  // namespace
