#pragma once
// Triangle geometry, shared by every renderer that shows it and never changed after it is
// made (so it is held by std::shared_ptr<const Mesh>). Positions are in the object's own
// space: y up, z forward, x right, in units. Triangles wind clockwise when seen from the side
// their normals face, and each sub-mesh is drawn with the renderer's material of the same slot.
//
// The primitives are faceted: every flat face has vertices of its own carrying that face's
// normal, which gives the shop its low-poly, flat-shaded look without a second shader.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Vector2.hpp"
#include "engine/math/Vector3.hpp"

namespace engine {

class Mesh {
public:
    // A run of the index list drawn with one material.
    struct SubMesh {
        uint32_t firstIndex = 0;
        uint32_t indexCount = 0;
    };

    struct Description {
        std::string name;
        std::vector<Vector3> vertices;
        std::vector<Vector3> normals;    // one per vertex, unit length
        std::vector<Vector2> uv;         // one per vertex, or empty (all zero); v = 0 at the bottom
        std::vector<uint32_t> indices;   // three per triangle
        std::vector<SubMesh> subMeshes;  // empty: one sub-mesh of every index
    };

    // Checks and freezes a description. Null, with `error` saying why, when the lists do not
    // fit together (normal or uv count differs from the vertex count, an index out of range,
    // an index count not a multiple of three, a sub-mesh outside the index list).
    static std::shared_ptr<const Mesh> Create(Description description, std::string* error = nullptr);

    // The primitives, centred on the origin.
    // Box of the given edge lengths: 6 faces, 24 vertices, 12 triangles.
    static std::shared_ptr<const Mesh> Box(const Vector3& size = Vector3::one());
    // Upright cylinder (axis y) with `segments` side faces and flat caps.
    static std::shared_ptr<const Mesh> Cylinder(float radius = 0.5f, float height = 2.0f, int segments = 16);
    // Sphere of `segments` slices around y and `rings` bands from pole to pole.
    static std::shared_ptr<const Mesh> Sphere(float radius = 0.5f, int segments = 16, int rings = 8);
    // Upright capsule: a cylinder of total `height` (tip to tip) with hemispherical ends of
    // `radius`, each end made of `capRings` bands.
    static std::shared_ptr<const Mesh> Capsule(float radius = 0.5f, float height = 2.0f, int segments = 16,
                                               int capRings = 4);
    // Flat rectangle in the xz plane facing up (+y), size.x along x and size.y along z.
    static std::shared_ptr<const Mesh> Plane(const Vector2& size = Vector2::one());

    const std::string& name() const { return d_.name; }
    const std::vector<Vector3>& vertices() const { return d_.vertices; }
    const std::vector<Vector3>& normals() const { return d_.normals; }
    const std::vector<Vector2>& uv() const { return d_.uv; }
    const std::vector<uint32_t>& indices() const { return d_.indices; }
    const std::vector<SubMesh>& subMeshes() const { return d_.subMeshes; }
    int vertexCount() const { return static_cast<int>(d_.vertices.size()); }
    int triangleCount() const { return static_cast<int>(d_.indices.size() / 3); }
    // Smallest box holding every vertex (both zero for an empty mesh).
    Vector3 boundsMin() const { return boundsMin_; }
    Vector3 boundsMax() const { return boundsMax_; }
    // Unique for the life of the process; the GPU side keys its buffers by it.
    uint64_t id() const { return id_; }

private:
    explicit Mesh(Description description);

    Description d_;
    Vector3 boundsMin_, boundsMax_;
    uint64_t id_;
};

}  // namespace engine
