/*
 * Ties an audio backend to a world as a service and advances it once a frame on unscaled time. Of
 * only looks the system up, while Require installs a silent one if there is none.
 */
#include "engine/audio/AudioSystem.hpp"

#include "engine/audio/NullAudioBackend.hpp"

namespace engine {
namespace {

// Starts at 1, leaving 0 for sources that have no system yet.
uint64_t gNextSerial = 1;

}  // namespace

AudioSystem::AudioSystem(World& world, std::unique_ptr<AudioBackend> backend)
    : world_(world), backend_(std::move(backend)), serial_(gNextSerial++) {
    // Must precede the poller, whose callback uses backend_ without a check.
    if (!backend_) backend_ = std::make_unique<NullAudioBackend>(world_.time());
    poller_ =
        world_.AddPoller(FramePhase::Services, [this] { backend_->Update(world_.time().unscaledDeltaTime); });
}

AudioSystem::~AudioSystem() { world_.RemovePoller(poller_); }

AudioSystem& AudioSystem::Install(World& world, std::unique_ptr<AudioBackend> backend) {
    return world.SetService(std::make_unique<AudioSystem>(world, std::move(backend)));
}

AudioSystem* AudioSystem::Of(World& world) { return world.GetService<AudioSystem>(); }

AudioSystem& AudioSystem::Require(World& world) {
    if (AudioSystem* system = Of(world)) return *system;
    return Install(world, std::make_unique<NullAudioBackend>(world.time()));
}

}  // namespace engine
