/*
 * Checks text measuring, line layout, vertical metrics and loading of a TrueType font against
 * figures taken straight from stb_truetype. The fixture loads the same file twice, once through
 * Font and once through the yardstick, and the tests compare the two or check relations between
 * measured widths. Separate tests feed damaged files to the loader. The default font is cached for
 * the life of the process, so the tests that alter its environment do so in child processes, where
 * the variable is set before the first request for that font.
 */
#include "engine/ui/Font.hpp"

#include <gtest/gtest.h>

#include <stb/stb_truetype.h>
#include <algorithm>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/platform/AtomicFile.hpp"
#include "support/TempDirectory.hpp"

namespace {

namespace fs = std::filesystem;
using engine::Font;

// ESGABUS_ASSET_DIR is used here as a macro fixed at build time. The default font tests also read
// an environment variable of the same name, which is a separate value and may point elsewhere.
const fs::path kAssetFont = fs::path(ESGABUS_ASSET_DIR) / "fonts" / "DejaVuSans.ttf";
const fs::path kSystemFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The same file measured straight through stb_truetype, code point by code point and scaled
// glyph by glyph, as a yardstick that shares no code with Font.
class StbYardstick {
public:
    // stb_truetype keeps a pointer to the font bytes and does not copy them, so bytes_ must live
    // as long as info_ and stay unchanged. A copy of this object would still have its info_
    // pointing into the original's buffer.
    explicit StbYardstick(const fs::path& path) : bytes_(engine::ReadWholeFile(path).value_or("")) {
        ok_ = stbtt_InitFont(&info_, reinterpret_cast<const unsigned char*>(bytes_.data()), 0) != 0;
    }
    bool ok() const { return ok_; }

    // Adds up unhinted advances in font units, each scaled on its own, with no rounding to whole
    // pixels. For "AV" the sum is advance(A) + kern(A,V) + advance(V).
    float Width(std::u32string_view codepoints, float pixelSize) const {
        const float scale = stbtt_ScaleForMappingEmToPixels(&info_, pixelSize);
        float width = 0;
        for (size_t i = 0; i < codepoints.size(); ++i) {
            int advance = 0, bearing = 0;
            stbtt_GetCodepointHMetrics(&info_, static_cast<int>(codepoints[i]), &advance, &bearing);
            width += static_cast<float>(advance) * scale;
            // Kerning belongs to a pair, so n characters have n - 1 kerns and the last character
            // must not look past the end.
            if (i + 1 < codepoints.size())
                width += static_cast<float>(stbtt_GetCodepointKernAdvance(
                             &info_, static_cast<int>(codepoints[i]), static_cast<int>(codepoints[i + 1]))) *
                         scale;
        }
        return width;
    }
    int Kern(char32_t a, char32_t b) const {
        return stbtt_GetCodepointKernAdvance(&info_, static_cast<int>(a), static_cast<int>(b));
    }
    int Glyph(char32_t cp) const { return stbtt_FindGlyphIndex(&info_, static_cast<int>(cp)); }
    void VMetrics(int& ascent, int& descent, int& lineGap) const {
        stbtt_GetFontVMetrics(&info_, &ascent, &descent, &lineGap);
    }
    float Scale(float pixelSize) const { return stbtt_ScaleForMappingEmToPixels(&info_, pixelSize); }

private:
    std::string bytes_;
    stbtt_fontinfo info_{};
    bool ok_ = false;
};

// A fatal assertion in SetUp keeps the test body from running, so the tests can dereference font
// without checking it again.
class FontTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        font = Font::Load(kAssetFont, &error);
        ASSERT_NE(font, nullptr) << error;
        ASSERT_TRUE(yardstick.ok());
    }

    std::shared_ptr<const Font> font;
    // Built together with the fixture, before SetUp runs, which is why a failed read or parse can
    // only be reported there through ok().
    StbYardstick yardstick{kAssetFont};
};

// The malformed cases fix how many replacement characters each bad sequence yields. A valid
// beginning that breaks off counts once: E2 82 before 'x' gives one U+FFFD and the 'x' survives.
// Where the second byte can't follow the first, each byte counts alone: ED can't be followed by
// A0, so ED A0 80 gives three, and F4 can't be followed by 90, so F4 90 80 80 gives four.
TEST_F(FontTest, WidthIsTheAdvanceAndKerningSumOfTheDecodedText) {
    struct Case {
        const char* utf8;
        std::u32string codepoints;
    };
    const std::vector<Case> cases = {
        {"W", U"W"},
        {"i", U"i"},
        {"Rp1.005", U"Rp1.005"},
        {"AVATAR Tok", U"AVATAR Tok"},  // kerned pairs
        {"Es gabus", U"Es gabus"},
        {"\xC3\xA9", U"\u00E9"},                              // é, two bytes
        {"caf\xC3\xA9 \xE2\x82\xAC!", U"caf\u00E9 \u20AC!"},  // three-byte euro sign
        {"\xF0\x9F\x8D\xB0", U"\U0001F370"},                  // four bytes, a character the font lacks
        {"a\xFFz", U"a\uFFFDz"},                              // a byte that starts nothing
        {"x\xC3", U"x\uFFFD"},                                // sequence cut off by the end of the text
        {"\xE2\x82x", U"\uFFFDx"},                            // cut off sequence does not swallow the next
        {"\xC0\xAF", U"\uFFFD\uFFFD"},                        // overlong form of '/'
        {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},              // a UTF-16 surrogate
        {"\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},    // past U+10FFFF
        {"", U""},
    };
    for (const auto& c : cases) {
        // 37.5 makes sure that fractional sizes are not rounded. The tolerance leaves room only
        // for float error from summing in a different order.
        for (float size : {12.0f, 24.0f, 37.5f}) {
            EXPECT_NEAR(font->MeasureWidth(c.utf8, size), yardstick.Width(c.codepoints, size), 1e-3f)
                << '"' << c.utf8 << "\" at " << size;
        }
    }
}

TEST_F(FontTest, KerningNarrowsPairsAndWideLettersMeasureWider) {
    ASSERT_LT(yardstick.Kern('A', 'V'), 0);  // the pair this test relies on is kerned in the font
    EXPECT_LT(font->MeasureWidth("AV", 24), font->MeasureWidth("A", 24) + font->MeasureWidth("V", 24));
    EXPECT_GT(font->MeasureWidth("W", 24), font->MeasureWidth("i", 24));
    EXPECT_GT(font->MeasureWidth("i", 24), 0);
}

TEST_F(FontTest, WidthGrowsWithTheTextAndIsProportionalToTheSize) {
    float previous = 0;
    // Each string is a prefix of the next, so a width that fails to grow means that an added
    // character was lost or counted as nothing.
    for (const char* text : {"R", "Rp", "Rp1", "Rp1.", "Rp1.005", "Rp1.005.000"}) {
        const float width = font->MeasureWidth(text, 24);
        EXPECT_GT(width, previous) << text;
        previous = width;
        // Exact proportion holds only while advances stay unrounded. Snapping them to whole pixels
        // at any one size would break the factor of 2 or 4 by far more than the tolerance.
        EXPECT_NEAR(font->MeasureWidth(text, 48), 2 * width, 1e-3f) << text;
        EXPECT_NEAR(font->MeasureWidth(text, 6), width / 4, 1e-3f) << text;
    }
}

TEST_F(FontTest, CharactersTheFontLacksMeasureAsItsMissingGlyph) {
    // Glyph index 0 is the font's missing-glyph box. The two asserts prove that the font really
    // lacks both characters, one beyond the 16-bit range and one in the private use area;
    // otherwise the comparison below would mean nothing.
    ASSERT_EQ(yardstick.Glyph(U'\U0001F370'), 0);
    ASSERT_EQ(yardstick.Glyph(U'\uE000'), 0);
    const float missing = font->MeasureWidth("\xF0\x9F\x8D\xB0", 24);
    EXPECT_GT(missing, 0);
    EXPECT_FLOAT_EQ(font->MeasureWidth("\xEE\x80\x80", 24), missing);  // U+E000
    // A malformed byte is a replacement character, a glyph of its own in this font.
    EXPECT_NE(font->MeasureWidth("\xFF", 24), missing);
}

// The escape case is written as two literals because a hex escape swallows every hex digit that
// follows, and 'b' is one.
TEST_F(FontTest, ControlCharactersTakeNoRoomAndDrawNothing) {
    // A note line of a CRLF file keeps its carriage return; tabs and escapes come from pasted text.
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"Papan\r", "Papan"},
        {"\tRp1.005", "Rp1.005"},
        {"a\x1B"
         "b",
         "ab"},
        {"x\x7Fy", "xy"},
        {"\xC2\x85z", "z"},  // U+0085, a C1 control
        {"\r", ""},
    };
    for (const auto& [with, without] : cases) {
        SCOPED_TRACE(with);
        EXPECT_FLOAT_EQ(font->MeasureWidth(with, 24), font->MeasureWidth(without, 24));
        // Equal widths alone would let a glyph with zero advance slip through, so the placed glyph
        // indices are compared as well.
        std::vector<int> drawn, plain;
        for (const auto& placed : font->LayoutLine(with, 24)) drawn.push_back(placed.glyph);
        for (const auto& placed : font->LayoutLine(without, 24)) plain.push_back(placed.glyph);
        EXPECT_EQ(drawn, plain);
        EXPECT_EQ(std::count(drawn.begin(), drawn.end(), 0), 0) << "no missing-glyph box";
    }
    // The neighbours still kern as if nothing stood between them.
    EXPECT_FLOAT_EQ(font->MeasureWidth("A\rV", 24), font->MeasureWidth("AV", 24));
}

TEST_F(FontTest, VerticalMetricsComeFromTheFontHeader) {
    int ascent = 0, descent = 0, lineGap = 0;
    // Descent is negative, measured down from the baseline, so subtracting it adds to the line
    // height. An ascent of 1900, a descent of -500 and a gap of 100 would give 2500 font units
    // before scaling.
    yardstick.VMetrics(ascent, descent, lineGap);
    for (float size : {10.0f, 24.0f, 64.0f}) {
        const float scale = yardstick.Scale(size);
        EXPECT_NEAR(font->Ascent(size), static_cast<float>(ascent) * scale, 1e-4f);
        EXPECT_NEAR(font->Descent(size), static_cast<float>(descent) * scale, 1e-4f);
        EXPECT_NEAR(font->LineHeight(size), static_cast<float>(ascent - descent + lineGap) * scale, 1e-4f);
        EXPECT_GT(font->Ascent(size), 0);
        EXPECT_LT(font->Descent(size), 0);
        EXPECT_GT(font->LineHeight(size), size);  // DejaVu's line is taller than its em
    }
}

TEST(FontLoadTest, FilesThatAreNotUsableFontsGiveNullAndAnErrorNamingTheFile) {
    testing_support::TempDirectory dir;
    const std::string real = engine::ReadWholeFile(kAssetFont).value_or("");
    // The truncated case keeps the first 4096 bytes, so the real file has to be longer than that
    // for anything to be cut off. This also stops the test when the asset could not be read.
    ASSERT_GT(real.size(), 4096u);
    // The stream is a temporary that closes at the end of its statement, so the content is on disk
    // before the path is handed to Font::Load.
    auto write = [&](const std::string& name, const std::string& content) {
        std::ofstream(dir.Path() / name, std::ios::binary) << content;
        return dir.Path() / name;
    };
    // The first four bytes name the outline format, and OTTO announces CFF outlines in place of
    // TrueType ones. Bytes 4 and 5 hold the table count, high byte first, so 0x7F in byte 4 claims
    // at least 32512 tables.
    std::string otto = real;
    otto.replace(0, 4, "OTTO");
    std::string manyTables = real;
    manyTables[4] = '\x7F';  // a table directory far longer than the file holds

    const std::vector<std::pair<std::string, fs::path>> cases = {
        {"missing", dir.Path() / "nowhere.ttf"},
        {"directory", dir.Path()},
        {"empty", write("empty.ttf", "")},
        {"tiny", write("tiny.ttf", std::string("\x00\x01\x00", 3))},
        {"text", write("notes.ttf", "This is not a font, only a text file that ends in .ttf\n")},
        {"truncated", write("cut.ttf", real.substr(0, 4096))},
        {"header only", write("header.ttf", real.substr(0, 12))},
        {"other outline kind", write("otto.ttf", otto)},
        {"directory past the end", write("tables.ttf", manyTables)},
    };
    for (const auto& [what, path] : cases) {
        std::string error;
        EXPECT_EQ(Font::Load(path, &error), nullptr) << what;
        EXPECT_NE(error.find(path.string()), std::string::npos) << what << ": " << error;
        EXPECT_EQ(Font::Load(path), nullptr) << what;  // no error text wanted: still no crash
    }
}

TEST(FontLoadTest, AGoodFileLoadsAndRemembersItsPath) {
    // The marker text shows that a successful load leaves the caller's error string alone.
    std::string error = "untouched";
    auto font = Font::Load(kSystemFont, &error);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->path(), kSystemFont);
    EXPECT_EQ(error, "untouched");
    EXPECT_GT(font->MeasureWidth("es gabus", 24), 0);
}

TEST(FontDefaultTest, IsTheGameFontLoadedOnce) {
    const char* overrideDir = std::getenv("ESGABUS_ASSET_DIR");
    const fs::path expected =
        (overrideDir && *overrideDir ? fs::path(overrideDir) : fs::path(ESGABUS_ASSET_DIR)) / "fonts" /
        "DejaVuSans.ttf";
    auto font = Font::Default();
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->path(), expected);
    // Comparing the shared pointers tests for the same object, so a second load of the same file
    // would fail here.
    EXPECT_EQ(Font::Default(), font);
    auto again = Font::Load(expected);
    ASSERT_NE(again, nullptr);
    EXPECT_FLOAT_EQ(font->MeasureWidth("Rp1.005", 24), again->MeasureWidth("Rp1.005", 24));
}

// The default font is cached for the process, so each of these runs in a fresh child process
// (the "threadsafe" style re-executes the test binary) with its own environment.
class FontDefaultEnvironmentTest : public ::testing::Test {
protected:
    // The style has to be set before EXPECT_EXIT is reached. The child starts the test from the
    // beginning, so it has a fixture of its own and repeats the statements that come before
    // EXPECT_EXIT.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
    testing_support::TempDirectory dir;
};

TEST_F(FontDefaultEnvironmentTest, AssetDirectoryVariableOverridesTheBuildDirectory) {
    fs::create_directories(dir.Path() / "fonts");
    fs::copy_file(kSystemFont, dir.Path() / "fonts" / "DejaVuSans.ttf");
    // The variable and the log capture must both be in place before Font::Default, since the first
    // call settles the cached font and may log. A gtest expectation failing in the child would not
    // reach the parent, so the verdict travels as the exit code, and the text on stderr helps to
    // explain a failure.
    EXPECT_EXIT(
        {
            setenv("ESGABUS_ASSET_DIR", dir.Path().c_str(), 1);
            engine::LogCapture log;
            auto font = Font::Default();
            const bool ok =
                font && font->path() == dir.Path() / "fonts" / "DejaVuSans.ttf" && log.Entries().empty();
            std::fprintf(stderr, "loaded %s, %zu log entries\n", font ? font->path().c_str() : "nothing",
                         log.Entries().size());
            std::error_code ec;
            fs::remove_all(dir.Path(), ec);  // exit skips the destructor that would remove it
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(FontDefaultEnvironmentTest, MissingAssetFontFallsBackToTheSystemCopyWithAWarning) {
    // Nothing is copied into the directory this time, so the lookup there must fail. Exactly one
    // warning is expected, and it has to name the path that was tried.
    EXPECT_EXIT(
        {
            setenv("ESGABUS_ASSET_DIR", dir.Path().c_str(), 1);
            engine::LogCapture log;
            auto font = Font::Default();
            const std::string tried = (dir.Path() / "fonts" / "DejaVuSans.ttf").string();
            const bool ok = font && font->path() == kSystemFont &&
                            log.Count(engine::LogLevel::Warning) == 1 &&
                            log.Contains(engine::LogLevel::Warning, tried) && log.IndexOf("Font: ") == 0;
            for (const auto& entry : log.Entries()) std::fprintf(stderr, "log: %s\n", entry.text.c_str());
            std::error_code ec;
            fs::remove_all(dir.Path(), ec);  // exit skips the destructor that would remove it
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
