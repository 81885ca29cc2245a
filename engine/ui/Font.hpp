#pragma once
// A TrueType font held in memory, for measuring (and later drawing) UI text. Sizes are in
// pixels per em, the same unit as Text::fontSize. A Font never changes after loading, so one
// instance is shared by every label and may be read from any thread.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Font {
public:
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Reads and checks the whole file. Null when it is missing, unreadable or not a TrueType
    // font; then `error` (when given) says why and names the file. Nothing is logged.
    static std::shared_ptr<const Font> Load(const std::filesystem::path& path, std::string* error = nullptr);
    // The game's font, DejaVu Sans, loaded on first use and kept for the process:
    // $ESGABUS_ASSET_DIR/fonts/DejaVuSans.ttf when that variable is set, else the build's asset
    // directory, then the system's copy. Null, with a "Font: " error logged once, when none loads.
    static std::shared_ptr<const Font> Default();

    // Width in pixels of one line of UTF-8 text: advances plus kerning between neighbours.
    // Characters the font lacks are measured as its missing glyph; malformed UTF-8 bytes as
    // U+FFFD. A '\n' is not a line break here: callers split lines themselves.
    float MeasureWidth(std::string_view utf8, float pixelSize) const;
    // Distance in pixels from one baseline to the next: ascent - descent + line gap.
    float LineHeight(float pixelSize) const;
    // Height in pixels of the font's highest point above the baseline (positive).
    float Ascent(float pixelSize) const;
    // Depth of the font's lowest point, in pixels, signed like y up: negative below the baseline.
    float Descent(float pixelSize) const;

    const std::filesystem::path& path() const { return path_; }

    // ---- Drawing glyphs: used by the UI renderer (engine/ui/UiRenderer), not by measuring ----

    struct PlacedGlyph {
        int glyph = 0;          // the font's glyph index
        float x = 0;            // pen position from the start of the line, in pixels
        size_t byteOffset = 0;  // where the glyph's character starts in the UTF-8 text
    };
    // The glyphs of one line, placed with the same advances and kerning that MeasureWidth
    // sums, so drawn text is exactly as wide as measured.
    std::vector<PlacedGlyph> LayoutLine(std::string_view utf8, float pixelSize) const;

    struct GlyphBitmap {
        int width = 0;   // 0 for glyphs without ink (a space)
        int height = 0;
        int left = 0;    // from the pen position to the bitmap's left edge, in pixels
        int top = 0;     // from the baseline up to the bitmap's top row, in pixels
        std::vector<unsigned char> coverage;  // width * height, rows top first, 0 to 255
    };
    // The antialiased coverage of one glyph at `pixelSize` pixels per em.
    GlyphBitmap RasterizeGlyph(int glyph, float pixelSize) const;

private:
    struct Data;  // the file's bytes and the library's view of them

    Font(std::filesystem::path path, std::unique_ptr<Data> data);

    std::filesystem::path path_;
    std::unique_ptr<Data> data_;
};

}  // namespace engine
