#pragma once
// Shows a body-part slot's look on a character's other limb. A slot is one renderer, so a
// part drawn twice (the right leg wears the trousers the left leg's slot was dressed in) or a
// limb painted like a part (the arms take the body's skin) follows its slot here: a twin takes
// the slot's mesh (unless it keeps its own) and its material list, sharing the slot's own
// copies. The twins follow whenever a slot of the character is dressed (NpcBase::AssignSkin),
// so the mirror has no work of its own frame by frame.
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"
#include "engine/render/SkinnedMeshRenderer.hpp"

class NpcSkinMirror : public engine::Component {
public:
    struct Twin {
        engine::Ref<engine::SkinnedMeshRenderer> slot;  // the dressed renderer
        engine::Ref<engine::SkinnedMeshRenderer> twin;  // the renderer that follows it
        bool ownMesh = false;                           // true: only the materials follow
    };
    std::vector<Twin> twins;

    NpcSkinMirror() { SkipFrameCallbacks(); }
    // The twins of slot `dressed` take its look now.
    void Follow(const engine::SkinnedMeshRenderer& dressed);
};
