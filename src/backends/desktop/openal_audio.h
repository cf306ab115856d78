#pragma once
// Sound on OpenAL Soft. Every playing sound is a source from a fixed pool, with its gain,
// pitch and looping; effects are decoded once into buffers, songs (.ogg) are streamed.
#include "backends/desktop/music_stream.h"
#include "engine/interfaces.h"
#include "engine/types.h"

#include <AL/alc.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class Assets;

class OpenAlAudio : public Audio {
  public:
    // Opens the default output. Throws std::runtime_error when there is none that opens.
    explicit OpenAlAudio(const Assets& assets, int voices = 32);
    ~OpenAlAudio() override;
    OpenAlAudio(const OpenAlAudio&) = delete;
    OpenAlAudio& operator=(const OpenAlAudio&) = delete;

    SoundHandle play(std::string_view asset, double gain, double pitch, bool loop) override;
    bool isPlaying(SoundHandle h) const override;
    bool isAssetPlaying(std::string_view asset) const override;
    void stop(SoundHandle h) override;
    void stopAsset(std::string_view asset) override;
    void setGain(SoundHandle h, double gain) override;
    void update() override; // refills the songs, frees the sources of finished sounds
    void setPaused(bool paused) override;

    int voicesInUse() const;
    double gainOf(SoundHandle h) const; // -1 when the handle has no source
    const char* deviceName() const;

  private:
    struct Voice {
        unsigned source = 0;
        SoundHandle handle = kNoSound; // kNoSound: free
        std::string asset;
        bool loop = false;
        std::uint64_t startedAt = 0; // order of starting, to pick a voice to take over
        std::unique_ptr<MusicStream> stream;
    };
    // The decoded buffer of an effect, made on its first play; 0 when it cannot be read.
    unsigned bufferFor(const std::string& asset);
    Voice* find(SoundHandle h);
    const Voice* find(SoundHandle h) const;
    bool sounding(const Voice& v) const;
    Voice* freeVoice();
    void release(Voice& v);

    const Assets& assets_;
    ALCdevice* device_ = nullptr;
    ALCcontext* context_ = nullptr;
    std::vector<Voice> voices_;
    std::map<std::string, unsigned, std::less<>> buffers_;
    SoundHandle next_ = 1;
    std::uint64_t starts_ = 0;
    bool paused_ = false; // held: no song is refilled, so none that waits for its first buffers starts
};

// The desktop's sound: OpenAL when an output opens; otherwise a silent stand-in that still
// keeps time (sounds end after their length), and `failure` says why.
std::unique_ptr<Audio> makeDesktopAudio(const Assets& assets, std::string& failure);
