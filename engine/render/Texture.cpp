/*
 * Makes textures from raw pixels or image files and lets their bytes be rewritten in place. Load
 * ends in Create, which refuses a pixel vector of the wrong size, so the offsets computed in Write
 * can rely on width x height x bytes per pixel. The id is fixed at construction, while the version
 * moves with Write and Clear.
 */
#include "engine/render/Texture.hpp"

#include <stb/stb_image.h>

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <optional>
#include <utility>

#include "engine/platform/AtomicFile.hpp"

namespace engine {
namespace {

// Atomic, so textures made on different threads still get different ids.
std::atomic<uint64_t> gNextTextureId{1};

}  // namespace

Texture::Texture(int width, int height, TextureFormat format, std::vector<uint8_t> pixels)
    : width_(width), height_(height), format_(format), pixels_(std::move(pixels)), id_(gNextTextureId++) {}

std::shared_ptr<Texture> Texture::Create(int width, int height, TextureFormat format,
                                         std::vector<uint8_t> pixels) {
    if (width <= 0 || height <= 0) return nullptr;
    // Widened before multiplying, so the product is not computed in int. A 2 x 3 image needs 24
    // bytes as Rgba8 and 6 as Alpha8.
    const size_t bytes =
        static_cast<size_t>(width) * static_cast<size_t>(height) * (format == TextureFormat::Rgba8 ? 4u : 1u);
    if (pixels.empty()) pixels.assign(bytes, 0);
    if (pixels.size() != bytes) return nullptr;
    return std::shared_ptr<Texture>(new Texture(width, height, format, std::move(pixels)));
}

std::shared_ptr<Texture> Texture::Load(const std::filesystem::path& path, std::string* error) {
    auto fail = [&](const std::string& why) -> std::shared_ptr<Texture> {
        if (error) *error = "cannot load texture \"" + path.string() + "\": " + why;
        return nullptr;
    };
    std::string readError;
    std::optional<std::string> bytes = ReadWholeFile(path, &readError, kAssetFileLimit);
    if (!bytes) return fail(readError);
    // The decoder takes the length as an int, so a larger size would not survive the cast below.
    if (bytes->size() > static_cast<size_t>(INT32_MAX)) return fail("file too large");
    int w = 0, h = 0, channels = 0;
    // The last argument asks for four channels whatever the file holds, which is why the copy
    // below counts 4 bytes per pixel.
    stbi_uc* data = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes->data()),
                                          static_cast<int>(bytes->size()), &w, &h, &channels, 4);
    if (!data) {
        const char* why = stbi_failure_reason();
        return fail(why ? why : "not an image");
    }
    std::vector<uint8_t> pixels(data, data + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    stbi_image_free(data);
    return Create(w, h, TextureFormat::Rgba8, std::move(pixels));
}

void Texture::Write(int x, int y, int w, int h, const uint8_t* block) {
    assert(x >= 0 && y >= 0 && w >= 0 && h >= 0 && x + w <= width_ && y + h <= height_);
    const size_t bpp = static_cast<size_t>(bytesPerPixel());
    // The block has its own row length, w, while the texture steps by width_. In an Rgba8 texture
    // 8 wide, a block at (2, 1) starts at byte (1 * 8 + 2) * 4 = 40.
    for (int row = 0; row < h; ++row)
        std::memcpy(
            &pixels_[(static_cast<size_t>(y + row) * static_cast<size_t>(width_) + static_cast<size_t>(x)) *
                     bpp],
            block + static_cast<size_t>(row) * static_cast<size_t>(w) * bpp, static_cast<size_t>(w) * bpp);
    ++version_;
}

void Texture::Clear() {
    std::fill(pixels_.begin(), pixels_.end(), uint8_t{0});
    ++version_;
}

}  // namespace engine
