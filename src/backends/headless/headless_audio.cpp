/*
 * Starts each sound through TimedAudio and logs its arguments with the handle returned.
 */
#include "backends/headless/headless.h"

SoundHandle HeadlessAudio::play(std::string_view asset, double gain, double pitch, bool loop) {
    const SoundHandle h = TimedAudio::play(asset, gain, pitch, loop);
    started_.push_back({std::string(asset), gain, pitch, loop, h});
    return h;
}
