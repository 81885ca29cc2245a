#include "engine/ui/Font.hpp"

#include <stb/stb_truetype.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/platform/AtomicFile.hpp"
#include "engine/platform/DataPaths.hpp"

namespace engine {

struct Font::Data {
    std::string bytes;  // the whole file; `info` points into it, so it never moves or changes
    stbtt_fontinfo info{};
    int ascent = 0;  // font units, from the horizontal header
    int descent = 0;
    int lineGap = 0;
};

namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr const char* kDefaultFontFile = "DejaVuSans.ttf";
constexpr const char* kSystemFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

uint32_t ReadU16(std::string_view bytes, size_t at) {
    return (static_cast<uint32_t>(static_cast<unsigned char>(bytes[at])) << 8) |
           static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 1]));
}

uint32_t ReadU32(std::string_view bytes, size_t at) {
    return (ReadU16(bytes, at) << 16) | ReadU16(bytes, at + 2);
}

// stb_truetype trusts every offset in the file, so a text file, a truncated download or a
// font of another kind would make it read past the buffer. Before handing the bytes over we
// check the table directory, the fixed-size fields stb reads from the tables it requires,
// the metrics it reads while measuring and the character map's records. The insides of the
// character map, outline, kerning and glyph-positioning tables are trusted beyond that: our
// fonts come from our own asset directory, and this only has to turn away files that are not
// fonts at all. Returns why the bytes are not a usable TrueType font, or nothing when they are.
std::optional<std::string> CheckTrueType(std::string_view bytes) {
    if (bytes.size() < 12) return "file too short for a font";
    const uint32_t version = ReadU32(bytes, 0);
    // Only plain TrueType outlines: stb reads CFF fonts with no bound on the buffer at all.
    if (version != 0x00010000 && version != 0x74727565 /* 'true' */) return "not a TrueType font";
    const size_t numTables = ReadU16(bytes, 4);
    if (12 + 16 * numTables > bytes.size()) return "table directory runs past the end of the file";

    struct Table {
        size_t offset = 0, length = 0;
        bool present = false;
    };
    auto find = [&](std::string_view tag) {
        for (size_t i = 0; i < numTables; ++i) {
            const size_t record = 12 + 16 * i;
            if (bytes.substr(record, 4) == tag)
                return Table{ReadU32(bytes, record + 8), ReadU32(bytes, record + 12), true};
        }
        return Table{};
    };
    for (size_t i = 0; i < numTables; ++i) {
        const size_t record = 12 + 16 * i;
        const uint64_t offset = ReadU32(bytes, record + 8), length = ReadU32(bytes, record + 12);
        if (offset + length > bytes.size()) return "a table runs past the end of the file";
    }

    // stb takes an offset of 0 for a missing table.
    auto required = [&](std::string_view tag, size_t minLength) -> std::optional<std::string> {
        Table t = find(tag);
        if (!t.present || t.offset == 0) return "no '" + std::string(tag) + "' table";
        if (t.length < minLength) return "'" + std::string(tag) + "' table too short";
        return std::nullopt;
    };
    // The head table holds the glyph-location format at byte 50, hhea the metric count at 34.
    struct Required {
        std::string_view tag;
        size_t minLength;
    };
    constexpr Required kRequired[] = {{"cmap", 4}, {"head", 54}, {"hhea", 36},
                                      {"hmtx", 0}, {"loca", 0},  {"glyf", 0}};
    for (auto [tag, minLength] : kRequired)
        if (auto problem = required(tag, minLength)) return problem;
    if (Table maxp = find("maxp"); maxp.present && maxp.length < 6) return "'maxp' table too short";

    const Table hhea = find("hhea"), hmtx = find("hmtx");
    const size_t longMetrics = ReadU16(bytes, hhea.offset + 34);
    if (longMetrics == 0 || 4 * longMetrics > hmtx.length) return "'hmtx' table too short";

    const Table cmap = find("cmap");
    const size_t subtables = ReadU16(bytes, cmap.offset + 2);
    if (4 + 8 * subtables > cmap.length) return "'cmap' table too short";
    for (size_t i = 0; i < subtables; ++i) {
        const uint64_t subtable = ReadU32(bytes, cmap.offset + 4 + 8 * i + 4);
        if (subtable + 4 > cmap.length) return "'cmap' subtable out of range";
    }
    return std::nullopt;
}

// Control characters (C0, DEL, C1) are not letters: a carriage return left before a line
// break, a tab or a stray escape takes no room and draws nothing, instead of the font's
// missing-glyph box.
bool IsControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0); }

// One code point from `text` at `at`, advancing `at` past it. A malformed sequence gives one
// U+FFFD for its longest valid beginning, or for the stray byte alone (the Unicode standard's
// recommended practice), so a cut-off sequence never swallows the character after it and
// nothing is read past the end.
char32_t DecodeNext(std::string_view text, size_t& at) {
    const auto lead = static_cast<unsigned char>(text[at++]);
    if (lead < 0x80) return lead;
    int following = 0;
    char32_t cp = 0;
    unsigned char low = 0x80, high = 0xBF;  // range of the next byte (rules out overlong forms,
                                            // surrogates and values past U+10FFFF)
    if (lead >= 0xC2 && lead <= 0xDF) {
        following = 1;
        cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        following = 2;
        cp = lead & 0x0F;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        following = 3;
        cp = lead & 0x07;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return kReplacement;
    }
    for (int i = 0; i < following; ++i) {
        if (at >= text.size()) return kReplacement;
        const auto next = static_cast<unsigned char>(text[at]);
        if (next < low || next > high) return kReplacement;
        cp = (cp << 6) | (next & 0x3F);
        low = 0x80;
        high = 0xBF;
        ++at;
    }
    return cp;
}

std::shared_ptr<const Font> LoadDefault() {
    namespace fs = std::filesystem;
    const fs::path assetDir = AssetDirectory();
    const std::vector<fs::path> candidates = {assetDir / "fonts" / kDefaultFontFile, fs::path(kSystemFont)};

    std::string failures;
    for (const auto& candidate : candidates) {
        std::string error;
        if (auto font = Font::Load(candidate, &error)) {
            if (!failures.empty()) Log::Warning("Font: " + failures + "; using " + candidate.string());
            return font;
        }
        failures += (failures.empty() ? "" : "; ") + error;
    }
    Log::Error("Font: no font could be loaded; text measures 0 (" + failures + ")");
    return nullptr;
}

}  // namespace

Font::Font(std::filesystem::path path, std::unique_ptr<Data> data)
    : path_(std::move(path)), data_(std::move(data)) {}

Font::~Font() = default;

std::shared_ptr<const Font> Font::Load(const std::filesystem::path& path, std::string* error) {
    auto fail = [&](const std::string& why) -> std::shared_ptr<const Font> {
        if (error) *error = "cannot load font \"" + path.string() + "\": " + why;
        return nullptr;
    };
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) return fail("is a directory");
    std::string readError;
    std::optional<std::string> bytes = ReadWholeFile(path, &readError, kAssetFileLimit);
    if (!bytes) return fail(readError);
    if (auto problem = CheckTrueType(*bytes)) return fail(*problem);

    auto data = std::make_unique<Data>();
    data->bytes = std::move(*bytes);
    const auto* start = reinterpret_cast<const unsigned char*>(data->bytes.data());
    if (!stbtt_InitFont(&data->info, start, 0)) return fail("not a usable TrueType font");
    stbtt_GetFontVMetrics(&data->info, &data->ascent, &data->descent, &data->lineGap);
    return std::shared_ptr<const Font>(new Font(path, std::move(data)));
}

std::shared_ptr<const Font> Font::Default() {
    // A function-local static is initialised once even when two threads ask first together.
    static const std::shared_ptr<const Font> font = LoadDefault();
    return font;
}

float Font::MeasureWidth(std::string_view utf8, float pixelSize) const {
    // Summed in font units and scaled once, so a width is exactly proportional to the size.
    int64_t units = 0;
    int previous = -1;
    for (size_t at = 0; at < utf8.size();) {
        const char32_t codepoint = DecodeNext(utf8, at);
        if (IsControl(codepoint)) continue;
        const int glyph = stbtt_FindGlyphIndex(&data_->info, static_cast<int>(codepoint));
        int advance = 0;
        stbtt_GetGlyphHMetrics(&data_->info, glyph, &advance, nullptr);
        if (previous >= 0) units += stbtt_GetGlyphKernAdvance(&data_->info, previous, glyph);
        units += advance;
        previous = glyph;
    }
    return static_cast<float>(units) * stbtt_ScaleForMappingEmToPixels(&data_->info, pixelSize);
}

float Font::LineHeight(float pixelSize) const {
    return static_cast<float>(data_->ascent - data_->descent + data_->lineGap) *
           stbtt_ScaleForMappingEmToPixels(&data_->info, pixelSize);
}

float Font::Ascent(float pixelSize) const {
    return static_cast<float>(data_->ascent) * stbtt_ScaleForMappingEmToPixels(&data_->info, pixelSize);
}

float Font::Descent(float pixelSize) const {
    return static_cast<float>(data_->descent) * stbtt_ScaleForMappingEmToPixels(&data_->info, pixelSize);
}

// ---- Drawing glyphs (for the UI renderer) ----

std::vector<Font::PlacedGlyph> Font::LayoutLine(std::string_view utf8, float pixelSize) const {
    // Pen positions in font units, scaled at each glyph, exactly as MeasureWidth adds them up.
    const float scale = stbtt_ScaleForMappingEmToPixels(&data_->info, pixelSize);
    std::vector<PlacedGlyph> out;
    int64_t units = 0;
    int previous = -1;
    for (size_t at = 0; at < utf8.size();) {
        const size_t start = at;
        const char32_t codepoint = DecodeNext(utf8, at);
        if (IsControl(codepoint)) continue;
        const int glyph = stbtt_FindGlyphIndex(&data_->info, static_cast<int>(codepoint));
        if (previous >= 0) units += stbtt_GetGlyphKernAdvance(&data_->info, previous, glyph);
        out.push_back({glyph, static_cast<float>(units) * scale, start});
        int advance = 0;
        stbtt_GetGlyphHMetrics(&data_->info, glyph, &advance, nullptr);
        units += advance;
        previous = glyph;
    }
    return out;
}

Font::GlyphBitmap Font::RasterizeGlyph(int glyph, float pixelSize) const {
    const float scale = stbtt_ScaleForMappingEmToPixels(&data_->info, pixelSize);
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBox(&data_->info, glyph, scale, scale, &x0, &y0, &x1, &y1);
    GlyphBitmap bitmap;
    if (x1 <= x0 || y1 <= y0) return bitmap;
    bitmap.width = x1 - x0;
    bitmap.height = y1 - y0;
    bitmap.left = x0;
    bitmap.top = -y0;  // the library's y grows downward from the baseline
    bitmap.coverage.assign(static_cast<size_t>(bitmap.width) * static_cast<size_t>(bitmap.height), 0);
    stbtt_MakeGlyphBitmap(&data_->info, bitmap.coverage.data(), bitmap.width, bitmap.height, bitmap.width,
                          scale, scale, glyph);
    return bitmap;
}

}  // namespace engine
