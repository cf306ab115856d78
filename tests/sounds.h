#pragma once
// Counting the sounds a test heard.
#include "backends/headless/headless.h"

#include <algorithm>
#include <string_view>
#include <vector>

// How many of `sounds` are of `asset`.
inline int countSounds(const std::vector<PlayedSound>& sounds, std::string_view asset) {
    return int(
        std::count_if(sounds.begin(), sounds.end(), [&](const PlayedSound& s) { return s.asset == asset; }));
}
