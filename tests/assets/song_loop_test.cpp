// Songs loop: the step from a song's last sample back to its first is no bigger than the steps
// its samples take anyway around that point, so the loop seam makes no click.
#include "assets/audio_files.h"
#include "backends/headless/headless.h"
#include "engine/assets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

TEST(AssetManifestSongs, LoopSeamsMakeNoClick) {
    auto assets = loadGameAssets();
    for (int k = 1; k <= 5; ++k) {
        const std::string name = "snd_song" + std::to_string(k);
        const SoundInfo* info = assets->sound(name);
        ASSERT_NE(info, nullptr) << name;
        const DecodedAudio d = decodeOgg((std::filesystem::path(assets->dir()) / info->file).string());
        ASSERT_GT(d.channels, 0) << name << " did not decode";
        EXPECT_EQ(d.rate, 44100) << name;
        const std::size_t n = d.frames();
        EXPECT_NEAR(double(n) / d.rate, info->seconds, 0.05) << name;
        ASSERT_GT(n, 4096u);
        for (int c = 0; c < d.channels; ++c) {
            auto at = [&](std::size_t i) {
                return double(d.samples[(i % n) * std::size_t(d.channels) + std::size_t(c)]);
            };
            // the neighbouring steps within 20 ms either side of the seam
            const std::size_t window = 882;
            std::vector<double> steps;
            for (std::size_t i = n - window; i < n - 1; ++i) steps.push_back(std::abs(at(i + 1) - at(i)));
            for (std::size_t i = 0; i < window; ++i) steps.push_back(std::abs(at(i + 1) - at(i)));
            std::sort(steps.begin(), steps.end());
            const double typical = steps[steps.size() * 95 / 100];
            const double seam = std::abs(at(0) - at(n - 1));
            EXPECT_LE(seam, typical + 64) << name << " channel " << c << ": the seam jumps " << seam
                                          << " where neighbouring steps reach " << typical;
        }
    }
}
