#pragma once
// AudioSystem: the world's audio service. It owns the backend and advances it once a frame,
// among the services (after Update and the routines), by the frame's real seconds: music
// and effects run on while the game's time is frozen.
//
//   AudioSystem::Install(world, std::make_unique<NullAudioBackend>(world.time()));
//
// A world with nothing installed gets a null backend from the first AudioSource that plays.
#include <cstdint>
#include <memory>

#include "engine/audio/AudioBackend.hpp"
#include "engine/core/World.hpp"

namespace engine {

class AudioSystem final : public WorldService {
public:
    // Registers the per-frame update on `world`; a backend of none gives a NullAudioBackend.
    AudioSystem(World& world, std::unique_ptr<AudioBackend> backend);
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // Makes `backend` the world's audio, replacing an earlier system; voices of the old
    // backend end with it and sources start afresh on the new one.
    static AudioSystem& Install(World& world, std::unique_ptr<AudioBackend> backend);
    // The world's audio system, or none when nothing is installed.
    static AudioSystem* Of(World& world);
    // The world's audio system, installing one with a NullAudioBackend when there is none.
    static AudioSystem& Require(World& world);

    AudioBackend& backend() { return *backend_; }
    // Tells systems apart across a replacement: never the same for two systems of a process.
    uint64_t serial() const { return serial_; }

private:
    World& world_;
    std::unique_ptr<AudioBackend> backend_;
    uint64_t serial_;
    int poller_;
};

}  // namespace engine
