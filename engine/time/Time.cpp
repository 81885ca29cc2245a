/*
 * Forwards to the TimeState of whichever world is current at the call; nothing is cached here.
 */
#include "engine/time/Time.hpp"

#include "engine/core/World.hpp"

namespace engine {

float Time::deltaTime() { return World::Current().time().deltaTime; }
float Time::unscaledDeltaTime() { return World::Current().time().unscaledDeltaTime; }
float Time::timeScale() { return World::Current().time().timeScale; }
// A negative scale is stored as 0, so game time can be stopped here but not reversed.
void Time::setTimeScale(float scale) { World::Current().time().timeScale = scale < 0 ? 0 : scale; }
double Time::time() { return World::Current().time().time; }
double Time::unscaledTime() { return World::Current().time().unscaledTime; }
uint64_t Time::frameCount() { return World::Current().time().frameCount; }

}  // namespace engine
