// Primitive meshes: the counts the faceted construction gives, unit normals, triangles that
// face the way their normals say (the renderer culls by that winding), closed surfaces of
// the right volume, and the checks Mesh::Create makes on hand-made geometry.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>

#include "engine/render/Mesh.hpp"

namespace {

using engine::Mesh;
using engine::Vector2;
using engine::Vector3;

struct PrimitiveCase {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores.
    std::string name;
    std::function<std::shared_ptr<const Mesh>()> make;
    int vertices;
    int triangles;
    Vector3 boundsMin, boundsMax;
    // False for the plane, which encloses nothing and passes through the origin, so it has no
    // outward side to test.
    bool closed;
};

// Area of a regular polygon with `n` corners on a circle of radius r.
double PolygonArea(int n, double r) { return 0.5 * n * r * r * std::sin(2 * std::numbers::pi / n); }

class PrimitiveTest : public ::testing::TestWithParam<PrimitiveCase> {};

TEST_P(PrimitiveTest, HasTheCountsAndExtentsOfItsShape) {
    const PrimitiveCase& c = GetParam();
    auto mesh = c.make();
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->vertexCount(), c.vertices);
    EXPECT_EQ(mesh->triangleCount(), c.triangles);
    ASSERT_EQ(mesh->subMeshes().size(), 1u);
    // A primitive is a single sub-mesh that covers the whole index list.
    EXPECT_EQ(mesh->subMeshes()[0].indexCount, mesh->indices().size());
    for (auto [got, want] :
         {std::pair{mesh->boundsMin(), c.boundsMin}, std::pair{mesh->boundsMax(), c.boundsMax}}) {
        EXPECT_NEAR(got.x, want.x, 1e-5f);
        EXPECT_NEAR(got.y, want.y, 1e-5f);
        EXPECT_NEAR(got.z, want.z, 1e-5f);
    }
}

TEST_P(PrimitiveTest, FacesAreFlatAndWoundTowardTheirOutwardNormals) {
    auto mesh = GetParam().make();
    ASSERT_TRUE(mesh);
    for (const Vector3& n : mesh->normals()) EXPECT_NEAR(n.magnitude(), 1.0f, 1e-5f);
    const auto& v = mesh->vertices();
    const auto& n = mesh->normals();
    const auto& idx = mesh->indices();
    for (size_t t = 0; t < idx.size(); t += 3) {
        const uint32_t a = idx[t], b = idx[t + 1], c = idx[t + 2];
        // Faceted: one normal for the whole triangle.
        EXPECT_NEAR(Vector3::Distance(n[a], n[b]), 0, 1e-5f);
        EXPECT_NEAR(Vector3::Distance(n[a], n[c]), 0, 1e-5f);
        // The cross product of two edges gives the direction the vertex order faces. A flipped
        // triangle would give about -1 here, and 0.999 allows a deviation of under 3 degrees.
        const Vector3 windingNormal = Vector3::Cross(v[b] - v[a], v[c] - v[a]).normalized();
        EXPECT_GT(Vector3::Dot(windingNormal, n[a]), 0.999f) << "triangle " << t / 3;
        // Every primitive is convex around the origin (the plane faces up).
        const Vector3 centre = (v[a] + v[b] + v[c]) / 3;
        if (GetParam().closed) {
            EXPECT_GT(Vector3::Dot(centre, n[a]), 0) << "triangle " << t / 3;
        }
    }
}

const double kPi = std::numbers::pi;

// Faces do not share vertices, since each needs its own normal. The box has 6 faces of 4 vertices,
// 24. The cylinder has 16 side quads, 64, plus two caps of 16, making 96 vertices, and 32 + 2 * 14
// = 60 triangles. The fine sphere has two pole bands of 16 triangles and six bands of 16 quads: 96
// + 384 = 480 vertices and 32 + 192 = 224 triangles. The capsule adds one more quad band for its
// middle: 544 and 256.
INSTANTIATE_TEST_SUITE_P(
    Primitives, PrimitiveTest,
    ::testing::Values(
        PrimitiveCase{"Box",
                      [] {
                          return Mesh::Box({1, 2, 3});
                      },
                      24,
                      12,
                      {-0.5f, -1, -1.5f},
                      {0.5f, 1, 1.5f},
                      true},
        PrimitiveCase{"Cylinder",
                      [] { return Mesh::Cylinder(0.5f, 2, 16); },
                      96,
                      60,
                      {-0.5f, -1, -0.5f},
                      {0.5f, 1, 0.5f},
                      true},
        PrimitiveCase{"Sphere", [] { return Mesh::Sphere(1, 4, 2); }, 24, 8, {-1, -1, -1}, {1, 1, 1}, true},
        PrimitiveCase{"SphereFine",
                      [] { return Mesh::Sphere(0.5f, 16, 8); },
                      480,
                      224,
                      {-0.5f, -0.5f, -0.5f},
                      {0.5f, 0.5f, 0.5f},
                      true},
        PrimitiveCase{"Capsule",
                      [] { return Mesh::Capsule(0.5f, 2, 16, 4); },
                      544,
                      256,
                      {-0.5f, -1, -0.5f},
                      {0.5f, 1, 0.5f},
                      true},
        PrimitiveCase{"Plane",
                      [] {
                          return Mesh::Plane({2, 3});
                      },
                      4,
                      2,
                      {-1, 0, -1.5f},
                      {1, 0, 1.5f},
                      false}),
    [](const auto& test) { return test.param.name; });

// Divergence theorem: with every triangle wound toward its outside the signed tetrahedra
// from the origin add up to the enclosed volume; a hole or a flipped face changes the sum.
double EnclosedVolume(const Mesh& mesh) {
    double volume = 0;
    const auto& v = mesh.vertices();
    const auto& idx = mesh.indices();
    // Every three indices form one triangle, and its signed volume with the origin is a sixth of
    // the triple product. Triangles facing away from the origin add, those facing it subtract.
    for (size_t t = 0; t < idx.size(); t += 3)
        volume += Vector3::Dot(v[idx[t]], Vector3::Cross(v[idx[t + 1]], v[idx[t + 2]])) / 6.0;
    return volume;
}

TEST(PrimitiveVolume, ClosedShapesEncloseTheVolumeOfTheirFacets) {
    // The factor 0.125 is the radius cubed.
    const double sphere = 4.0 / 3.0 * kPi * 0.125;     // radius 0.5
    const double capsule = kPi * 0.25 * 1.0 + sphere;  // a middle of length 1 and two half spheres
    struct Case {
        const char* name;
        std::shared_ptr<const Mesh> mesh;
        double low, high;  // faceted round shapes lie a little inside the smooth ones
    };
    // Flat-sided shapes have an exact volume, so low and high are equal; the octahedron of radius
    // 1 holds 4/3. The finer round shapes may lose up to a tenth of the smooth volume but never
    // exceed it.
    const Case cases[] = {
        {"box", Mesh::Box({1, 2, 3}), 6.0, 6.0},
        {"cylinder", Mesh::Cylinder(0.5f, 2, 16), PolygonArea(16, 0.5) * 2, PolygonArea(16, 0.5) * 2},
        {"octahedron", Mesh::Sphere(1, 4, 2), 4.0 / 3.0, 4.0 / 3.0},
        {"sphere", Mesh::Sphere(0.5f, 16, 8), 0.9 * sphere, sphere},
        {"capsule", Mesh::Capsule(0.5f, 2, 16, 4), 0.9 * capsule, capsule},
    };
    for (const Case& c : cases) {
        const double volume = EnclosedVolume(*c.mesh);
        // The small relative slack absorbs float rounding, without which the cases with equal
        // bounds could fail.
        EXPECT_GE(volume, c.low * (1 - 1e-5)) << c.name;
        EXPECT_LE(volume, c.high * (1 + 1e-5)) << c.name;
    }
}

TEST(PrimitiveShape, ACapsuleShorterThanItsWidthBecomesASphereWithoutAMiddle) {
    // The asked height of 0.2 is less than the width of 1, so the height grows to the width and y
    // runs from -0.5 to 0.5.
    auto capsule = Mesh::Capsule(0.5f, 0.2f, 8, 2);
    ASSERT_TRUE(capsule);
    EXPECT_NEAR(capsule->boundsMin().y, -0.5f, 1e-5f);
    EXPECT_NEAR(capsule->boundsMax().y, 0.5f, 1e-5f);
    // Two hemispheres of 2 bands each: a pole band of triangles and one band of quads.
    EXPECT_EQ(capsule->vertexCount(), 2 * (3 * 8 + 4 * 8));
}

TEST(MeshCreate, AcceptsConsistentGeometryWithSubMeshes) {
    Mesh::Description d;
    d.name = "two triangles";
    d.vertices = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}};
    d.normals.assign(4, {0, 0, -1});
    // The order sets the facing: for 0, 1, 2 the edges (0, 1, 0) and (1, 0, 0) have the cross
    // product (0, 0, -1), which agrees with the normals. The second triangle reuses the edge
    // between vertices 1 and 2.
    d.indices = {0, 1, 2, 2, 1, 3};
    // Each pair is a first index and a count, so the two ranges split the six indices without
    // overlap.
    d.subMeshes = {{0, 3}, {3, 3}};
    std::string error;
    auto mesh = Mesh::Create(d, &error);
    ASSERT_TRUE(mesh) << error;
    EXPECT_EQ(mesh->subMeshes().size(), 2u);
    EXPECT_EQ(mesh->uv().size(), 4u);  // missing uv read as zeros
    // The id belongs to the mesh object and not to its content: the same description built twice
    // gives two ids.
    EXPECT_NE(mesh->id(), Mesh::Create(d)->id());
}

TEST(MeshCreate, RefusesGeometryThatDoesNotFitTogether) {
    // A valid description built anew for each case, so that the one change made by `spoil` is the
    // only reason for a refusal.
    auto base = [] {
        Mesh::Description d;
        d.name = "bad";
        d.vertices = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}};
        d.normals.assign(3, {0, 0, -1});
        d.indices = {0, 1, 2};
        return d;
    };
    struct Case {
        const char* what;
        std::function<void(Mesh::Description&)> spoil;
        const char* message;
    };
    // With three vertices the valid indices are 0 to 2, so 3 is the first one out of range. The
    // sub-mesh {3, 3} starts where the three indices already end. One uv for three vertices is
    // refused, although leaving uv out altogether is accepted.
    const Case cases[] = {
        {"normal count", [](auto& d) { d.normals.pop_back(); }, "normals"},
        {"uv count",
         [](auto& d) {
             d.uv = {{0, 0}};
         },
         "uv"},
        {"index range", [](auto& d) { d.indices[2] = 3; }, "index 3"},
        {"partial triangle", [](auto& d) { d.indices.push_back(0); }, "multiple of three"},
        {"sub-mesh range",
         [](auto& d) {
             d.subMeshes = {{3, 3}};
         },
         "sub-mesh"},
    };
    for (const Case& c : cases) {
        Mesh::Description d = base();
        c.spoil(d);
        std::string error;
        EXPECT_FALSE(Mesh::Create(d, &error)) << c.what;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
        // The message must also quote the mesh's name, so that a failure can be traced to its
        // geometry.
        EXPECT_NE(error.find("\"bad\""), std::string::npos) << error;
    }
}

}  // namespace
