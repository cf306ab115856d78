/*
 * Plays sounds on a fixed pool of OpenAL sources. `play` resolves the asset, opens a stream for a
 * song or takes the cached buffer of an effect, then claims a voice and returns a new handle. The
 * other calls look the voice up by that handle or by asset name, and do nothing once it has been
 * released. `update` has to run regularly, as it feeds the songs and gives finished voices back to
 * the pool.
 */
#include "backends/desktop/openal_audio.h"

#include "engine/assets.h"
#include "engine/timed_audio.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <SDL.h>

#include <algorithm>
#include <stdexcept>

namespace {

// The match is case-sensitive: a name ending in ".OGG" is taken for an effect and goes to the WAV
// decoder.
bool isSong(const std::string& file) {
    return file.size() >= 4 && file.compare(file.size() - 4, 4, ".ogg") == 0;
}

// A WAV file as 16-bit samples in one or two channels, whatever it was stored as.
unsigned decodeWav(const std::string& path) {
    SDL_AudioSpec wav;
    Uint8* data = nullptr;
    Uint32 len = 0;
    if (!SDL_LoadWAV(path.c_str(), &wav, &data, &len)) return 0;
    int channels = std::min<int>(wav.channels, 2);
    SDL_AudioCVT cvt;
    // Negative means no conversion exists, 0 that the samples already fit, positive that they must
    // be converted. The rate stays the file's own, so nothing is resampled.
    int needed =
        SDL_BuildAudioCVT(&cvt, wav.format, wav.channels, wav.freq, AUDIO_S16SYS, Uint8(channels), wav.freq);
    if (needed < 0) {
        SDL_FreeWAV(data);
        return 0;
    }
    // SDL converts in place, so the buffer must hold the largest intermediate size: 1000 bytes of
    // 8-bit sound with a `len_mult` of 2 need 2000.
    std::vector<Uint8> pcm(std::size_t(len) * std::size_t(std::max(1, cvt.len_mult)));
    std::copy(data, data + len, pcm.begin());
    SDL_FreeWAV(data);
    int bytes = int(len);
    if (needed > 0) {
        cvt.buf = pcm.data();
        cvt.len = int(len);
        if (SDL_ConvertAudio(&cvt) != 0) return 0;
        // The converted length can differ from the buffer's size, so only this many bytes are
        // handed to OpenAL.
        bytes = cvt.len_cvt;
    }
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    alBufferData(buffer, channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, pcm.data(), bytes, wav.freq);
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &buffer);
        return 0;
    }
    return buffer;
}

} // namespace

OpenAlAudio::OpenAlAudio(const Assets& assets, int voices) : assets_(assets) {
    device_ = alcOpenDevice(nullptr);
    if (!device_) throw std::runtime_error("no sound device opens");
    // The library's own mixing periods: no refresh rate is asked for. Fewer mixes a second
    // mean longer periods, of which the library keeps several queued, so an effect would be
    // heard later; its defaults (three periods of 1024 frames, some 70 ms at 44.1 kHz) are
    // already more buffering than an arcade game's effects like.
    context_ = alcCreateContext(device_, nullptr);
    if (!context_ || !alcMakeContextCurrent(context_)) {
        // The destructor does not run when a constructor throws, so what was opened is closed by
        // hand here.
        if (context_) alcDestroyContext(context_);
        alcCloseDevice(device_);
        throw std::runtime_error("the sound device gives no context");
    }
    voices_.resize(std::size_t(std::max(1, voices)));
    for (Voice& v : voices_) {
        alGenSources(1, &v.source);
        // Every sound plays straight, not placed in space.
        alSourcei(v.source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(v.source, AL_POSITION, 0, 0, 0);
    }
}

OpenAlAudio::~OpenAlAudio() {
    // Voices go first: releasing them takes the buffers off the sources, and OpenAL does not
    // delete a buffer still attached to one. The context must stay current until both are gone.
    for (Voice& v : voices_) {
        release(v);
        alDeleteSources(1, &v.source);
    }
    for (auto& [name, buffer] : buffers_)
        if (buffer) alDeleteBuffers(1, &buffer);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
    alcCloseDevice(device_);
}

const char* OpenAlAudio::deviceName() const { return alcGetString(device_, ALC_DEVICE_SPECIFIER); }

unsigned OpenAlAudio::bufferFor(const std::string& asset) {
    auto it = buffers_.find(asset);
    if (it != buffers_.end()) return it->second;
    const SoundInfo* info = assets_.sound(asset);
    unsigned buffer = info ? decodeWav(assets_.dir() + "/" + info->file) : 0;
    buffers_.emplace(asset, buffer); // a file that fails stays silent, without retrying each play
    return buffer;
}

OpenAlAudio::Voice* OpenAlAudio::find(SoundHandle h) {
    // Free voices carry `kNoSound` too, so without this check the search would return one of them.
    if (h == kNoSound) return nullptr;
    for (Voice& v : voices_)
        if (v.handle == h) return &v;
    return nullptr;
}

const OpenAlAudio::Voice* OpenAlAudio::find(SoundHandle h) const {
    return const_cast<OpenAlAudio*>(this)->find(h);
}

bool OpenAlAudio::sounding(const Voice& v) const {
    if (v.handle == kNoSound) return false;
    // The source's own state is not enough for a song: it also stops on an underrun, from which
    // the next refill recovers.
    if (v.stream) return !v.stream->finished();
    ALint state = 0;
    alGetSourcei(v.source, AL_SOURCE_STATE, &state);
    // A paused sound still counts, otherwise `update` would release everything held by
    // `setPaused`.
    return state == AL_PLAYING || state == AL_INITIAL || state == AL_PAUSED;
}

// Frees the voice but keeps its source for the next sound. Stopping a stream also detaches its
// buffers from the source, so only effects need that done here. Gain, pitch and looping stay as
// they were until `play` sets them.
void OpenAlAudio::release(Voice& v) {
    if (v.stream) {
        v.stream->stop();
        v.stream.reset();
    } else {
        alSourceStop(v.source);
        alSourcei(v.source, AL_BUFFER, 0);
    }
    v.handle = kNoSound;
    v.asset.clear();
}

// A free source, else the one of the oldest effect that does not loop (songs and loops are
// never cut off for an effect).
OpenAlAudio::Voice* OpenAlAudio::freeVoice() {
    Voice* oldest = nullptr;
    for (Voice& v : voices_) {
        // A sound that has ended but that `update` has not collected yet is released here, so its
        // voice can be used at once.
        if (v.handle == kNoSound || !sounding(v)) {
            if (v.handle != kNoSound) release(v);
            return &v;
        }
        // With effects started as 5 and 9 and a song as 3, the effect numbered 5 is taken over.
        if (!v.loop && !v.stream && (!oldest || v.startedAt < oldest->startedAt)) oldest = &v;
    }
    if (oldest) release(*oldest);
    // Null when every voice holds a song or a loop; `play` then gives up.
    return oldest;
}

SoundHandle OpenAlAudio::play(std::string_view asset, double gain, double pitch, bool loop) {
    const SoundInfo* info = assets_.sound(asset);
    if (!info) return kNoSound;
    std::unique_ptr<MusicStream> stream;
    unsigned buffer = 0;
    // The sound is loaded before a voice is claimed, so a file that fails does not cut off another
    // effect.
    if (isSong(info->file)) {
        stream = MusicStream::open(assets_.dir() + "/" + info->file);
        if (!stream) return kNoSound;
    } else {
        buffer = bufferFor(info->name);
        if (!buffer) return kNoSound;
    }
    Voice* v = freeVoice();
    if (!v) return kNoSound;
    // Handles count up, so one kept from an earlier sound does not match the voice's new one.
    v->handle = next_++;
    v->asset = info->name;
    v->loop = loop;
    v->startedAt = starts_++;
    // OpenAL rejects a negative gain and a pitch of zero or less, hence the lower limits on both.
    alSourcef(v->source, AL_GAIN, float(std::max(0.0, gain)));
    alSourcef(v->source, AL_PITCH, float(std::max(0.01, pitch)));
    if (stream) {
        v->stream = std::move(stream);
        v->stream->start(v->source, loop);
    } else {
        alSourcei(v->source, AL_BUFFER, ALint(buffer));
        // Written for every effect, because the source keeps the setting of the sound it played
        // before.
        alSourcei(v->source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
        alSourcePlay(v->source);
    }
    return v->handle;
}

bool OpenAlAudio::isPlaying(SoundHandle h) const {
    const Voice* v = find(h);
    return v && sounding(*v);
}

// Compares with the name stored by `play`, which is the one in the asset's `SoundInfo`.
bool OpenAlAudio::isAssetPlaying(std::string_view asset) const {
    return std::any_of(voices_.begin(), voices_.end(), [&](const Voice& v) {
        return v.handle != kNoSound && v.asset == asset && sounding(v);
    });
}

void OpenAlAudio::stop(SoundHandle h) {
    if (Voice* v = find(h)) release(*v);
}

void OpenAlAudio::stopAsset(std::string_view asset) {
    for (Voice& v : voices_)
        if (v.handle != kNoSound && v.asset == asset) release(v);
}

void OpenAlAudio::setGain(SoundHandle h, double gain) {
    if (Voice* v = find(h)) alSourcef(v->source, AL_GAIN, float(std::max(0.0, gain)));
}

void OpenAlAudio::update() {
    for (Voice& v : voices_) {
        if (v.handle == kNoSound) continue;
        // Refilled before the check below, since the refill is what notices the end of a song and
        // restarts one that ran dry.
        if (v.stream && !paused_) v.stream->refill();
        if (!sounding(v)) release(v);
    }
}

void OpenAlAudio::setPaused(bool paused) {
    paused_ = paused;
    for (Voice& v : voices_) {
        if (v.handle == kNoSound) continue;
        ALint state = 0;
        alGetSourcei(v.source, AL_SOURCE_STATE, &state);
        // Only playing sources are paused and only paused ones resumed: playing a stopped source
        // would start its sound over. A song still waiting for its first chunk is in neither state
        // and is started by the next refill.
        if (paused && state == AL_PLAYING) alSourcePause(v.source);
        else if (!paused && state == AL_PAUSED)
            alSourcePlay(v.source);
    }
}

// Counts handles, not audible sounds: a finished one is included until it is released.
int OpenAlAudio::voicesInUse() const {
    return int(
        std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.handle != kNoSound; }));
}

double OpenAlAudio::gainOf(SoundHandle h) const {
    const Voice* v = find(h);
    if (!v) return -1;
    ALfloat gain = 0;
    // Reads back what the source holds. Gains are limited to 0 or more when set, so -1 cannot be
    // mistaken for one.
    alGetSourcef(v->source, AL_GAIN, &gain);
    return gain;
}

std::unique_ptr<Audio> makeDesktopAudio(const Assets& assets, std::string& failure) {
    // Cleared first, so an empty `failure` tells the caller that OpenAL is in use.
    failure.clear();
    try {
        return std::make_unique<OpenAlAudio>(assets);
    } catch (const std::exception& e) {
        failure = std::string("No sound: ") + e.what() + "; the game runs silently";
        return std::make_unique<TimedAudio>(assets); // timed by the clock, nothing heard
    }
}
