/*
 * Resolves the reference on each call, so a destroyed object yields null.
 */
#include "game/items/ItemCollected.hpp"

engine::GameObject* ItemCollected::GetObjectCollected() { return objectCollected.get(); }
