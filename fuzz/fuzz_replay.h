#pragma once
// What the replay targets share: half the inputs get a check value that fits, so that the
// fuzzer reaches past it into the records.
#include "engine/replay.h"

#include <cstdint>
#include <string>
#include <string_view>

inline std::string replayBytes(const std::uint8_t* data, std::size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    if (size > 14 && (data[size - 1] & 1)) {
        const std::uint32_t crc = replayCrc32(std::string_view(bytes).substr(0, size - 4));
        for (int i = 0; i < 4; ++i) bytes[size - 4 + std::size_t(i)] = char((crc >> (8 * i)) & 0xFF);
    }
    return bytes;
}
