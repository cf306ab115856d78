#pragma once
// Sound kept by the clock alone: each sound "plays" for its length at its pitch, counted in
// steps, and nothing is heard. The game asks the same questions of it as of a real device
// (is it still playing, how loud) and gets the answers it would get there. The headless
// backend records what starts on top of it; the desktop falls back on it with no sound device.
#include "engine/interfaces.h"

#include <string>
#include <string_view>
#include <vector>

class Assets;

struct PlayedSound {
    std::string asset;
    double gain = 1, pitch = 1;
    bool loop = false;
    SoundHandle handle = kNoSound;
};

class TimedAudio : public Audio {
  public:
    explicit TimedAudio(const Assets& assets) : assets_(assets) {}
    SoundHandle play(std::string_view asset, double gain, double pitch, bool loop) override;
    bool isPlaying(SoundHandle h) const override;
    bool isAssetPlaying(std::string_view asset) const override;
    void stop(SoundHandle h) override;
    void stopAsset(std::string_view asset) override;
    void setGain(SoundHandle h, double gain) override;
    void update() override; // one step passes: sounds past their length (at their pitch) end

    double gainOf(SoundHandle h) const; // -1 when not playing
    // Every sound playing now, oldest first.
    std::vector<PlayedSound> playing() const;

  private:
    struct Voice {
        PlayedSound s;
        double stepsLeft; // < 0: looping
    };
    const Assets& assets_;
    std::vector<Voice> voices_;
    SoundHandle next_ = 1;
};
