/*
 * Prepares all that the shop needs to spawn varied customers: a nav mesh, a hidden library of
 * candidate looks for each gender and two customer templates. MeshKit merges simple shapes into
 * body-part meshes, which AddLook files by part in a PartLooks table. AddShopCustomers turns the
 * male and the female table into library renderers and takes the first look of each part as that
 * template's default. When a template is used, its function calls BuildCustomer, which assembles
 * the rig, animator, skin slots, mirrored parts and order bubble. Library and customers share
 * meshes and materials through pointers.
 */
#include "game/scene/ShopCustomers.hpp"

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "engine/anim/Animator.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/nav/NavMesh.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/SkinnedMeshRenderer.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "game/customers/CanvasNpc.hpp"
#include "game/customers/LayerSpriteEsGabus.hpp"
#include "game/customers/NpcCustomer.hpp"
#include "game/customers/NpcManager.hpp"
#include "game/customers/NpcSkinMirror.hpp"
#include "game/customers/SkinNpcManager.hpp"
#include "game/scene/ContactShadow.hpp"
#include "game/scene/SceneUi.hpp"
#include "game/scene/ShopStations.hpp"

using engine::Color;
using engine::GameObject;
using engine::Material;
using engine::Mesh;
using engine::Quaternion;
using engine::SkinnedMeshRenderer;
using engine::Transform;
using engine::Vector2;
using engine::Vector3;
using engine::World;

namespace {

// ---------------------------------------------------------------------------------------------
// Meshes made of primitives.

// Gathers primitives, each moved (and turned) into place, into one mesh whose sub-mesh k is
// drawn with material slot k.
class MeshKit {
public:
    // Appends a part's vertices, turned about the part's own origin first and moved afterwards,
    // and files its triangles under `subMesh`. The part must not be null and needs a normal for
    // each vertex, as one index reads both arrays. Sub-meshes inside the part itself are merged
    // into that one group.
    MeshKit& Add(const std::shared_ptr<const Mesh>& part, const Vector3& offset, size_t subMesh = 0,
                 const Quaternion& turn = Quaternion::identity()) {
        if (groups_.size() <= subMesh) groups_.resize(subMesh + 1);
        // A part's indices count from its own first vertex, so they are shifted by the number of
        // vertices already gathered: after 24 of them, index 3 becomes 27. The number has to be
        // taken before the loop appends more.
        const auto base = static_cast<uint32_t>(vertices_.size());
        for (size_t i = 0; i < part->vertices().size(); ++i) {
            vertices_.push_back(turn * part->vertices()[i] + offset);
            // A normal is a direction, so it turns with the part but takes no offset.
            normals_.push_back(turn * part->normals()[i]);
        }
        for (uint32_t index : part->indices()) groups_[subMesh].push_back(base + index);
        return *this;
    }

    // Joins the groups into one index list and notes the range of each: groups of 36 and 12
    // indices give {0, 36} and {36, 12}. It copies from the kit and leaves it as it was. If the
    // mesh is refused, the error is logged and the result is null, which AddLook stores without a
    // check.
    std::shared_ptr<const Mesh> Make(std::string name) const {
        Mesh::Description d;
        d.name = std::move(name);
        d.vertices = vertices_;
        d.normals = normals_;
        for (const auto& group : groups_) {
            // The range is written before the group's indices go in, because the list's size at
            // this moment is where the group starts.
            d.subMeshes.push_back(
                {static_cast<uint32_t>(d.indices.size()), static_cast<uint32_t>(group.size())});
            d.indices.insert(d.indices.end(), group.begin(), group.end());
        }
        std::string error;
        std::shared_ptr<const Mesh> mesh = Mesh::Create(std::move(d), &error);
        if (!mesh) engine::Log::Error("ShopCustomers: a body-part mesh is malformed: " + error);
        return mesh;
    }

private:
    std::vector<Vector3> vertices_;
    std::vector<Vector3> normals_;
    std::vector<std::vector<uint32_t>> groups_;
};

std::shared_ptr<const Mesh> Box(float x, float y, float z) { return Mesh::Box({x, y, z}); }
std::shared_ptr<Material> Paint(const std::string& name, uint32_t hex) {
    return std::make_shared<Material>(name, Color::FromHex(hex));
}
Quaternion Roll(float degrees) { return Quaternion::AngleAxis(degrees, Vector3::forward()); }

// ---------------------------------------------------------------------------------------------
// The candidate looks. Each body part's mesh is made in the space of the rig object that
// shows it (see CustomerTemplate): the face parts and the hair on the head (its origin at the
// base of the neck, the face toward +z), the shirt on the torso (origin at the waist), the
// trouser leg from the hip down, the shoe from the ankle down.

struct Look {
    std::string name;
    std::shared_ptr<const Mesh> mesh;
    // One material per sub-mesh, in the same order; a kit that uses sub-mesh 1 needs a second
    // entry here.
    std::vector<std::shared_ptr<Material>> materials;
};
// Indexed by NpcSkinMesh.
using PartLooks = std::array<std::vector<Look>, 8>;

// The enum's value is used as the index, so the values of NpcSkinMesh must stay within 0 to 7, one
// for each list.
std::vector<Look>& Part(PartLooks& looks, NpcSkinMesh part) { return looks[static_cast<size_t>(part)]; }

void AddLook(PartLooks& looks, NpcSkinMesh part, const std::string& name, const MeshKit& kit,
             std::vector<std::shared_ptr<Material>> materials) {
    // Candidates keep the order of these calls, and the first one filed for a part becomes the
    // template's default look through Defaults.
    Part(looks, part).push_back({name, kit.Make(name), std::move(materials)});
}

// Two of `piece` at x = +-`x` (the left one turned by `-roll`, the right one by `roll`).
MeshKit& Pair(MeshKit& kit, const std::shared_ptr<const Mesh>& piece, float x, float y, float z,
              size_t subMesh = 0, float roll = 0) {
    // Opposite signs make the two pieces mirror images: a roll of 12 turns the left one by -12
    // degrees and the right one by 12.
    kit.Add(piece, {-x, y, z}, subMesh, Roll(-roll));
    return kit.Add(piece, {x, y, z}, subMesh, Roll(roll));
}

constexpr float kFaceZ = 0.12f;  // the front of every head shape, where the face parts sit

void AddHeads(PartLooks& looks, float headRadius, const std::array<uint32_t, 3>& tones) {
    auto neck = Mesh::Cylinder(0.05f, 0.1f, 8);
    const Vector3 centre{0, 0.2f, 0};
    MeshKit round, square, oval;
    // The neck fills 0 to 0.1 above the origin and the head shape starts below its top, so no gap
    // shows: a sphere of radius 0.125 centred at 0.2 begins at 0.075.
    round.Add(neck, {0, 0.05f, 0}).Add(Mesh::Sphere(headRadius, 12, 8), centre);
    square.Add(neck, {0, 0.05f, 0}).Add(Box(2 * headRadius - 0.02f, 0.26f, 2 * headRadius - 0.02f), centre);
    oval.Add(neck, {0, 0.05f, 0}).Add(Mesh::Capsule(headRadius - 0.01f, 0.3f, 12, 3), centre);
    // The skin material belongs to the Body slot. BuildCustomer gives the arms the materials of
    // the same slot, so a tone set here colours the head, the neck and the arms.
    AddLook(looks, NpcSkinMesh::Body, "Kepala Bulat", round, {Paint("Kulit Terang", tones[0])});
    AddLook(looks, NpcSkinMesh::Body, "Kepala Kotak", square, {Paint("Kulit Sawo", tones[1])});
    AddLook(looks, NpcSkinMesh::Body, "Kepala Lonjong", oval, {Paint("Kulit Gelap", tones[2])});
}

void AddEyes(PartLooks& looks) {
    MeshKit dots, narrow, wide;
    Pair(dots, Box(0.035f, 0.035f, 0.02f), 0.045f, 0.22f, kFaceZ);
    Pair(narrow, Box(0.046f, 0.014f, 0.02f), 0.045f, 0.22f, kFaceZ);
    Pair(wide, Box(0.05f, 0.04f, 0.016f), 0.045f, 0.22f, kFaceZ - 0.002f);
    // The pupils are sub-mesh 1 to get a colour of their own. They also have to stand in front of
    // the whites, which end at z 0.126, while the pupils reach 0.133; with equal fronts the two
    // colours would fight for the same plane.
    Pair(wide, Box(0.024f, 0.028f, 0.01f), 0.045f, 0.22f, kFaceZ + 0.008f, 1);
    AddLook(looks, NpcSkinMesh::Mata, "Mata Bulat", dots, {Paint("Mata Hitam", 0x212121)});
    AddLook(looks, NpcSkinMesh::Mata, "Mata Sipit", narrow, {Paint("Mata Coklat", 0x3E2723)});
    AddLook(looks, NpcSkinMesh::Mata, "Mata Besar", wide,
            {Paint("Putih Mata", 0xFAFAFA), Paint("Pupil", 0x1A237E)});
}

// `thin` and `thick` are brow heights and `tilt` is in degrees. The male and female brows differ
// by these numbers alone; widths and places are shared.
void AddBrows(PartLooks& looks, float thin, float thick, float tilt) {
    MeshKit straight, bold, tilted;
    Pair(straight, Box(0.05f, thin, 0.02f), 0.045f, 0.265f, kFaceZ - 0.002f);
    Pair(bold, Box(0.056f, thick, 0.02f), 0.045f, 0.268f, kFaceZ - 0.002f);
    Pair(tilted, Box(0.05f, thin + 0.002f, 0.02f), 0.045f, 0.266f, kFaceZ - 0.002f, 0, tilt);
    AddLook(looks, NpcSkinMesh::Alis, "Alis Lurus", straight, {Paint("Alis Coklat", 0x3E2723)});
    AddLook(looks, NpcSkinMesh::Alis, "Alis Tebal", bold, {Paint("Alis Hitam", 0x212121)});
    AddLook(looks, NpcSkinMesh::Alis, "Alis Miring", tilted, {Paint("Alis Tua", 0x4E342E)});
}

void AddMouths(PartLooks& looks, const std::array<uint32_t, 3>& colours) {
    const float z = kFaceZ - 0.005f;
    MeshKit smile, flat, open;
    smile.Add(Box(0.04f, 0.012f, 0.02f), {0, 0.125f, z});
    // The corners make the smile: the bar ends at x 0.02, where each corner piece begins, and the
    // corners sit 0.008 higher than the bar.
    Pair(smile, Box(0.012f, 0.012f, 0.02f), 0.026f, 0.133f, z);
    flat.Add(Box(0.05f, 0.012f, 0.02f), {0, 0.13f, z});
    open.Add(Box(0.026f, 0.024f, 0.02f), {0, 0.128f, z});
    AddLook(looks, NpcSkinMesh::Mulut, "Senyum", smile, {Paint("Bibir", colours[0])});
    AddLook(looks, NpcSkinMesh::Mulut, "Datar", flat, {Paint("Bibir Tua", colours[1])});
    AddLook(looks, NpcSkinMesh::Mulut, "Terbuka", open, {Paint("Bibir Merah", colours[2])});
}

// A cap over the top of every head shape.
MeshKit& HairCap(MeshKit& kit, float height = 0.09f) {
    // The cap is centred at 0.335, so a change of height moves both of its edges: 0.09 covers 0.29
    // to 0.38, and 0.06 covers 0.305 to 0.365. Its width of 0.265 goes past the widest head, which
    // is 0.25 across.
    return kit.Add(Box(0.265f, height, 0.265f), {0, 0.335f, 0});
}

// Trouser leg from the hip down to the ankle (0.82 below), with half the waist above it.
MeshKit& Waist(MeshKit& kit) { return kit.Add(Box(0.2f, 0.14f, 0.18f), {0, -0.03f, 0}); }

// Fills all eight part lists, as FemaleLooks does too. Defaults takes the front of each list
// without a check, so none may be left empty.
PartLooks MaleLooks() {
    PartLooks looks;
    AddBrows(looks, 0.012f, 0.022f, 12);
    AddEyes(looks);
    AddMouths(looks, {0x8E3B46, 0x7B3F3F, 0x5D2A2A});
    AddHeads(looks, 0.125f, {0xF1C27D, 0xC68642, 0x8D5524});

    MeshKit crew, parted, spiky;
    crew.Add(Box(0.255f, 0.075f, 0.255f), {0, 0.335f, -0.005f});
    HairCap(parted)
        .Add(Box(0.12f, 0.04f, 0.04f), {0.05f, 0.29f, 0.12f})
        .Add(Box(0.26f, 0.12f, 0.05f), {0, 0.25f, -0.12f});
    HairCap(spiky, 0.06f);
    // Three columns of two spikes; x * 150 turns the columns by -10.5, 0 and 10.5 degrees. The
    // spikes start at about 0.35, below the cap's top at 0.365, so they are rooted in the hair.
    for (float x : {-0.07f, 0.0f, 0.07f})
        for (float z : {-0.06f, 0.06f}) spiky.Add(Box(0.05f, 0.07f, 0.05f), {x, 0.385f, z}, 0, Roll(x * 150));
    AddLook(looks, NpcSkinMesh::Rambut, "Rambut Cepak", crew, {Paint("Rambut Hitam", 0x212121)});
    AddLook(looks, NpcSkinMesh::Rambut, "Rambut Belah", parted, {Paint("Rambut Coklat", 0x3E2723)});
    AddLook(looks, NpcSkinMesh::Rambut, "Rambut Jabrik", spiky, {Paint("Rambut Tua", 0x4E342E)});

    MeshKit tee, shirt, jacket;
    auto sleeve = Box(0.12f, 0.15f, 0.15f);
    tee.Add(Box(0.4f, 0.52f, 0.22f), {0, 0.26f, 0});
    // The sleeves belong to the torso mesh and do not swing with the arms. A sleeve covers x 0.19
    // to 0.31 and the arm hangs at 0.24, so the arm comes out of the sleeve; moving one calls for
    // moving the other.
    Pair(tee, sleeve, 0.25f, 0.43f, 0);
    shirt.Add(Box(0.4f, 0.52f, 0.22f), {0, 0.26f, 0});
    Pair(shirt, sleeve, 0.25f, 0.43f, 0);
    // The collar and the strip down the front go into sub-mesh 1 to take the second material. The
    // strip reaches z 0.117 and the cloth 0.11, which keeps the two fronts out of one plane.
    shirt.Add(Box(0.2f, 0.05f, 0.06f), {0, 0.52f, 0.09f}, 1)
        .Add(Box(0.03f, 0.45f, 0.01f), {0, 0.27f, 0.112f}, 1);
    jacket.Add(Box(0.42f, 0.54f, 0.24f), {0, 0.27f, 0}).Add(Box(0.26f, 0.08f, 0.1f), {0, 0.52f, -0.1f});
    Pair(jacket, Box(0.13f, 0.2f, 0.16f), 0.26f, 0.42f, 0);
    jacket.Add(Box(0.02f, 0.5f, 0.01f), {0, 0.27f, 0.122f}, 1);
    AddLook(looks, NpcSkinMesh::Baju, "Kaos", tee, {Paint("Kaos Biru", 0x1E88E5)});
    AddLook(looks, NpcSkinMesh::Baju, "Kemeja", shirt,
            {Paint("Kemeja Putih", 0xECEFF1), Paint("Kerah", 0x78909C)});
    AddLook(looks, NpcSkinMesh::Baju, "Jaket", jacket,
            {Paint("Jaket Hijau", 0x2E7D32), Paint("Ritsleting", 0x212121)});

    MeshKit straight, chino, cargo;
    // A leg stands 0.1 from the middle and the Waist box is 0.2 wide, so the left half spans x
    // -0.2 to 0 and the right half 0 to 0.2, and together they close the hips. The leg box runs
    // from 0.02 down to -0.82, where the shoe's origin lies.
    Waist(straight).Add(Box(0.17f, 0.84f, 0.19f), {0, -0.4f, 0});
    Waist(chino).Add(Mesh::Cylinder(0.085f, 0.84f, 8), {0, -0.4f, 0});
    Waist(cargo)
        .Add(Box(0.18f, 0.84f, 0.2f), {0, -0.4f, 0})
        .Add(Box(0.1f, 0.1f, 0.02f), {0, -0.35f, 0.105f}, 1);
    AddLook(looks, NpcSkinMesh::Celana, "Celana Jins", straight, {Paint("Jins", 0x2E4A7D)});
    AddLook(looks, NpcSkinMesh::Celana, "Celana Chino", chino, {Paint("Chino", 0xB89B72)});
    AddLook(looks, NpcSkinMesh::Celana, "Celana Kargo", cargo,
            {Paint("Kargo", 0x556B2F), Paint("Saku", 0x3E4F22)});

    MeshKit sneaker, loafer, boot;
    // The ankle is 0.08 above the floor (hip 0.9 less 0.82), so a shoe's lowest face must lie at
    // -0.08 to stand on it. Here the sole gives -0.07 less half of 0.02. A deeper sole would sink
    // into the floor.
    sneaker.Add(Box(0.13f, 0.07f, 0.26f), {0, -0.045f, 0.04f})
        .Add(Box(0.135f, 0.02f, 0.265f), {0, -0.07f, 0.04f}, 1);
    loafer.Add(Box(0.12f, 0.08f, 0.25f), {0, -0.04f, 0.045f});
    boot.Add(Box(0.13f, 0.16f, 0.25f), {0, 0, 0.035f})
        .Add(Box(0.135f, 0.02f, 0.255f), {0, -0.07f, 0.035f}, 1);
    AddLook(looks, NpcSkinMesh::Sepatu, "Sepatu Kets", sneaker,
            {Paint("Kets", 0xFAFAFA), Paint("Sol", 0x9E9E9E)});
    AddLook(looks, NpcSkinMesh::Sepatu, "Pantofel", loafer, {Paint("Kulit Sepatu", 0x4E342E)});
    AddLook(looks, NpcSkinMesh::Sepatu, "Sepatu Bot", boot,
            {Paint("Bot", 0x6D4C41), Paint("Sol Bot", 0x3E2723)});
    return looks;
}

PartLooks FemaleLooks() {
    PartLooks looks;
    AddBrows(looks, 0.008f, 0.016f, 8);
    AddEyes(looks);
    AddMouths(looks, {0xC2185B, 0xB23A48, 0xD16D7A});
    AddHeads(looks, 0.118f, {0xF1C27D, 0xE0AC69, 0xC68642});

    MeshKit longHair, bob, ponytail, bun;
    // The back piece reaches from 0.35 down to -0.05, past the base of the neck. It is part of the
    // head's hair, so it turns with the head and not with the torso.
    HairCap(longHair).Add(Box(0.27f, 0.4f, 0.07f), {0, 0.15f, -0.12f});
    Pair(longHair, Box(0.04f, 0.22f, 0.16f), 0.135f, 0.23f, -0.03f);
    HairCap(bob).Add(Box(0.26f, 0.2f, 0.06f), {0, 0.22f, -0.12f});
    Pair(bob, Box(0.05f, 0.2f, 0.22f), 0.13f, 0.22f, -0.01f);
    HairCap(ponytail)
        .Add(Box(0.08f, 0.26f, 0.08f), {0, 0.19f, -0.17f})
        .Add(Box(0.09f, 0.03f, 0.09f), {0, 0.31f, -0.16f}, 1);
    HairCap(bun).Add(Mesh::Sphere(0.075f, 10, 6), {0, 0.33f, -0.14f});
    AddLook(looks, NpcSkinMesh::Rambut, "Rambut Panjang", longHair, {Paint("Rambut Hitam", 0x212121)});
    AddLook(looks, NpcSkinMesh::Rambut, "Rambut Bob", bob, {Paint("Rambut Coklat", 0x6D4C41)});
    AddLook(looks, NpcSkinMesh::Rambut, "Rambut Kuncir", ponytail,
            {Paint("Rambut Tua", 0x3E2723), Paint("Ikat Rambut", 0xE91E63)});
    AddLook(looks, NpcSkinMesh::Rambut, "Rambut Sanggul", bun, {Paint("Rambut Kemerahan", 0x5D2E1F)});

    MeshKit blouse, tunic, cardigan;
    auto sleeve = Box(0.11f, 0.15f, 0.14f);
    blouse.Add(Box(0.36f, 0.5f, 0.2f), {0, 0.27f, 0});
    Pair(blouse, sleeve, 0.23f, 0.43f, 0);
    // Longer than the other tops: centred at 0.2 and 0.68 tall, it hangs to 0.14 below the waist
    // and covers the Waist box, which ends at -0.1.
    tunic.Add(Box(0.37f, 0.68f, 0.21f), {0, 0.2f, 0});
    Pair(tunic, sleeve, 0.23f, 0.43f, 0);
    // The inner shirt is sub-mesh 1 although it is added first; sub-mesh 0 stays empty until the
    // next line fills it. The two front panels span x 0.055 to 0.185 on either side, so the shirt
    // shows through a gap 0.11 wide.
    cardigan.Add(Box(0.35f, 0.5f, 0.2f), {0, 0.27f, 0}, 1);
    Pair(cardigan, Box(0.13f, 0.52f, 0.22f), 0.12f, 0.27f, 0);
    Pair(cardigan, Box(0.12f, 0.2f, 0.15f), 0.24f, 0.42f, 0);
    AddLook(looks, NpcSkinMesh::Baju, "Blus", blouse, {Paint("Blus Merah Muda", 0xF48FB1)});
    AddLook(looks, NpcSkinMesh::Baju, "Tunik", tunic, {Paint("Tunik Ungu", 0x7E57C2)});
    AddLook(looks, NpcSkinMesh::Baju, "Kardigan", cardigan,
            {Paint("Kardigan", 0x26A69A), Paint("Dalaman", 0xFFF8E1)});

    MeshKit wide, legging, flare;
    Waist(wide).Add(Box(0.2f, 0.84f, 0.22f), {0, -0.4f, 0});
    Waist(legging).Add(Mesh::Cylinder(0.07f, 0.84f, 8), {0, -0.4f, 0});
    // Two cylinders make the flare: the narrow one ends at -0.5 and the wide one starts at -0.46,
    // so they overlap by 0.04 and the leg has no break.
    Waist(flare)
        .Add(Mesh::Cylinder(0.075f, 0.5f, 8), {0, -0.25f, 0})
        .Add(Mesh::Cylinder(0.1f, 0.36f, 8), {0, -0.64f, 0});
    AddLook(looks, NpcSkinMesh::Celana, "Celana Kulot", wide, {Paint("Kulot", 0x5D4037)});
    AddLook(looks, NpcSkinMesh::Celana, "Legging", legging, {Paint("Legging", 0x212121)});
    AddLook(looks, NpcSkinMesh::Celana, "Celana Cutbray", flare, {Paint("Cutbray", 0x3949AB)});

    MeshKit flats, sneaker, heels;
    flats.Add(Box(0.11f, 0.05f, 0.23f), {0, -0.055f, 0.04f});
    sneaker.Add(Box(0.12f, 0.07f, 0.24f), {0, -0.045f, 0.04f})
        .Add(Box(0.125f, 0.02f, 0.245f), {0, -0.07f, 0.04f}, 1);
    // This shoe's body ends at -0.07 and the small block under the back goes on to -0.08, so the
    // heel is what touches the floor.
    heels.Add(Box(0.11f, 0.06f, 0.22f), {0, -0.04f, 0.05f})
        .Add(Box(0.03f, 0.05f, 0.03f), {0, -0.055f, -0.05f});
    AddLook(looks, NpcSkinMesh::Sepatu, "Sepatu Flat", flats, {Paint("Flat Merah", 0xC62828)});
    AddLook(looks, NpcSkinMesh::Sepatu, "Sepatu Kets", sneaker,
            {Paint("Kets", 0xFAFAFA), Paint("Sol Merah Muda", 0xF06292)});
    AddLook(looks, NpcSkinMesh::Sepatu, "Sepatu Hak", heels, {Paint("Hak Hitam", 0x212121)});
    return looks;
}

// The candidates of one gender as renderers under `library` (an object that is made inactive,
// so none of them is drawn), and the setting that lists them.
SkinMeshNpcSetting AddLibrary(World& world, Transform& library, NpcGender gender, const PartLooks& looks) {
    SkinMeshNpcSetting setting;
    setting.npcGender = gender;
    GameObject& root = world.CreateObject(gender == NpcGender::Man ? "Pria" : "Wanita", &library);
    // Entry k must be the list for the part whose NpcSkinMesh value is k, since the loop below
    // uses one index for both tables. Swapped entries would offer, say, shirts as trousers without
    // any error.
    std::array<SkinCandidates*, 8> lists = {
        &setting.listSkinAlis, &setting.listSkinBaju,  &setting.listSkinBody,   &setting.listSkinCelana,
        &setting.listSkinMata, &setting.listSkinMulut, &setting.listSkinRambut, &setting.listSkinSepatu};
    for (size_t part = 0; part < looks.size(); ++part) {
        for (const Look& look : looks[part]) {
            GameObject& candidate = world.CreateObject(look.name, &root.transform());
            // Each candidate is a real renderer in the world, so that the setting can refer to it;
            // its mesh and materials are the ones the look already holds.
            auto& renderer = candidate.AddComponent<SkinnedMeshRenderer>(look.mesh);
            renderer.sharedMaterials = look.materials;
            lists[part]->push_back(renderer);
        }
    }
    return setting;
}

// ---------------------------------------------------------------------------------------------
// The customer templates.

constexpr float kWalkSpeed = 1.5f;        // units per second
constexpr float kStrideFrequency = 1.8f;  // walk cycles per second at that speed
// The bubble floats beside the head, on the customer's right, its top a little above the
// hair. The player's view starts tilted 18 degrees down onto the counter, which leaves little
// more than 0.15 units above the heads of the waiting customers in sight: a bubble over the
// head would start (mostly) out of view.
constexpr Vector3 kBubbleFoot{0.33f, 1.6f, 0};  // its bottom edge's middle, on the customer
// The trouser leg's 0.82 plus the shoe's 0.08, so that the soles meet the floor at height 0. A
// change here also has to reach the shoe offset in BuildCustomer.
constexpr float kHipHeight = 0.9f;
// The waist at 0.9 plus the 0.52 of the plain male shirt, so the head's origin meets the collar.
constexpr float kNeckHeight = 1.42f;
constexpr float kShoulderHeight = 1.36f;
constexpr float kTwoPi = 2 * std::numbers::pi_v<float>;

// The rig's moving objects, bound to the customer's animator in this order.
enum Bone : size_t { kModel, kHead, kLegLeft, kLegRight, kArmLeft, kArmRight };

Quaternion Swing(float degrees) { return Quaternion::AngleAxis(degrees, Vector3::right()); }

// Walking: the legs and arms swing in opposition about the hips and shoulders, and the body
// dips a little each time the legs are furthest apart.
void WalkPose(const engine::Animator& rig, float t) {
    // The rhythm comes from time alone: 1.8 cycles a second, or 0.83 units of ground per cycle at
    // full speed. A customer who is still speeding up moves the legs just as fast.
    const float s = std::sin(t * kTwoPi * kStrideFrequency);
    // The body is lowest, at 0, when s is 1 or -1 and the legs are furthest apart, and highest, at
    // 0.035, when s is 0 and they pass each other. That gives two dips per cycle. A bone that is
    // null is skipped, here and below.
    if (Transform* model = rig.bone(kModel)) model->setLocalPosition({0, 0.035f * (1 - std::fabs(s)), 0});
    if (Transform* leg = rig.bone(kLegLeft)) leg->setLocalRotation(Swing(28 * s));
    if (Transform* leg = rig.bone(kLegRight)) leg->setLocalRotation(Swing(-28 * s));
    // The sign is opposite to that of the leg on the same side, so the left arm goes with the
    // right leg.
    if (Transform* arm = rig.bone(kArmLeft)) arm->setLocalRotation(Swing(-22 * s));
    if (Transform* arm = rig.bone(kArmRight)) arm->setLocalRotation(Swing(22 * s));
    // Standing may have left the head turned by up to 4 degrees. Both poses write all six bones,
    // so that nothing of the other pose is left behind after a change of state.
    if (Transform* head = rig.bone(kHead)) head->setLocalRotation(Quaternion::identity());
}

// Standing: legs together, a slow breath, the arms and the head swaying slightly.
void IdlePose(const engine::Animator& rig, float t) {
    const float breath = std::sin(t * kTwoPi * 0.3f);
    if (Transform* model = rig.bone(kModel)) model->setLocalPosition({0, 0.006f * breath, 0});
    // Walking can stop in mid-stride, so the legs have to be set straight here or they would stay
    // apart.
    if (Transform* leg = rig.bone(kLegLeft)) leg->setLocalRotation(Quaternion::identity());
    if (Transform* leg = rig.bone(kLegRight)) leg->setLocalRotation(Quaternion::identity());
    if (Transform* arm = rig.bone(kArmLeft)) arm->setLocalRotation(Swing(2 * breath));
    if (Transform* arm = rig.bone(kArmRight)) arm->setLocalRotation(Swing(-2 * breath));
    // The head takes about 9 seconds for a turn to both sides and the breath about 3.3, so the two
    // movements drift against each other and the pose does not look like a short loop.
    if (Transform* head = rig.bone(kHead))
        head->setLocalRotation(Quaternion::AngleAxis(4 * std::sin(t * kTwoPi * 0.11f), Vector3::up()));
}

GameObject& Node(World& world, const char* name, Transform& parent, const Vector3& localPosition) {
    GameObject& go = world.CreateObject(name, &parent);
    go.transform().setLocalPosition(localPosition);
    return go;
}

SkinnedMeshRenderer& Renderer(World& world, const char* name, Transform& parent, const Vector3& localPosition,
                              const Look& look) {
    auto& renderer = Node(world, name, parent, localPosition).AddComponent<SkinnedMeshRenderer>(look.mesh);
    renderer.sharedMaterials = look.materials;
    return renderer;
}

// The order bubble: a world canvas 0.22 x 0.26 units standing on its bottom edge, a light
// rounded card with five layouts of 1 to 5 stacked colour swatches (the first colour at the
// bottom, as the layers go into the mould).
CanvasNpc& AddBubble(World& world, Transform& customer) {
    constexpr Vector2 kSize{220, 260};
    constexpr Vector2 kSwatch{176, 38};
    constexpr float kGap = 6;
    GameObject& bubble = Node(world, "CanvasNpc", customer, kBubbleFoot);
    // The pivot is the middle of the bottom edge, which makes kBubbleFoot the point the card
    // stands on; the card grows upward from there. At a scale of 0.001, 220 by 260 canvas units
    // become 0.22 by 0.26 in the world.
    UiRect(bubble, {0.5f, 0.5f}, {0.5f, 0}, {0, 0}, kSize);
    auto& canvas = bubble.AddComponent<engine::Canvas>();
    canvas.renderMode = engine::RenderMode::WorldSpace;
    canvas.worldScale = 0.001f;
    auto& card = bubble.AddComponent<engine::Image>();
    card.color = Color(1, 1, 1, 0.94f);
    card.rounded = true;
    card.raycastTarget = false;
    auto& canvasNpc = bubble.AddComponent<CanvasNpc>();
    for (int layers = 1; layers <= 5; ++layers) {
        GameObject& layout = world.CreateObject("Layer " + std::to_string(layers), &bubble.transform());
        layout.AddComponent<engine::RectTransform>().Stretch();
        auto& sprites = layout.AddComponent<LayerSpriteEsGabus>();
        // Centres the stack in the card's height. Three layers are 3 * 38 + 2 * 6 = 126 high, so
        // `bottom` is (260 - 126) / 2 = 67 and the swatches start at 67, 111 and 155. Five layers
        // are 214 high and leave 23 above and below.
        const float stack = static_cast<float>(layers) * kSwatch.y + static_cast<float>(layers - 1) * kGap;
        const float bottom = (kSize.y - stack) * 0.5f;
        for (int i = 0; i < layers; ++i) {
            GameObject& swatch = world.CreateObject("Warna " + std::to_string(i), &layout.transform());
            UiRect(swatch, {0.5f, 0}, {0.5f, 0}, {0, bottom + static_cast<float>(i) * (kSwatch.y + kGap)},
                   kSwatch);
            auto& image = swatch.AddComponent<engine::Image>();
            image.rounded = true;
            image.raycastTarget = false;
            sprites.listImage.push_back(image);
        }
        // The layouts are added from one layer to five, so the one for n colours is at index n -
        // 1. Within it, listImage runs from the bottom swatch to the top one.
        canvasNpc.listLayer.push_back(sprites);
        // All five layouts lie on top of each other in the same card, so they start hidden;
        // showing two at once would mix their swatches.
        layout.SetActive(false);
    }
    return canvasNpc;
}

void AddAnimator(engine::Animator& animator) {
    using Condition = engine::Animator::Condition;
    animator.AddState({"Idle", [](engine::Animator& rig, float t) { IdlePose(rig, t); }});
    animator.AddState({"Walk", [](engine::Animator& rig, float t) { WalkPose(rig, t); }});
    animator.SetDefaultState("Idle");
    // A walk can start in two ways: by the trigger, whatever the state, or from Idle by IsWalk
    // alone.
    animator.AddTransition("Any", "Walk", {{"TriggerWalking", Condition::Trigger}});
    // A new walk while walking (served on the way in) uses up its trigger here, so that no
    // stale trigger starts a walk once the customer stands.
    animator.AddTransition("Walk", "Walk", {{"TriggerWalking", Condition::Trigger}});
    // Both flags have to agree before the customer stands, so setting IsIdle while IsWalk is still
    // true does not end the walk.
    animator.AddTransition("Walk", "Idle", {{"IsIdle", Condition::IfTrue}, {"IsWalk", Condition::IfFalse}});
    animator.AddTransition("Idle", "Walk", {{"IsWalk", Condition::IfTrue}});
    // The start values fit the default state: with the trigger down and IsWalk false, no
    // transition out of Idle applies.
    animator.SetBool("TriggerWalking", false);
    animator.SetBool("IsWalk", false);
    animator.SetBool("IsIdle", true);
}

// The default look of a template: the first candidate of every part.
using DefaultLooks = std::array<Look, 8>;
DefaultLooks Defaults(const PartLooks& looks) {
    DefaultLooks out;
    // Copies the look's name and its pointers, not the mesh, so a template shows the very mesh
    // that its library candidate has. A part without candidates would make front() undefined.
    for (size_t i = 0; i < looks.size(); ++i) out[i] = looks[i].front();
    return out;
}

// A customer, feet at the origin, facing +z. The rig: "Model" (bobs) holds the torso
// (slot "Baju"), the head ("Body", "Rambut", "Mata", "Alis", "Mulut"), the legs swinging at
// the hips (the left leg's "Celana" and "Sepatu" are the slots, the right leg's copies follow
// them) and the arms swinging at the shoulders (taking the skin of "Body").
NpcCustomer& BuildCustomer(GameObject& root, NpcGender gender, const std::string& npcName,
                           const DefaultLooks& look, const std::shared_ptr<const Mesh>& arm) {
    World& world = root.world();
    auto slotLook = [&](NpcSkinMesh part) -> const Look& { return look[static_cast<size_t>(part)]; };
    root.layer = kInteractableLayer;

    // Radius and height repeat those of ShopNavMeshSettings. The mesh keeps its distance from
    // walls for an agent of that size, so a wider customer here would brush against the furniture;
    // change both together.
    auto& agent = root.AddComponent<engine::NavMeshAgent>();
    agent.speed = kWalkSpeed;
    agent.angularSpeed = 360;
    agent.acceleration = 6;
    agent.stoppingDistance = 0;
    agent.radius = 0.3f;
    agent.height = 1.7f;
    // From just above the floor to the top of the head: touching the floor would
    // only make the physics test the pair every step.
    auto& capsule = root.AddComponent<engine::CapsuleCollider>();
    // Centre 0.9 with half of 1.6 on either side gives 0.1 to 1.7 above the floor.
    capsule.center = {0, 0.9f, 0};
    capsule.radius = 0.3f;
    capsule.height = 1.6f;

    // What moves or thinks every frame first (the rig's moving parts, the animator, the
    // customer), so that it lies together in memory, then the parts that only show.
    Transform& model = Node(world, "Model", root.transform(), {}).transform();
    // Head, legs and arms hang under Model, so the bob set by the poses carries the whole figure
    // while the root stays where the agent puts it. Offsets are measured from the feet, since
    // Model starts at the root's origin.
    Transform& head = Node(world, "Head", model, {0, kNeckHeight, 0}).transform();
    Transform& legLeft = Node(world, "LegL", model, {-0.1f, kHipHeight, 0}).transform();
    Transform& legRight = Node(world, "LegR", model, {0.1f, kHipHeight, 0}).transform();
    Transform& armLeft = Node(world, "ArmL", model, {-0.24f, kShoulderHeight, 0}).transform();
    Transform& armRight = Node(world, "ArmR", model, {0.24f, kShoulderHeight, 0}).transform();
    auto& animator = root.AddComponent<engine::Animator>();
    // In the order of Bone.
    animator.BindBones({model, head, legLeft, legRight, armLeft, armRight});
    AddAnimator(animator);
    // Added early for its place in memory, but its fields are filled at the end, once the
    // renderers and the bubble they refer to exist.
    auto& customer = root.AddComponent<NpcCustomer>();
    // The shadow is attached to the root rather than to Model, so it stays on the floor while the
    // body bobs.
    AddContactShadow(world, root.transform(), {.footprint = {0.42f, 0.36f}, .margin = 0.22f, .round = true});

    // The torso mesh has its origin at the waist, hence the hip height. It hangs on Model, while
    // the face parts and hair hang on the head and turn with it.
    auto& baju = Renderer(world, "Baju", model, {0, kHipHeight, 0}, slotLook(NpcSkinMesh::Baju));
    auto& body = Renderer(world, "Body", head, {}, slotLook(NpcSkinMesh::Body));
    auto& rambut = Renderer(world, "Rambut", head, {}, slotLook(NpcSkinMesh::Rambut));
    auto& mata = Renderer(world, "Mata", head, {}, slotLook(NpcSkinMesh::Mata));
    auto& alis = Renderer(world, "Alis", head, {}, slotLook(NpcSkinMesh::Alis));
    auto& mulut = Renderer(world, "Mulut", head, {}, slotLook(NpcSkinMesh::Mulut));
    auto& celana = Renderer(world, "Celana", legLeft, {}, slotLook(NpcSkinMesh::Celana));
    auto& sepatu = Renderer(world, "Sepatu", legLeft, {0, -0.82f, 0}, slotLook(NpcSkinMesh::Sepatu));
    // The right leg starts with the same looks as the left one and is not a skin slot itself; the
    // mirror below keeps the pair alike when the left one is changed.
    auto& celanaRight = Renderer(world, "Celana R", legRight, {}, slotLook(NpcSkinMesh::Celana));
    auto& sepatuRight = Renderer(world, "Sepatu R", legRight, {0, -0.82f, 0}, slotLook(NpcSkinMesh::Sepatu));
    // The arm has a mesh of its own but the Body look's materials, so it matches the face from the
    // start.
    const Look armLook{"Lengan", arm, slotLook(NpcSkinMesh::Body).materials};
    auto& lenganLeft = Renderer(world, "Lengan", armLeft, {}, armLook);
    auto& lenganRight = Renderer(world, "Lengan R", armRight, {}, armLook);

    auto& mirror = root.AddComponent<NpcSkinMirror>();
    // Pairs a slot's renderer with the one that follows it. The flag is true for the arms: their
    // source shows a head, so they may take its skin but not its shape. The right leg's parts take
    // over the whole look.
    mirror.twins = {{celana, celanaRight, false},
                    {sepatu, sepatuRight, false},
                    {body, lenganLeft, true},
                    {body, lenganRight, true}};

    customer.gender = gender;
    customer.npcName = npcName;
    // The eight renderers whose look can be chosen, each with its part. The right leg and the arms
    // are left out on purpose: dressed on their own, they could end up with a different shoe or
    // skin.
    customer.listSkinMeshModel = {{alis, NpcSkinMesh::Alis},     {baju, NpcSkinMesh::Baju},
                                  {body, NpcSkinMesh::Body},     {celana, NpcSkinMesh::Celana},
                                  {mata, NpcSkinMesh::Mata},     {mulut, NpcSkinMesh::Mulut},
                                  {rambut, NpcSkinMesh::Rambut}, {sepatu, NpcSkinMesh::Sepatu}};
    customer.SetAnimator(&animator);
    // The bubble is a child of the root, like the shadow, so it does not bob with the walk.
    customer.canvasNpc = AddBubble(world, root.transform());
    return customer;
}

engine::Prefab<NpcCustomer> CustomerTemplate(std::string name, NpcGender gender, std::string npcName,
                                             std::shared_ptr<const DefaultLooks> looks) {
    // Made once per template, so that all customers built from it share one arm mesh. The offset
    // puts the arm's middle 0.28 below the shoulder, which makes it swing from near its top end.
    auto arm = MeshKit().Add(Mesh::Capsule(0.05f, 0.62f, 8, 2), {0, -0.28f, 0}).Make("Lengan");
    // The lambda runs long after this function has returned, so it captures by value: its own copy
    // of the name and shared pointers that keep the looks and the arm mesh alive.
    return {std::move(name), [=](GameObject& root) -> NpcCustomer& {
                return BuildCustomer(root, gender, npcName, *looks, arm);
            }};
}

void BuildNavMesh(World& world) {
    std::string error;
    // A failed build is logged and the set-up goes on, so the shop still opens, though without
    // customers who can walk.
    if (!engine::NavMeshWorld::Of(world).Build(ShopNavMeshSettings(), &error))
        engine::Log::Error("ShopCustomers: the shop's nav mesh did not build (" + error +
                           "); customers cannot walk");
}

}  // namespace

engine::NavMeshBuildSettings ShopNavMeshSettings() {
    engine::NavMeshBuildSettings settings;
    settings.agentHeight = 1.7f;
    settings.agentRadius = 0.3f;
    // A bit mask with layer 0 alone: geometry on another layer is left out of the mesh, and
    // customers would not walk round it.
    settings.includeLayers = 1 << 0;
    return settings;
}

void AddShopCustomers(World& world, NpcManager& spawner) {
    // The mesh is built from what the world holds now, so the floor and the furniture have to be
    // in place before AddShopCustomers is called.
    BuildNavMesh(world);

    auto& skins = spawner.gameObject().AddComponent<SkinNpcManager>();
    GameObject& library = world.CreateObject("NpcSkins", &spawner.transform());
    const PartLooks male = MaleLooks();
    const PartLooks female = FemaleLooks();
    // The tables are locals, but the renderers share their meshes and materials, so these outlive
    // the function. The tables are needed once more below for the defaults.
    skins.listSkinSetting.push_back(AddLibrary(world, library.transform(), NpcGender::Man, male));
    skins.listSkinSetting.push_back(AddLibrary(world, library.transform(), NpcGender::Woman, female));
    // Switching off the parent hides every candidate under it at once, while the settings go on
    // referring to them.
    library.SetActive(false);
    spawner.skinNpcManager = skins;

    // The template gets its own copy of the first looks behind a shared pointer, as the prefab's
    // function is used after `male` is gone. Both templates give the same customer name and differ
    // in gender and default look.
    spawner.prefabNpcMale = CustomerTemplate("NpcCustomerMale", NpcGender::Man, "Pelanggan",
                                             std::make_shared<const DefaultLooks>(Defaults(male)));
    spawner.prefabNpcFemale = CustomerTemplate("NpcCustomerFemale", NpcGender::Woman, "Pelanggan",
                                               std::make_shared<const DefaultLooks>(Defaults(female)));
}
