#include "engine/render/Mesh.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <numbers>
#include <utility>

namespace engine {
namespace {

constexpr float kTau = 2.0f * std::numbers::pi_v<float>;

std::atomic<uint64_t> gNextMeshId{1};

// Collects flat faces. Each face gets vertices of its own with the face's normal, and its
// corners are put in the winding the renderer treats as the front: clockwise when seen from
// the side the normal faces (Cross(b - a, c - a) points along the normal).
class FacetBuilder {
public:
    explicit FacetBuilder(std::string name) { d_.name = std::move(name); }

    // A flat convex polygon. `outward` is any direction on the side the face should show on;
    // the corners may come in either winding.
    void Face(std::vector<Vector3> corners, std::vector<Vector2> uvs, const Vector3& outward) {
        Vector3 n;
        for (size_t i = 1; i + 1 < corners.size(); ++i)
            n += Vector3::Cross(corners[i] - corners[0], corners[i + 1] - corners[0]);
        if (Vector3::Dot(n, outward) < 0) {
            std::reverse(corners.begin(), corners.end());
            std::reverse(uvs.begin(), uvs.end());
            n = -n;
        }
        n = n.normalized();
        const auto base = static_cast<uint32_t>(d_.vertices.size());
        for (size_t i = 0; i < corners.size(); ++i) {
            d_.vertices.push_back(corners[i]);
            d_.normals.push_back(n);
            d_.uv.push_back(uvs[i]);
        }
        for (uint32_t i = 1; i + 1 < corners.size(); ++i) {
            d_.indices.push_back(base);
            d_.indices.push_back(base + i);
            d_.indices.push_back(base + i + 1);
        }
    }

    // A face whose outward side is away from the origin (every primitive is convex and
    // centred there).
    void Face(std::vector<Vector3> corners, std::vector<Vector2> uvs) {
        Vector3 centre;
        for (const Vector3& c : corners) centre += c;
        Face(std::move(corners), std::move(uvs), centre);
    }

    std::shared_ptr<const Mesh> Finish() { return Mesh::Create(std::move(d_)); }

private:
    Mesh::Description d_;
};

// A point on a circle of `radius` around the y axis at height y; angle 0 is +z and the
// angle grows toward +x.
Vector3 Around(float angle, float radius, float y) {
    return {std::sin(angle) * radius, y, std::cos(angle) * radius};
}

// One band of a surface of revolution between two rings (y0 below y1, radii r0 and r1).
// A ring of radius 0 is a pole: its band is made of triangles.
void Band(FacetBuilder& b, int segments, float y0, float r0, float v0, float y1, float r1, float v1) {
    for (int s = 0; s < segments; ++s) {
        const float a0 = kTau * static_cast<float>(s) / static_cast<float>(segments);
        const float a1 = kTau * static_cast<float>(s + 1) / static_cast<float>(segments);
        const float u0 = static_cast<float>(s) / static_cast<float>(segments);
        const float u1 = static_cast<float>(s + 1) / static_cast<float>(segments);
        if (r0 <= 0) {
            b.Face({Around(0, 0, y0), Around(a0, r1, y1), Around(a1, r1, y1)},
                   {{(u0 + u1) / 2, v0}, {u0, v1}, {u1, v1}});
        } else if (r1 <= 0) {
            b.Face({Around(a0, r0, y0), Around(a1, r0, y0), Around(0, 0, y1)},
                   {{u0, v0}, {u1, v0}, {(u0 + u1) / 2, v1}});
        } else {
            b.Face({Around(a0, r0, y0), Around(a1, r0, y0), Around(a1, r1, y1), Around(a0, r1, y1)},
                   {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}});
        }
    }
}

// A flat round cap at height y, facing up or down.
void Cap(FacetBuilder& b, int segments, float radius, float y, bool up) {
    std::vector<Vector3> corners;
    std::vector<Vector2> uvs;
    for (int s = 0; s < segments; ++s) {
        const float a = kTau * static_cast<float>(s) / static_cast<float>(segments);
        corners.push_back(Around(a, radius, y));
        uvs.push_back({0.5f + 0.5f * std::sin(a), 0.5f + 0.5f * std::cos(a)});
    }
    b.Face(std::move(corners), std::move(uvs), up ? Vector3::up() : -Vector3::up());
}

// Bands of a hemisphere of `radius` centred at height `centreY`, from its equator to its pole.
void Hemisphere(FacetBuilder& b, int segments, int rings, float radius, float centreY, bool top,
                float vEquator, float vPole) {
    const float sign = top ? 1.0f : -1.0f;
    for (int r = 0; r < rings; ++r) {
        const float t0 = static_cast<float>(r) / static_cast<float>(rings);
        const float t1 = static_cast<float>(r + 1) / static_cast<float>(rings);
        const float lat0 = t0 * std::numbers::pi_v<float> / 2, lat1 = t1 * std::numbers::pi_v<float> / 2;
        const float yA = centreY + sign * std::sin(lat0) * radius, rA = std::cos(lat0) * radius;
        const float yB = centreY + sign * std::sin(lat1) * radius,
                    rB = r + 1 == rings ? 0.0f : std::cos(lat1) * radius;
        const float vA = vEquator + (vPole - vEquator) * t0, vB = vEquator + (vPole - vEquator) * t1;
        if (top)
            Band(b, segments, yA, rA, vA, yB, rB, vB);
        else
            Band(b, segments, yB, rB, vB, yA, rA, vA);
    }
}

}  // namespace

Mesh::Mesh(Description description) : d_(std::move(description)), id_(gNextMeshId++) {
    if (d_.uv.empty()) d_.uv.assign(d_.vertices.size(), Vector2{});
    if (d_.subMeshes.empty()) d_.subMeshes.push_back({0, static_cast<uint32_t>(d_.indices.size())});
    if (d_.vertices.empty()) return;
    boundsMin_ = boundsMax_ = d_.vertices.front();
    for (const Vector3& v : d_.vertices) {
        boundsMin_ = {std::min(boundsMin_.x, v.x), std::min(boundsMin_.y, v.y), std::min(boundsMin_.z, v.z)};
        boundsMax_ = {std::max(boundsMax_.x, v.x), std::max(boundsMax_.y, v.y), std::max(boundsMax_.z, v.z)};
    }
}

std::shared_ptr<const Mesh> Mesh::Create(Description d, std::string* error) {
    auto fail = [&](const std::string& why) -> std::shared_ptr<const Mesh> {
        if (error) *error = "Mesh \"" + d.name + "\": " + why;
        return nullptr;
    };
    const size_t n = d.vertices.size();
    if (d.normals.size() != n)
        return fail("has " + std::to_string(d.normals.size()) + " normals for " + std::to_string(n) +
                    " vertices");
    if (!d.uv.empty() && d.uv.size() != n)
        return fail("has " + std::to_string(d.uv.size()) + " uv coordinates for " + std::to_string(n) +
                    " vertices");
    if (d.indices.size() % 3 != 0) return fail("has an index count that is not a multiple of three");
    for (uint32_t i : d.indices)
        if (i >= n)
            return fail("has index " + std::to_string(i) + " past its " + std::to_string(n) + " vertices");
    for (const SubMesh& s : d.subMeshes)
        if (static_cast<uint64_t>(s.firstIndex) + s.indexCount > d.indices.size() || s.indexCount % 3 != 0)
            return fail("has a sub-mesh outside its index list");
    return std::shared_ptr<const Mesh>(new Mesh(std::move(d)));
}

std::shared_ptr<const Mesh> Mesh::Box(const Vector3& size) {
    FacetBuilder b("Box");
    const Vector3 h = size * 0.5f;
    // Each face as (centre direction, first edge, second edge); corners at centre ± edges.
    struct FaceAxes {
        Vector3 normal, u, v;
    };
    const FaceAxes faces[] = {
        {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
    };
    for (const FaceAxes& f : faces) {
        const Vector3 c = Vector3::Scale(f.normal, h), u = Vector3::Scale(f.u, h), v = Vector3::Scale(f.v, h);
        b.Face({c - u - v, c + u - v, c + u + v, c - u + v}, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, f.normal);
    }
    return b.Finish();
}

std::shared_ptr<const Mesh> Mesh::Cylinder(float radius, float height, int segments) {
    segments = std::max(3, segments);
    FacetBuilder b("Cylinder");
    const float h = height * 0.5f;
    Band(b, segments, -h, radius, 0, h, radius, 1);
    Cap(b, segments, radius, h, true);
    Cap(b, segments, radius, -h, false);
    return b.Finish();
}

std::shared_ptr<const Mesh> Mesh::Sphere(float radius, int segments, int rings) {
    segments = std::max(3, segments);
    rings = std::max(2, rings);
    FacetBuilder b("Sphere");
    for (int r = 0; r < rings; ++r) {
        // From the south pole (latitude -90) up.
        const float t0 = static_cast<float>(r) / static_cast<float>(rings);
        const float t1 = static_cast<float>(r + 1) / static_cast<float>(rings);
        const float lat0 = (t0 - 0.5f) * std::numbers::pi_v<float>,
                    lat1 = (t1 - 0.5f) * std::numbers::pi_v<float>;
        const float r0 = r == 0 ? 0.0f : std::cos(lat0) * radius;
        const float r1 = r + 1 == rings ? 0.0f : std::cos(lat1) * radius;
        Band(b, segments, std::sin(lat0) * radius, r0, t0, std::sin(lat1) * radius, r1, t1);
    }
    return b.Finish();
}

std::shared_ptr<const Mesh> Mesh::Capsule(float radius, float height, int segments, int capRings) {
    segments = std::max(3, segments);
    capRings = std::max(1, capRings);
    height = std::max(height, 2 * radius);
    FacetBuilder b("Capsule");
    const float half = height * 0.5f - radius;  // half the length of the straight middle
    const float vLow = height > 0 ? radius / height : 0, vHigh = 1 - vLow;
    if (half > 0) Band(b, segments, -half, radius, vLow, half, radius, vHigh);
    Hemisphere(b, segments, capRings, radius, half, true, vHigh, 1);
    Hemisphere(b, segments, capRings, radius, -half, false, vLow, 0);
    return b.Finish();
}

std::shared_ptr<const Mesh> Mesh::Plane(const Vector2& size) {
    FacetBuilder b("Plane");
    const float hx = size.x * 0.5f, hz = size.y * 0.5f;
    b.Face({{-hx, 0, -hz}, {hx, 0, -hz}, {hx, 0, hz}, {-hx, 0, hz}}, {{0, 0}, {1, 0}, {1, 1}, {0, 1}},
           Vector3::up());
    return b.Finish();
}

}  // namespace engine
