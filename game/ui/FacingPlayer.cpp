/*
 * Sets the object's world rotation in LateUpdate from a direction flattened to the horizontal.
 */
#include "game/ui/FacingPlayer.hpp"

#include "engine/core/Transform.hpp"
#include "engine/math/Quaternion.hpp"

void FacingPlayer::LateUpdate() {
    playerDirection.y = 0;
    transform().setRotation(engine::Quaternion::LookRotation(-playerDirection, engine::Vector3::up()));
}
