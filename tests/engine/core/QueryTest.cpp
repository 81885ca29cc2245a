// Looking things up in the scene: components up and down the tree (with and without inactive
// objects), tags, layer names and the hierarchy helpers of Transform.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/EngineTestWorld.hpp"

namespace {

using engine::GameObject;
using engine_testing::EngineTestWorld;

// The label tells a test which object's marker a lookup returned.
class Marker : public engine::Component {
public:
    explicit Marker(std::string markerLabel) : label(std::move(markerLabel)) {}
    std::string label;
};

// Root                 [root]
//   Mid (inactive)     [mid]
//     Leaf             [leaf]
//   Other
//     Deep             [deep]
//   Hub
//     Hidden (inactive)  [hidden]
//     Visible            [visible]
class QueryTest : public EngineTestWorld {
protected:
    // Parents come before their children, because Add looks the parent up with at(), which throws
    // for a name not yet stored. The order of siblings matters too: the depth-first results and
    // the child indexes in the tests depend on it.
    QueryTest() {
        Add("Root", nullptr, "root");
        Add("Mid", "Root", "mid");
        Add("Leaf", "Mid", "leaf");
        Add("Other", "Root", "");
        Add("Deep", "Other", "deep");
        Add("Hub", "Root", "");
        Add("Hidden", "Hub", "hidden");
        Add("Visible", "Hub", "visible");
        // Only Mid's own flag is cleared. Leaf keeps its flag but counts as inactive through its
        // parent, which the lookups below rely on.
        objects["Mid"]->SetActive(false);
        objects["Hidden"]->SetActive(false);
    }
    // A null parent makes a root object, and an empty label leaves the object without a Marker, as
    // with Other and Hub.
    void Add(const std::string& name, const char* parent, const std::string& label) {
        GameObject& go = world.CreateObject(name, parent ? &objects.at(parent)->transform() : nullptr);
        if (!label.empty()) go.AddComponent<Marker>(label);
        objects[name] = &go;
    }
    // Turns a null result into "none", so that a failed lookup can stand in the case table as
    // plain text.
    static std::string LabelOf(const Marker* m) { return m ? m->label : "none"; }

    std::map<std::string, GameObject*> objects;
};

// One row holds the starting object, the flag and the labels expected from the upward and the
// downward search.
struct LookupCase {
    const char* from;
    bool includeInactive;
    const char* inParent;
    const char* inChildren;
};

TEST_F(QueryTest, ComponentLookupUpAndDownTheTree) {
    // Both searches begin at the object itself. From Leaf without inactive objects, Leaf and Mid
    // are passed over and the upward search ends at "root", while the downward one finds nothing.
    // From Hub, the flag changes the downward answer from "visible" to "hidden", since Hidden is
    // the earlier sibling.
    const LookupCase cases[] = {
        {"Root", false, "root", "root"},   {"Root", true, "root", "root"},
        {"Mid", false, "root", "none"},    {"Mid", true, "mid", "mid"},
        {"Leaf", false, "root", "none"},   {"Leaf", true, "leaf", "leaf"},
        {"Other", false, "root", "deep"},  {"Deep", false, "deep", "deep"},
        {"Hub", false, "root", "visible"}, {"Hub", true, "root", "hidden"},
        {"Hidden", false, "root", "none"}, {"Visible", false, "visible", "visible"},
    };
    for (const LookupCase& c : cases) {
        // Names the row in a failure message, as all rows share the same two checks.
        SCOPED_TRACE(std::string(c.from) + (c.includeInactive ? " including inactive" : ""));
        const GameObject& go = *objects.at(c.from);
        EXPECT_EQ(LabelOf(go.GetComponentInParent<Marker>(c.includeInactive)), c.inParent);
        EXPECT_EQ(LabelOf(go.GetComponentInChildren<Marker>(c.includeInactive)), c.inChildren);
    }
}

TEST_F(QueryTest, AllComponentsInChildrenDepthFirst) {
    auto labels = [](const std::vector<Marker*>& found) {
        std::vector<std::string> out;
        for (const Marker* m : found) out.push_back(m->label);
        return out;
    };
    // An inactive object takes its whole branch out of the result: "leaf" is missing along with
    // "mid", although Leaf itself was not switched off.
    EXPECT_EQ(labels(objects["Root"]->GetComponentsInChildren<Marker>()),
              (std::vector<std::string>{"root", "deep", "visible"}));
    EXPECT_EQ(labels(objects["Root"]->GetComponentsInChildren<Marker>(true)),
              (std::vector<std::string>{"root", "mid", "leaf", "deep", "hidden", "visible"}));
}

TEST_F(QueryTest, FindObjectOfTypeSkipsInactiveObjectsUnlessAsked) {
    // With the root off, every object in the tree is inactive in the hierarchy, so the default
    // search has nothing left to return.
    objects["Root"]->SetActive(false);
    EXPECT_EQ(world.FindObjectOfType<Marker>(), nullptr);
    EXPECT_NE(world.FindObjectOfType<Marker>(true), nullptr);
    objects["Root"]->SetActive(true);
    Marker* found = world.FindObjectOfType<Marker>();
    ASSERT_NE(found, nullptr);
    // Which marker comes back is left open; the test only demands that its object is active, which
    // rules out those on Mid, Leaf and Hidden.
    EXPECT_TRUE(found->gameObject().activeInHierarchy());
}

TEST_F(QueryTest, TagsAreComparedAndFoundOnActiveAndInactiveObjects) {
    // An object that was given no tag compares equal to "Untagged".
    EXPECT_TRUE(objects["Deep"]->CompareTag("Untagged"));
    objects["Deep"]->tag = "NPC";
    objects["Leaf"]->tag = "NPC";
    EXPECT_TRUE(objects["Deep"]->CompareTag("NPC"));
    EXPECT_FALSE(objects["Deep"]->CompareTag("npc"));
    // Leaf is inactive through Mid and is still found, unlike in the component searches, which
    // need a flag for that. Either order of the two results is accepted.
    std::vector<GameObject*> npcs = world.FindObjectsWithTag("NPC");
    ASSERT_EQ(npcs.size(), 2u);
    EXPECT_TRUE((npcs[0] == objects["Deep"] && npcs[1] == objects["Leaf"]) ||
                (npcs[0] == objects["Leaf"] && npcs[1] == objects["Deep"]));
    EXPECT_TRUE(world.FindObjectsWithTag("Trash").empty());
}

TEST_F(QueryTest, LayerNamesResolveToTheirNumbers) {
    world.SetLayerName(8, "Interact");
    world.SetLayerName(31, "Last");
    // Layer numbers run from 0 to 31. Names given to 32 and -1 are not stored, so looking them up
    // gives -1, the same answer as for an unknown name.
    world.SetLayerName(32, "OutOfRange");
    world.SetLayerName(-1, "Negative");
    EXPECT_EQ(world.NameToLayer("Interact"), 8);
    EXPECT_EQ(world.NameToLayer("Last"), 31);
    EXPECT_EQ(world.NameToLayer("OutOfRange"), -1);
    EXPECT_EQ(world.NameToLayer("Negative"), -1);
    EXPECT_EQ(world.NameToLayer("Unknown"), -1);
    EXPECT_EQ(world.NameToLayer(""), -1);
    // A layer has one name at a time, so renaming layer 8 makes its former name unknown.
    world.SetLayerName(8, "Renamed");
    EXPECT_EQ(world.NameToLayer("Interact"), -1);
    EXPECT_EQ(objects["Root"]->layer, 0);
}

TEST_F(QueryTest, HierarchyHelpers) {
    const engine::Transform& root = objects["Root"]->transform();
    // The count includes the inactive Mid. Children are indexed in creation order: Mid 0, Other 1,
    // Hub 2.
    EXPECT_EQ(root.childCount(), 3);
    EXPECT_EQ(root.GetChild(1), &objects["Other"]->transform());
    EXPECT_EQ(root.Find("Hub"), &objects["Hub"]->transform());
    EXPECT_EQ(root.Find("Deep"), nullptr) << "Find looks at direct children only";
    EXPECT_TRUE(objects["Deep"]->transform().IsChildOf(root));
    // A transform counts as a child of itself, so code that needs a strict descendant must compare
    // the two as well.
    EXPECT_TRUE(root.IsChildOf(root));
    EXPECT_FALSE(root.IsChildOf(objects["Deep"]->transform()));
    EXPECT_EQ(&objects["Leaf"]->transform().root(), &root);
    std::vector<GameObject*> roots = world.RootObjects();
    ASSERT_EQ(roots.size(), 1u);
    EXPECT_EQ(roots[0], objects["Root"]);
}

}  // namespace
