// Reading the game's rendered sound files back as samples, for tests that listen to them.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

struct DecodedAudio {
    int channels = 0, rate = 0;
    std::vector<short> samples; // interleaved
    std::size_t frames() const { return samples.size() / std::size_t(channels > 0 ? channels : 1); }
};

// An Ogg Vorbis file; channels stays 0 when it does not decode.
DecodedAudio decodeOgg(const std::string& path);
// A 16-bit PCM WAV with the plain 44-byte header the asset build writes; channels stays 0 when
// the file is not one.
DecodedAudio readWav(const std::string& path);
// Either, by the file's extension.
DecodedAudio readSoundFile(const std::string& path);
