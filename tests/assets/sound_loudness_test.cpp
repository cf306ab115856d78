// The mix as a player hears it: every song at one integrated loudness well under the effects,
// every effect at the level of its tier (the more a player must notice it, the louder), no
// true peak above -1 dB, no DC.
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

// The effects by how much the player must notice them, loudest first, each tier at its offset
// from the common level in LU. An effect left out sits with the game's events, at 0.
struct Tier {
    const char* name;
    double offsetLu;
    std::vector<std::string> sounds;
};
const std::vector<Tier> kTiers = {
    {"blast", 4.0, {"snd_explosion"}},
    {"ending", 3.0, {"snd_game_over"}},
    {"alert", 1.5, {"snd_critical", "snd_powerup", "snd_paddle_hurt", "snd_highscore"}},
    {"event", 0.0, {}},
    {"menu", -1.25, {"snd_blip", "snd_bump", "snd_buzzer"}},
    {"frequent", -2.5, {"snd_bounce", "snd_paddle", "snd_select", "snd_clink"}},
    {"background", -8.0, {"snd_charge_laser"}},
};
// Tiers are 1 to 1.5 LU apart, so an effect keeps to half a unit of its own.
constexpr double kEffectToleranceLu = 0.5;

std::size_t tierOf(const std::string& sound) {
    for (std::size_t t = 0; t < kTiers.size(); ++t)
        if (std::find(kTiers[t].sounds.begin(), kTiers[t].sounds.end(), sound) != kTiers[t].sounds.end())
            return t;
    return 3; // the game's events
}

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

TEST(SoundLoudness, EffectsLandAtTheirTiersLevels) {
    const auto effects = loadAll(false);
    std::vector<std::vector<double>> byTier(kTiers.size());
    for (const auto& [name, d] : effects) {
        ASSERT_EQ(d.channels, 1) << name;
        const std::size_t t = tierOf(name);
        Meter m(d.rate);
        const double loudest = loudestMomentary(m, d);
        EXPECT_NEAR(loudest, kEffectLufs + kTiers[t].offsetLu, kEffectToleranceLu)
            << name << " (" << kTiers[t].name << ")";
        EXPECT_LE(m.truePeakDb(), kTruePeakCeilingDb) << name;
        byTier[t].push_back(loudest);
    }
    for (const Tier& tier : kTiers) {
        for (const auto& name : tier.sounds) {
            EXPECT_TRUE(std::any_of(effects.begin(), effects.end(), [&](const Loaded& l) {
                return l.name == name;
            })) << name;
        }
    }
    // every tier stands clear of the one under it: its quietest above the other's loudest
    for (std::size_t t = 0; t + 1 < kTiers.size(); ++t) {
        ASSERT_FALSE(byTier[t].empty()) << kTiers[t].name;
        ASSERT_FALSE(byTier[t + 1].empty()) << kTiers[t + 1].name;
        EXPECT_GT(*std::min_element(byTier[t].begin(), byTier[t].end()),
                  *std::max_element(byTier[t + 1].begin(), byTier[t + 1].end()) + 0.5)
            << kTiers[t].name << " against " << kTiers[t + 1].name;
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
