#pragma once
// The version label: "v" and the build's version string, written once in the first frame.
#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"

namespace engine {
class Text;
}

class DisplayVersion : public engine::Component {
public:
    engine::Ref<engine::Text> versionText;  // scene value

    void Start() override;
};
