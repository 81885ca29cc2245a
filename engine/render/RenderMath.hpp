#pragma once
// Matrices of the game's space, for the render code: GLM underneath, the game's conventions
// (y up, z forward, x right) kept. Only the OpenGL backend converts to GL's right-handed view.
#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>

#include "engine/core/Transform.hpp"

namespace engine {

inline glm::vec3 ToGlm(const Vector3& v) { return {v.x, v.y, v.z}; }

inline glm::mat4 TrsMatrix(const Vector3& position, const Quaternion& rotation, const Vector3& scale) {
    // glm::quat takes w first. The rotation matrix of a unit quaternion is the same in either
    // handedness: it is the map v -> q v q^-1 on coordinates, which is what Quaternion applies.
    glm::mat4 m = glm::mat4_cast(glm::quat(rotation.w, rotation.x, rotation.y, rotation.z));
    m[0] *= scale.x;
    m[1] *= scale.y;
    m[2] *= scale.z;
    m[3] = glm::vec4(position.x, position.y, position.z, 1);
    return m;
}

// Object to world, through every parent: exact even where lossyScale is not (non-uniform
// scale under a rotated parent).
inline glm::mat4 WorldMatrix(const Transform& t) {
    const glm::mat4 local = TrsMatrix(t.localPosition(), t.localRotation(), t.localScale());
    return t.parent() ? WorldMatrix(*t.parent()) * local : local;
}

// World to the camera's space, the camera at the origin looking along +z, y up.
inline glm::mat4 ViewMatrix(const Transform& camera) {
    return glm::inverse(TrsMatrix(camera.position(), camera.rotation().normalized(), Vector3::one()));
}

}  // namespace engine
