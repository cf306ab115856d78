/*
 * Turns a sound file into interleaved 16-bit samples, the decoder picked by the path's suffix; a
 * file that cannot be opened comes back with zero channels and no samples.
 */
#include "assets/audio_files.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>

// The decoder's implementation is compiled in this file only; it leaves a few one-letter
// macros behind.
#include <stb/stb_vorbis.h>
#undef L
#undef C
#undef R

DecodedAudio decodeOgg(const std::string& path) {
    DecodedAudio d;
    short* out = nullptr;
    const int frames = stb_vorbis_decode_filename(path.c_str(), &d.channels, &d.rate, &out);
    if (frames > 0 && out) {
        // The decoder counts frames per channel, so 100 stereo frames copy 200 shorts.
        d.samples.assign(out, out + std::size_t(frames) * std::size_t(d.channels));
    } else {
        d.channels = 0;
    }
    std::free(out);
    return d;
}

DecodedAudio readWav(const std::string& path) {
    DecodedAudio d;
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() < 44 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) return d;
    auto u16 = [&](std::size_t at) {
        // Without the uint8_t casts, bytes from 0x80 up could sign-extend over the high byte; 0x44
        // 0xAC reads as 44100.
        return unsigned(std::uint8_t(bytes[at])) | unsigned(std::uint8_t(bytes[at + 1])) << 8;
    };
    if (u16(20) != 1 || u16(34) != 16) return d; // 16-bit PCM only
    // Everything past the header is taken as samples; an odd last byte is dropped.
    for (std::size_t i = 44; i + 1 < bytes.size(); i += 2) d.samples.push_back(short(std::int16_t(u16(i))));
    d.channels = int(u16(22));
    d.rate = int(u16(24) | u16(26) << 16);
    return d;
}

DecodedAudio readSoundFile(const std::string& path) {
    // The length check keeps size() - 4 from wrapping; the match is case-sensitive.
    return path.size() > 4 && path.compare(path.size() - 4, 4, ".ogg") == 0 ? decodeOgg(path) : readWav(path);
}
