/*
 * Plays voices by pairing each id with an OpenAL source from a fixed pool and a buffer cached per
 * clip. CreateOrNull loads the library, opens the device and fills the pool; MakeAudioBackend
 * falls back to the null backend when that fails. Start takes a free source and attaches the
 * clip's buffer, and Stop or Update gives the source back. A voice that has played out keeps its
 * source until then, so without regular updates the pool runs dry and Start returns 0. The methods
 * that talk to the device make this backend's context current first.
 */
#include "engine/audio/OpenALBackend.hpp"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/audio/NullAudioBackend.hpp"
#include "engine/core/Log.hpp"
#include "engine/platform/SharedLibrary.hpp"

namespace engine {
namespace {

// Clips made from a length only are silence at this rate: 16-bit zeros, 2 kB a second, and
// still a millisecond's precision in their position.
constexpr int kSilenceRate = 1000;

// OpenAL Soft is opened on first use instead of linked: it brings the sound servers' client
// libraries and their codecs, loading time a headless run never needs.
#define ESGABUS_AL_FUNCTIONS(X) \
    X(alBufferData)             \
    X(alDeleteBuffers)          \
    X(alDeleteSources)          \
    X(alGenBuffers)             \
    X(alGenSources)             \
    X(alGetEnumValue)           \
    X(alGetError)               \
    X(alGetSourcef)             \
    X(alGetSourcei)             \
    X(alIsExtensionPresent)     \
    X(alSource3f)               \
    X(alSourcePlay)             \
    X(alSourceStop)             \
    X(alSourcef)                \
    X(alSourcei)                \
    X(alcCloseDevice)           \
    X(alcCreateContext)         \
    X(alcDestroyContext)        \
    X(alcGetCurrentContext)     \
    X(alcMakeContextCurrent)    \
    X(alcOpenDevice)

// One pointer for each listed function, its type taken from the AL headers, so calls through the
// table are type-checked like direct ones. Naming a function inside decltype does not make the
// program link against it.
struct OpenALLibrary {
#define ESGABUS_AL_POINTER(name) decltype(&::name) name = nullptr;
    ESGABUS_AL_FUNCTIONS(ESGABUS_AL_POINTER)
#undef ESGABUS_AL_POINTER
};

// The table is a static local, so the library is opened by the first call and later calls reuse
// that outcome. A null result means it could not be loaded, which Api() does not check.
const OpenALLibrary* LoadOpenAL(std::string* error = nullptr) {
    static const LibraryTable<OpenALLibrary> loaded("libopenal.so.1",
                                                    [](const SharedLibrary& library, OpenALLibrary& al) {
// Each expansion returns from the lambda with the name of the first function that does not bind;
// the null pointer at the end means all of them did.
#define ESGABUS_AL_BIND(name) \
    if (!library.Bind(al.name, #name)) return #name;
                                                        ESGABUS_AL_FUNCTIONS(ESGABUS_AL_BIND)
#undef ESGABUS_AL_BIND
                                                        return static_cast<const char*>(nullptr);
                                                    });
    return loaded.Get(error);
}

// OpenAL's functions; loaded by CreateOrNull before anything else here runs.
const OpenALLibrary& Api() { return *LoadOpenAL(); }

}  // namespace

// Each source of the pool is either in freeSources or held by one voice. Code that moves a source
// must keep both lists in step, or two voices would end up sharing it.
struct OpenALBackend::State {
    struct Voice {
        VoiceId id;
        ALuint source;
        std::shared_ptr<const AudioClip> clip;  // keeps the clip, and so its buffer, while it sounds
    };
    // The buffer of one clip. The cache is keyed by the clip's address, so the entry also
    // watches the clip: once it is gone, the address may come back as another clip.
    struct Buffer {
        // Weak, so that the cache does not keep clips alive: with an owning pointer here no entry
        // would ever expire and no buffer would be freed before the end.
        std::weak_ptr<const AudioClip> clip;
        ALuint buffer;
    };

    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    ALenum floatFormat = AL_NONE;     // AL_FORMAT_MONO_FLOAT32 where the library has it
    std::vector<ALuint> sources;      // every source of the pool
    std::vector<ALuint> freeSources;  // those no voice holds
    std::vector<Voice> voices;
    std::unordered_map<const AudioClip*, Buffer> buffers;
    VoiceId nextId = 1;

    // Also cleans up after a CreateOrNull that stopped halfway, when there may be no context or
    // not even a device. The order matters: a buffer cannot be deleted while a source uses it, and
    // a device cannot be closed while it still has a context.
    ~State() {
        if (!context) {
            if (device) Api().alcCloseDevice(device);
            return;
        }
        Bind();
        for (ALuint source : sources) Api().alSourceStop(source);
        if (!sources.empty()) Api().alDeleteSources(static_cast<ALsizei>(sources.size()), sources.data());
        for (auto& [clip, entry] : buffers) Api().alDeleteBuffers(1, &entry.buffer);
        // Unset only when it is this one, so that destroying this backend leaves another backend's
        // context current.
        if (Api().alcGetCurrentContext() == context) Api().alcMakeContextCurrent(nullptr);
        Api().alcDestroyContext(context);
        Api().alcCloseDevice(device);
    }

    // AL calls act on the current context; another backend may have made its own current.
    void Bind() const {
        if (Api().alcGetCurrentContext() != context) Api().alcMakeContextCurrent(context);
    }

    Voice* Find(VoiceId id) {
        for (Voice& v : voices)
            if (v.id == id) return &v;
        return nullptr;
    }

    bool Sounding(const Voice& v) const {
        // Starts as stopped, so a query that fails and writes nothing makes the voice count as
        // ended.
        ALint state = AL_STOPPED;
        Api().alGetSourcei(v.source, AL_SOURCE_STATE, &state);
        return state == AL_PLAYING;
    }

    // Detaches the voice's buffer and gives its source back to the pool.
    void Release(const Voice& v) {
        // Stopping comes first because AL refuses to change the buffer of a playing source. The
        // caller must also drop the voice from the list, since its source can be handed out again
        // from here on.
        Api().alSourceStop(v.source);
        Api().alSourcei(v.source, AL_BUFFER, 0);
        freeSources.push_back(v.source);
    }

    // The clip's buffer, uploading it on first use; 0 when the device refuses it.
    ALuint BufferFor(const std::shared_ptr<const AudioClip>& clip) {
        auto found = buffers.find(clip.get());
        if (found != buffers.end()) {
            if (!found->second.clip.expired()) return found->second.buffer;
            // No voice can still be using this buffer: voices own their clips, so an expired clip
            // means that each voice of it has been released.
            Api().alDeleteBuffers(1, &found->second.buffer);
            buffers.erase(found);
        }
        // Clears any error left by earlier calls, which the check below would otherwise blame on
        // this buffer.
        Api().alGetError();
        ALuint buffer = 0;
        Api().alGenBuffers(1, &buffer);
        if (Api().alGetError() != AL_NO_ERROR) return 0;

        const std::vector<float>& samples = clip->samples();
        if (!samples.empty() && clip->sampleRate() > 0 && floatFormat != AL_NONE) {
            Api().alBufferData(buffer, floatFormat, samples.data(),
                               static_cast<ALsizei>(samples.size() * sizeof(float)), clip->sampleRate());
        } else if (!samples.empty() && clip->sampleRate() > 0) {
            // Clamping comes before the conversion, as a louder sample would not fit 16 bits: 1.5
            // becomes 1.0 and then 32767, while -0.5 becomes -16384.
            std::vector<int16_t> pcm(samples.size());
            for (std::size_t i = 0; i < samples.size(); ++i)
                pcm[i] = static_cast<int16_t>(std::lround(std::clamp(samples[i], -1.0f, 1.0f) * 32767.0f));
            // AL copies the data during the call, so the local vector may go away afterwards.
            Api().alBufferData(buffer, AL_FORMAT_MONO16, pcm.data(),
                               static_cast<ALsizei>(pcm.size() * sizeof(int16_t)), clip->sampleRate());
        } else {
            // At least one sample: an empty buffer cannot be played, and the clip still ends at once.
            auto count = std::max<long>(std::lround(static_cast<double>(clip->length()) * kSilenceRate), 1);
            // A clip of 2.5 seconds gives 2500 zeros; one of length 0 gives a single zero, which
            // lasts a millisecond.
            std::vector<int16_t> silence(static_cast<std::size_t>(count), 0);
            Api().alBufferData(buffer, AL_FORMAT_MONO16, silence.data(),
                               static_cast<ALsizei>(silence.size() * sizeof(int16_t)), kSilenceRate);
        }
        // Nothing is cached on failure, so the next Start of this clip tries the upload, and logs,
        // again.
        if (Api().alGetError() != AL_NO_ERROR) {
            Api().alDeleteBuffers(1, &buffer);
            Log::Error("Audio: the device refused the clip \"" + clip->name() + "\"");
            return 0;
        }
        buffers[clip.get()] = {clip, buffer};
        return buffer;
    }
};

// Loading must succeed before a State exists, because its destructor calls through Api(). Each
// later failure simply returns, and that destructor frees whatever was made so far.
std::unique_ptr<AudioBackend> OpenALBackend::CreateOrNull(std::string* why) {
    auto fail = [why](std::string reason) -> std::unique_ptr<AudioBackend> {
        if (why) *why = std::move(reason);
        return nullptr;
    };
    std::string loadError;
    if (!LoadOpenAL(&loadError)) return fail("OpenAL cannot be loaded (" + loadError + ")");
    auto state = std::make_unique<State>();
    state->device = Api().alcOpenDevice(nullptr);
    if (!state->device) return fail("the default device did not open");
    state->context = Api().alcCreateContext(state->device, nullptr);
    if (!state->context) return fail("no context could be made on the device");
    if (!Api().alcMakeContextCurrent(state->context))
        return fail("the device's context could not be made current");

    // The format belongs to an extension, so its value is asked for by name at run time. Without
    // the extension floatFormat stays AL_NONE and BufferFor converts samples to 16 bits.
    if (Api().alIsExtensionPresent("AL_EXT_FLOAT32"))
        state->floatFormat = Api().alGetEnumValue("AL_FORMAT_MONO_FLOAT32");
    // Each voice a plain, unplaced source: at the listener, never attenuated by distance.
    Api().alGetError();
    for (int i = 0; i < kMaxVoices; ++i) {
        ALuint source = 0;
        Api().alGenSources(1, &source);
        // If the device stops after 20 sources, the pool holds 20 and a Start while all of them
        // are taken returns 0.
        if (Api().alGetError() != AL_NO_ERROR) break;  // a device may give fewer; the pool is what it gives
        Api().alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
        Api().alSource3f(source, AL_POSITION, 0, 0, 0);
        Api().alSourcef(source, AL_ROLLOFF_FACTOR, 0);
        state->sources.push_back(source);
    }
    if (state->sources.empty()) return fail("the device gave no sources");
    // Reversed because Start takes from the back, so the sources go out in the order they were
    // made.
    state->freeSources.assign(state->sources.rbegin(), state->sources.rend());
    return std::unique_ptr<AudioBackend>(new OpenALBackend(std::move(state)));
}

OpenALBackend::OpenALBackend(std::unique_ptr<State> state) : state_(std::move(state)) {}

// Defined here, where State is complete; the header only declares it, and unique_ptr needs the
// full type to delete it.
OpenALBackend::~OpenALBackend() = default;

VoiceId OpenALBackend::Start(std::shared_ptr<const AudioClip> clip, const VoiceParams& params) {
    if (!clip) return 0;
    State& s = *state_;
    s.Bind();
    // A full pool turns the new sound away instead of cutting off an older one. This and the
    // buffer check come before a source is taken, so a failed Start leaves the pool as it was.
    if (s.freeSources.empty()) return 0;
    ALuint buffer = s.BufferFor(clip);
    if (!buffer) return 0;
    ALuint source = s.freeSources.back();
    s.freeSources.pop_back();
    Api().alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
    // A reused source keeps the settings of its last voice, so gain, pitch and looping are all set
    // again. AL rejects a negative gain, which would leave the old value in place; hence the
    // clamp.
    Api().alSourcef(source, AL_GAIN, std::max(params.Gain(), 0.0f));
    Api().alSourcef(source, AL_PITCH, std::max(params.pitch, 0.0f));
    Api().alSourcei(source, AL_LOOPING, params.loop ? AL_TRUE : AL_FALSE);
    Api().alSourcePlay(source);
    // Ids count up while sources are reused, so an id kept from an ended voice does not reach the
    // next voice on the same source.
    VoiceId id = s.nextId++;
    s.voices.push_back({id, source, std::move(clip)});
    return id;
}

void OpenALBackend::Stop(VoiceId voice) {
    State& s = *state_;
    s.Bind();
    auto found = std::find_if(s.voices.begin(), s.voices.end(),
                              [voice](const State::Voice& v) { return v.id == voice; });
    if (found == s.voices.end()) return;
    // Release reads the voice, so it has to come before the erase that destroys it.
    s.Release(*found);
    s.voices.erase(found);
}

void OpenALBackend::SetGain(VoiceId voice, float gain) {
    state_->Bind();
    if (State::Voice* v = state_->Find(voice)) Api().alSourcef(v->source, AL_GAIN, std::max(gain, 0.0f));
}

void OpenALBackend::SetPitch(VoiceId voice, float pitch) {
    state_->Bind();
    if (State::Voice* v = state_->Find(voice)) Api().alSourcef(v->source, AL_PITCH, std::max(pitch, 0.0f));
}

// Turning looping off during playback lets the current pass run to its end, after which the voice
// stops by itself.
void OpenALBackend::SetLooping(VoiceId voice, bool loop) {
    state_->Bind();
    if (State::Voice* v = state_->Find(voice))
        Api().alSourcei(v->source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
}

bool OpenALBackend::IsPlaying(VoiceId voice) const {
    state_->Bind();
    const State::Voice* v = state_->Find(voice);
    return v && state_->Sounding(*v);
}

// Returns 0 for unknown and ended voices as well as for one just started; IsPlaying tells them
// apart.
double OpenALBackend::Position(VoiceId voice) const {
    state_->Bind();
    const State::Voice* v = state_->Find(voice);
    if (!v || !state_->Sounding(*v)) return 0.0;
    ALfloat seconds = 0;
    Api().alGetSourcef(v->source, AL_SEC_OFFSET, &seconds);
    return seconds;
}

void OpenALBackend::Update(float /*realSeconds*/) {
    State& s = *state_;
    s.Bind();
    // Voices go before buffers: erasing a voice may drop the last hold on its clip, and the second
    // pass then frees that clip's buffer in the same update, already detached by Release.
    std::erase_if(s.voices, [&s](const State::Voice& v) {
        if (s.Sounding(v)) return false;
        s.Release(v);
        return true;
    });
    std::erase_if(s.buffers, [](const auto& entry) {
        if (!entry.second.clip.expired()) return false;
        Api().alDeleteBuffers(1, &entry.second.buffer);
        return true;
    });
}

int OpenALBackend::voiceCount() const { return static_cast<int>(state_->voices.size()); }

// The entry of an expired clip is still counted until Update, or a Start that meets its address
// again, removes it.
int OpenALBackend::bufferCount() const { return static_cast<int>(state_->buffers.size()); }

// Never returns null, so callers need no check of their own.
std::unique_ptr<AudioBackend> MakeAudioBackend(const TimeState& time) {
    std::string why;
    if (std::unique_ptr<AudioBackend> backend = OpenALBackend::CreateOrNull(&why)) return backend;
    Log::Warning("Audio: no sound device (" + why + "); playing silently");
    return std::make_unique<NullAudioBackend>(time);
}

}  // namespace engine
