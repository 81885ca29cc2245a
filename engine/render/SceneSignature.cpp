/*
 * Flattens the 3D part of a frame into a byte vector through Writer and compares it with the
 * vector kept from the call before. Lists are written with their length first, so items of one
 * list cannot pass for items of the next. A field that affects the image has to be put here, or a
 * change in it alone would read as the same frame.
 */
#include "engine/render/SceneSignature.hpp"

#include <cstring>
#include <type_traits>
#include <utility>

namespace engine {
namespace {

// Appends the bytes of trivially copyable values; every field is written on its own, so no
// padding byte ever enters the record.
struct Writer {
    std::vector<uint8_t>& out;

    // A shared_ptr is not trivially copyable, so one that misses the Texture overload stops at the
    // assert instead of having its address recorded.
    template <typename T>
    void Put(const T& value) {
        static_assert(std::is_trivially_copyable_v<T>);
        const auto* bytes = reinterpret_cast<const uint8_t*>(&value);
        out.insert(out.end(), bytes, bytes + sizeof(T));
    }
    void Put(const Color& c) { Put(c.r), Put(c.g), Put(c.b), Put(c.a); }
    void Put(const Vector3& v) { Put(v.x), Put(v.y), Put(v.z); }
    void Put(const glm::mat4& m) {
        for (int column = 0; column < 4; ++column)
            for (int row = 0; row < 4; ++row) Put(m[column][row]);
    }
    // Texture ids start at 1, so the pair 0, 0 stands for no texture and matches no real one.
    void Put(const std::shared_ptr<const Texture>& texture) {
        Put(texture ? texture->id() : uint64_t{0});
        Put(texture ? texture->version() : uint64_t{0});
    }
    template <typename T>
    void Raw(const std::vector<T>& items) {
        static_assert(std::is_same_v<T, UiVertex> || std::is_same_v<T, uint32_t>);
        Put(static_cast<uint64_t>(items.size()));
        const auto* bytes = reinterpret_cast<const uint8_t*>(items.data());
        out.insert(out.end(), bytes, bytes + items.size() * sizeof(T));
    }
};

// UiVertex is floats only, so its bytes are its fields.
static_assert(sizeof(UiVertex) == 15 * sizeof(float));

// Order counts: the same draws listed in another order read as a changed frame.
void Draws(Writer& w, const std::vector<MeshDraw>& draws) {
    w.Put(static_cast<uint64_t>(draws.size()));
    for (const MeshDraw& d : draws) {
        w.Put(d.mesh ? d.mesh->id() : uint64_t{0});
        w.Put(d.subMesh);
        w.Put(d.model);
        w.Put(d.color);
        w.Put(d.texture);
        w.Put(d.castsShadow);
    }
}

}  // namespace

bool SceneSignature::RecordAndCompare(const RenderFrame& frame, int width, int height, int qualityLevel) {
    current_.clear();
    Writer w{current_};
    w.Put(width);
    w.Put(height);
    w.Put(qualityLevel);
    w.Put(frame.postProcessing);

    const FrameCamera& c = frame.camera;
    w.Put(c.present);
    w.Put(c.view);
    w.Put(c.fieldOfView);
    w.Put(c.nearClip);
    w.Put(c.farClip);
    w.Put(c.position);
    w.Put(c.clearColor);

    const FrameLight& l = frame.light;
    w.Put(l.directional);
    w.Put(l.direction);
    w.Put(l.color);
    w.Put(l.intensity);
    w.Put(l.ambient);
    w.Put(l.groundAmbient);

    Draws(w, frame.opaque);
    Draws(w, frame.transparent);

    w.Put(static_cast<uint64_t>(frame.worldCanvases.size()));
    for (const UiDrawList& list : frame.worldCanvases) {
        w.Put(list.model);
        w.Raw(list.vertices);
        w.Raw(list.indices);
        w.Put(static_cast<uint64_t>(list.batches.size()));
        for (const UiBatch& batch : list.batches) {
            w.Put(batch.firstIndex);
            w.Put(batch.indexCount);
            w.Put(batch.texture);
        }
    }

    // The sizes must match first, because memcmp reads current_.size() bytes from both vectors.
    const bool same = havePrevious_ && current_.size() == previous_.size() &&
                      std::memcmp(current_.data(), previous_.data(), current_.size()) == 0;
    // The new record becomes the previous one, and the older buffer is cleared and refilled by the
    // next call, reusing its memory.
    std::swap(current_, previous_);
    havePrevious_ = true;
    return same;
}

}  // namespace engine
