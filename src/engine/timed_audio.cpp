#include "engine/timed_audio.h"

#include "engine/assets.h"
#include "engine/types.h"

#include <algorithm>
#include <string>

namespace {
constexpr double kStepsPerSecond = 60;
}

SoundHandle TimedAudio::play(std::string_view asset, double gain, double pitch, bool loop) {
    PlayedSound s{std::string(asset), gain, pitch, loop, next_++};
    // A sound lasts its length at its pitch; one we know nothing of still sounds for a step,
    // so a caller polling isPlaying right after play sees it. A pitch of zero or below would
    // never end, so it counts as 1.
    double steps = 1;
    if (const SoundInfo* info = assets_.sound(asset))
        steps = info->seconds * kStepsPerSecond / (pitch > 0 ? pitch : 1.0);
    voices_.push_back({s, loop ? -1.0 : steps});
    return s.handle;
}

bool TimedAudio::isPlaying(SoundHandle h) const {
    return std::any_of(voices_.begin(), voices_.end(), [h](const Voice& v) { return v.s.handle == h; });
}

bool TimedAudio::isAssetPlaying(std::string_view asset) const {
    return std::any_of(voices_.begin(), voices_.end(),
                       [asset](const Voice& v) { return v.s.asset == asset; });
}

void TimedAudio::stop(SoundHandle h) {
    std::erase_if(voices_, [h](const Voice& v) { return v.s.handle == h; });
}

void TimedAudio::stopAsset(std::string_view asset) {
    std::erase_if(voices_, [asset](const Voice& v) { return v.s.asset == asset; });
}

void TimedAudio::setGain(SoundHandle h, double gain) {
    for (Voice& v : voices_)
        if (v.s.handle == h) v.s.gain = gain;
}

double TimedAudio::gainOf(SoundHandle h) const {
    for (const Voice& v : voices_)
        if (v.s.handle == h) return v.s.gain;
    return -1;
}

std::vector<PlayedSound> TimedAudio::playing() const {
    std::vector<PlayedSound> out;
    for (const Voice& v : voices_) out.push_back(v.s);
    return out;
}

void TimedAudio::update() {
    for (Voice& v : voices_)
        if (v.stepsLeft >= 0) v.stepsLeft -= 1;
    // Looping voices hold -1 and are never counted down. A voice at 0 has had its last step
    // (with a hair of tolerance: 0.7 s is 42.000000000000007 steps in floating point).
    std::erase_if(voices_, [](const Voice& v) { return !v.s.loop && v.stepsLeft <= 1e-9; });
}
