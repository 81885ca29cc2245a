#pragma once
// Rasterised glyphs packed into one Alpha8 texture, for drawing UI text. Glyphs are made on
// first use at a whole pixel size and kept. When the texture is full the glyph is left out
// for the rest of the frame and the atlas starts empty at the next BeginFrame, so a frame
// never mixes old and new places; the glyphs in use come back in that next frame.
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "engine/render/Texture.hpp"

namespace engine {

class Font;

class GlyphAtlas {
public:
    struct Entry {
        int width = 0, height = 0;             // pixels; 0 for glyphs without ink
        int left = 0, top = 0;                 // bitmap offsets from the pen on the baseline (top: upward)
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // texture coordinates, v0 at the bitmap's top row
    };

    explicit GlyphAtlas(int size = 1024);

    // Starts a frame: empties the atlas if it overflowed during the last one.
    void BeginFrame();
    // The glyph at `pixelSize` pixels per em, rasterised on first use. Null when it does not
    // fit in the atlas this frame.
    const Entry* Find(const Font& font, int glyph, int pixelSize);

    const std::shared_ptr<Texture>& texture() const { return texture_; }
    int glyphCount() const { return static_cast<int>(entries_.size()); }

private:
    struct Key {
        const Font* font;
        int glyph;
        int pixelSize;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const;
    };

    void Reset();

    std::shared_ptr<Texture> texture_;
    std::unordered_map<Key, Entry, KeyHash> entries_;
    int size_;
    int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;  // the row being filled, from the top left
    bool overflowed_ = false;
};

}  // namespace engine
