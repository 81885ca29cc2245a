/*
 * Answers an interaction with one log line and changes no state.
 */
#include "game/customers/NpcInteract.hpp"

#include "engine/core/Log.hpp"

void NpcInteract::Interact() { engine::Log::Info(npcName + " diinteraksi"); }
