#pragma once
// Pixels for materials, UI images and the glyph atlas. Rows are stored top row first, so
// texture coordinate v = 0 is the image's top edge in the UI; meshes, whose v = 0 is at the
// bottom, are flipped by the renderer. Textures are shared by pointer; only the glyph atlas
// writes into one after it is made, and each write moves version() on so the GPU copy is
// refreshed.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace engine {

enum class TextureFormat { Rgba8, Alpha8 };

class Texture {
public:
    // A texture of width x height pixels. `pixels` holds 4 (Rgba8) or 1 (Alpha8) bytes per
    // pixel, or is empty for a texture of zeros. Null when the sizes do not fit together.
    static std::shared_ptr<Texture> Create(int width, int height, TextureFormat format,
                                           std::vector<uint8_t> pixels = {});
    // Reads a PNG or JPEG file as Rgba8. Null when it cannot be read; `error` says why.
    static std::shared_ptr<Texture> Load(const std::filesystem::path& path, std::string* error = nullptr);

    int width() const { return width_; }
    int height() const { return height_; }
    TextureFormat format() const { return format_; }
    int bytesPerPixel() const { return format_ == TextureFormat::Rgba8 ? 4 : 1; }
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    // Unique for the life of the process.
    uint64_t id() const { return id_; }
    // Changes with every write.
    uint64_t version() const { return version_; }

    // Copies a block of w x h pixels (rows top first, tightly packed) to (x, y) from the top
    // left. The block must lie inside the texture.
    void Write(int x, int y, int w, int h, const uint8_t* block);
    // Sets every byte to zero.
    void Clear();

private:
    Texture(int width, int height, TextureFormat format, std::vector<uint8_t> pixels);

    int width_;
    int height_;
    TextureFormat format_;
    std::vector<uint8_t> pixels_;
    uint64_t id_;
    uint64_t version_ = 1;
};

}  // namespace engine
