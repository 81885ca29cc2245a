/*
 * Packs glyph bitmaps into a square texture in rows, each as tall as its tallest glyph plus
 * padding. Find returns a cached entry or rasterises and places a new one, and running out of rows
 * blocks new glyphs until BeginFrame wipes the atlas. Call BeginFrame before the frame's first
 * Find, because the wipe invalidates entry pointers already handed out.
 */
#include "engine/render/GlyphAtlas.hpp"

#include <algorithm>
#include <functional>

#include "engine/core/Log.hpp"
#include "engine/ui/Font.hpp"

namespace engine {
namespace {

constexpr int kPadding = 1;  // empty pixels between glyphs, so filtering never bleeds a neighbour in

}  // namespace

size_t GlyphAtlas::KeyHash::operator()(const Key& k) const {
    size_t h = std::hash<const void*>()(k.font);
    h ^= std::hash<int>()(k.glyph) + 0x9e3779b9 + (h << 6) + (h >> 2);
    h ^= std::hash<int>()(k.pixelSize) + 0x9e3779b9 + (h << 6) + (h >> 2);
    return h;
}

GlyphAtlas::GlyphAtlas(int size)
    : texture_(Texture::Create(size, size, TextureFormat::Alpha8)), size_(size) {}

void GlyphAtlas::BeginFrame() {
    if (overflowed_) Reset();
}

void GlyphAtlas::Reset() {
    entries_.clear();
    texture_->Clear();
    shelfX_ = shelfY_ = shelfHeight_ = 0;
    overflowed_ = false;
}

const GlyphAtlas::Entry* GlyphAtlas::Find(const Font& font, int glyph, int pixelSize) {
    const Key key{&font, glyph, pixelSize};
    if (auto it = entries_.find(key); it != entries_.end()) return &it->second;
    // Checked after the lookup, so glyphs placed before the overflow still draw this frame.
    if (overflowed_) return nullptr;

    Font::GlyphBitmap bitmap = font.RasterizeGlyph(glyph, static_cast<float>(pixelSize));
    Entry entry{bitmap.width, bitmap.height, bitmap.left, bitmap.top};
    // A glyph without ink takes no texture space but is still cached, so it is not rasterised
    // again.
    if (bitmap.width > 0) {
        if (bitmap.width + kPadding > size_ || bitmap.height + kPadding > size_) {
            Log::Warning("Render: a glyph of " + std::to_string(pixelSize) +
                         " px is larger than the glyph atlas");
            return nullptr;
        }
        // With size 1024 and shelfX_ 1000, a glyph 30 wide needs 1031, so it opens a new row.
        if (shelfX_ + bitmap.width + kPadding > size_) {
            shelfY_ += shelfHeight_;
            shelfX_ = 0;
            shelfHeight_ = 0;
        }
        if (shelfY_ + bitmap.height + kPadding > size_) {
            overflowed_ = true;
            return nullptr;
        }
        texture_->Write(shelfX_, shelfY_, bitmap.width, bitmap.height, bitmap.coverage.data());
        const auto s = static_cast<float>(size_);
        entry.u0 = static_cast<float>(shelfX_) / s;
        entry.v0 = static_cast<float>(shelfY_) / s;
        entry.u1 = static_cast<float>(shelfX_ + bitmap.width) / s;
        entry.v1 = static_cast<float>(shelfY_ + bitmap.height) / s;
        shelfX_ += bitmap.width + kPadding;
        shelfHeight_ = std::max(shelfHeight_, bitmap.height + kPadding);
    }
    // Map elements stay put when the table grows, so this pointer holds until Reset.
    return &entries_.emplace(key, entry).first->second;
}

}  // namespace engine
