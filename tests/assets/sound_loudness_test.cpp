// The mix as a player hears it: every song at one integrated loudness well under the effects,
// every effect at its own level (what matters most above the rest, the sounds that play all the
// time a little under it, the laser charge far under it), no true peak above -1 dB, no DC.
#include "assets/audio_files.h"
#include "backends/headless/headless.h"
#include "engine/assets.h"

#include <ebur128.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr double kSongLufs = -26.0;
constexpr double kEffectLufs = -21.0;
constexpr double kToleranceLu = 1.0;
constexpr double kTruePeakCeilingDb = -1.0;

// Effects whose level differs from the common one, in LU.
const std::map<std::string, double> kEffectOffsets = {
    {"snd_explosion", 4.0}, {"snd_game_over", 3.0}, {"snd_bounce", -2.5},       {"snd_paddle", -2.5},
    {"snd_select", -2.5},   {"snd_clink", -2.5},    {"snd_charge_laser", -8.0},
};

struct Meter {
    explicit Meter(int rate)
        : st(ebur128_init(1, unsigned(rate), EBUR128_MODE_I | EBUR128_MODE_LRA | EBUR128_MODE_TRUE_PEAK)) {}
    ~Meter() { ebur128_destroy(&st); }
    Meter(const Meter&) = delete;
    Meter& operator=(const Meter&) = delete;
    void add(const std::vector<short>& s) { ebur128_add_frames_short(st, s.data(), s.size()); }
    double momentary() {
        double v = -HUGE_VAL;
        ebur128_loudness_momentary(st, &v);
        return v;
    }
    double integrated() {
        double v = -HUGE_VAL;
        ebur128_loudness_global(st, &v);
        return v;
    }
    double range() {
        double v = 0;
        ebur128_loudness_range(st, &v);
        return v;
    }
    double truePeakDb() {
        double v = 0;
        ebur128_true_peak(st, 0, &v);
        return 20 * std::log10(std::max(v, 1e-9));
    }
    ebur128_state* st;
};

// How loud an effect lands: its loudest 400 ms window, the sound padded with silence and the
// window moved on 10 ms at a time.
double loudestMomentary(Meter& m, const DecodedAudio& d) {
    const std::size_t hop = std::size_t(d.rate) / 100, window = std::size_t(d.rate) * 4 / 10;
    std::vector<short> padded(window, 0);
    padded.insert(padded.end(), d.samples.begin(), d.samples.end());
    padded.insert(padded.end(), window, 0);
    double loudest = -HUGE_VAL;
    for (std::size_t at = 0; at < padded.size(); at += hop) {
        const std::size_t end = std::min(padded.size(), at + hop);
        m.add(std::vector<short>(padded.begin() + long(at), padded.begin() + long(end)));
        if (at >= window) loudest = std::max(loudest, m.momentary());
    }
    return loudest;
}

struct Loaded {
    std::string name;
    DecodedAudio audio;
};

std::vector<Loaded> loadAll(bool songs) {
    auto assets = loadGameAssets();
    std::vector<Loaded> out;
    for (const auto& [name, info] : assets->sounds()) {
        if ((name.rfind("snd_song", 0) == 0) != songs) continue;
        out.push_back({name, readSoundFile((std::filesystem::path(assets->dir()) / info.file).string())});
    }
    return out;
}

} // namespace

TEST(SoundLoudness, SongsSitAtOneLoudnessUnderTheEffectsAndTheirSectionsContrast) {
    const auto songs = loadAll(true);
    ASSERT_EQ(songs.size(), 5u);
    for (const auto& [name, d] : songs) {
        ASSERT_EQ(d.channels, 1) << name;
        Meter m(d.rate);
        m.add(d.samples);
        EXPECT_NEAR(m.integrated(), kSongLufs, kToleranceLu) << name;
        EXPECT_LE(m.truePeakDb(), kTruePeakCeilingDb) << name;
        // the sections contrast: a quiet one and a full one are some LU apart
        EXPECT_GE(m.range(), 3.5) << name << " sounds the same all through";
    }
}

TEST(SoundLoudness, EffectsLandAtTheirOwnLevels) {
    const auto effects = loadAll(false);
    ASSERT_GT(effects.size(), kEffectOffsets.size());
    for (const auto& [name, d] : effects) {
        ASSERT_EQ(d.channels, 1) << name;
        const auto off = kEffectOffsets.find(name);
        const double target = kEffectLufs + (off == kEffectOffsets.end() ? 0.0 : off->second);
        Meter m(d.rate);
        EXPECT_NEAR(loudestMomentary(m, d), target, kToleranceLu) << name;
        EXPECT_LE(m.truePeakDb(), kTruePeakCeilingDb) << name;
    }
    for (const auto& entry : kEffectOffsets) {
        const auto& name = entry.first; // Clang 14 lambdas cannot capture a structured binding
        EXPECT_TRUE(std::any_of(effects.begin(), effects.end(), [&](const Loaded& l) {
            return l.name == name;
        })) << name;
    }
}

// A file's mean stays near zero, as a whole and over every second of it, so no file pushes the
// speaker off centre or drifts below hearing.
TEST(SoundLoudness, NoFileCarriesDc) {
    constexpr double kMaxMean = 0.002; // about -54 dB of full scale
    for (bool songs : {false, true}) {
        for (const auto& [name, d] : loadAll(songs)) {
            ASSERT_FALSE(d.samples.empty()) << name;
            const std::size_t window = std::min(d.samples.size(), std::size_t(d.rate));
            double whole = 0, worst = 0, acc = 0;
            for (std::size_t i = 0; i < d.samples.size(); ++i) {
                acc += d.samples[i] / 32768.0;
                whole += d.samples[i] / 32768.0;
                if (i >= window) acc -= d.samples[i - window] / 32768.0;
                if (i + 1 >= window) worst = std::max(worst, std::abs(acc / double(window)));
            }
            EXPECT_LE(std::abs(whole / double(d.samples.size())), kMaxMean) << name;
            EXPECT_LE(worst, 4 * kMaxMean) << name << ": a second of it drifts off centre";
        }
    }
}
