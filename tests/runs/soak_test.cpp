// Seeded random input through the whole game, menus to late levels, on one data folder that
// lives across runs: nothing may throw, and the saved files must still parse afterwards.
#include "autopilot/autoplay.h"
#include "backends/headless/headless.h"
#include "engine/folder_storage.h"
#include "engine/ini.h"
#include "engine/random.h"
#include "engine/world.h"
#include "game/game.h"
#include "game/globals.h"
#include "player/ball.h"
#include "player/paddle.h"
#include "runs/run_log.h"
#include "startup/saved_state.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <array>
#include <filesystem>
#include <random>
#include <string>
#include <utility>

namespace {
namespace fs = std::filesystem;

// Where the title, options, shop, pause and end screens keep their buttons (Quit left out;
// Play, Resume and Play Again come up more often, so runs get going).
constexpr std::pair<double, double> kMenuSpots[] = {
    {48, 80},  {48, 80}, {48, 80}, {48, 131}, {48, 96}, {48, 112}, {84, 148}, {12, 10},  {26, 142},
    {70, 142}, {48, 64}, {48, 64}, {12, 30},  {36, 30}, {60, 30},  {84, 30},  {12, 48},  {36, 48},
    {60, 48},  {84, 48}, {12, 66}, {36, 66},  {60, 66}, {84, 66},  {48, 131}, {48, 145}, {48, 150},
};

class Soak {
  public:
    Soak(std::uint64_t seed, fs::path dir) : rng_(seed), dir_(std::move(dir)), seed_(seed) { restart(); }

    // One step of random input. Late runs jump each new game to the last zones with every
    // powerup on, so bosses, satellites, the strongest eyes and slow motion come up.
    void step(bool late) {
        if (rig_->world.ended()) restart(); // Quit was pressed: start the game again on the same saves
        World& w = rig_->world;
        ScriptedInput& in = rig_->input;
        if (in.state.buttonHeld && chance(0.2)) in.release();
        if (in.state.escapeHeld && chance(0.5)) in.key(Key::Escape, false);
        if (in.state.backspaceHeld && chance(0.5)) in.key(Key::Backspace, false);
        const double roll = real(0, 1);
        if (roll < 0.03) {
            const auto& [x, y] = kMenuSpots[std::size_t(rng_.integer(0, int(std::size(kMenuSpots)) - 1))];
            in.pointer(x + real(-3, 3), y + real(-2, 2));
            in.press();
        } else if (roll < 0.032) {
            in.key(chance(0.5) ? Key::Escape : Key::Backspace, true);
        } else if (roll < 0.045) {
            in.pointer(real(-40, 136), real(-40, 200));
        } else if (roll < 0.05) {
            in.press();
        } else if (w.roomName() == "game") {
            followBall(w);
        }
        if (late && w.roomName() == "game") boost(w);
        rig_->run(1);
        rig_->allSounds.clear();
    }

  private:
    void restart() {
        rig_.reset();
        rig_ = std::make_unique<HeadlessRig>(seed_++, dir_);
        startGame(rig_->world);
    }
    double real(double a, double b) { return rng_.real(a, b); }
    bool chance(double p) { return real(0, 1) < p; }

    // Every kind of powerup, dropped right over the paddle now and then.
    void boost(World& w) {
        Globals& g = globals(w);
        if (g.score == -1) { // a run that has just begun
            g.score = double(rng_.integer(23, 29));
            g.struct_powerups.unlocked.fill(true);
            g.struct_powerups.enabled.fill(true);
        }
        if (chance(0.005)) w.createByName("Powerup", rig_->input.state.pointerX, 130, 90);
    }

    // Mostly under a ball, so runs last long enough to see a few waves.
    void followBall(World& w) {
        double target = -1;
        w.forEach<Ball>([&](Ball& b) {
            if (target < 0) target = b.x;
        });
        if (target >= 0 && chance(0.9)) rig_->input.pointer(target + real(-6, 6), real(130, 158));
    }

    Random rng_; // the game's own generator: a failing seed replays alike on every standard library
    fs::path dir_;
    std::uint64_t seed_;
    std::unique_ptr<HeadlessRig> rig_;
};

// What is wrong with the saved files in a folder, or "" when both read back cleanly.
std::string savedFilesProblem(const fs::path& dir) {
    FolderStorage storage(dir);
    if (const auto settings = storage.read(kSettingsFile)) {
        bool clean = false;
        const IniFile ini = IniFile::parse(*settings, &clean);
        if (!clean) return "the settings file has unreadable lines";
        for (const char* key :
             {"sfxVolume", "musicVolume", "forceTutorial", "fullscreen", "currency", "highscore"})
            if (!ini.real("Settings", key)) return std::string("the settings file has no number for ") + key;
    }
    if (const auto bytes = storage.read(kPowerupFile)) {
        if (bytes->empty() || bytes->back() != '\0') return "the powerup file does not end in a zero byte";
        const auto j = nlohmann::json::parse(bytes->substr(0, bytes->find('\0')), nullptr, false);
        if (!j.is_object()) return "the powerup file is not a JSON object";
        for (const char* member : {"unlocked", "enabled", "name", "description"})
            if (!j.contains(member) || !j[member].is_array() || j[member].size() != 12)
                return std::string("the powerup file has no twelve \"") + member + "\"";
    }
    return "";
}

struct TempDir {
    TempDir()
        : path(fs::temp_directory_path() / ("eyebounce_soak_" + std::to_string(std::random_device{}()))) {
        fs::create_directories(path);
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    fs::path path;
};

TEST(GameSoak, RandomInputThroughMenusAndLateLevelsKeepsTheSavesReadable) {
    TempDir dir;
    for (std::uint64_t seed : {3u, 17u}) {
        for (bool late : {false, true}) {
            Soak soak(seed, dir.path);
            ASSERT_NO_THROW(for (int i = 0; i < 2500; ++i) soak.step(late)) << "seed " << seed;
            EXPECT_EQ(savedFilesProblem(dir.path), "") << "seed " << seed;
        }
    }
}

// The autopilot through late levels and a boss, with every kind of powerup dropped over the
// paddle in turn, and a weaker one through game overs and Play Again: nothing may throw, the
// runs get somewhere, every kind is caught, the saves still read back.
TEST(GameSoak, TheAutopilotThroughLateLevelsAndGameOversKeepsTheSavesReadable) {
    TempDir dir;
    struct Case {
        std::uint64_t seed;
        double skill;
        int startLevel, steps;
        bool drops;
    } cases[] = {{3, 1, 24, 6000, true}, {11, 1, 19, 6000, true}, {7, 0, -1, 20000, false}};
    std::array<int, 12> caught{};
    int runsEnded = 0, bosses = 0, kind = 0;
    for (const Case& c : cases) {
        autopilot::SessionSetup setup;
        setup.seed = c.seed;
        setup.skill = c.skill;
        setup.startLevel = c.startLevel;
        setup.powerups = autopilot::parsePowerupSet("all");
        HeadlessRig rig(c.seed, dir.path);
        World& w = rig.world;
        autopilot::Session session(setup);
        startGame(w);
        ASSERT_NO_THROW(for (int i = 0; i < c.steps && session.log().runsEnded() < 2; ++i) {
            const Entity* paddle = w.roomName() == "game" ? w.first<Paddle>() : nullptr;
            if (c.drops && i % 300 == 0 && paddle && paddle->y < w.roomHeight())
                if (Entity* pu = w.createByName("Powerup", paddle->x, 110, 90)) pu->frame = kind++ % 12;
            session.beforeStep(rig.world, rig.input.state);
            rig.run(1);
            session.afterStep(rig.world);
            rig.allSounds.clear();
        }) << "seed "
           << c.seed;
        const auto& runs = session.log().runs();
        ASSERT_FALSE(runs.empty()) << "seed " << c.seed;
        if (c.startLevel >= 0) {
            EXPECT_GT(runs[0].level, c.startLevel) << "seed " << c.seed;
        }
        for (const auto& r : runs) {
            EXPECT_NE(r.end, "stalled") << "seed " << c.seed;
            for (std::size_t k = 0; k < 12; ++k) caught[k] += r.caught[k];
            bosses += r.bosses;
        }
        runsEnded += session.log().runsEnded();
        EXPECT_EQ(savedFilesProblem(dir.path), "") << "seed " << c.seed;
    }
    for (std::size_t k = 0; k < 12; ++k) EXPECT_GT(caught[k], 0) << "powerup " << k;
    EXPECT_GT(bosses, 0);
    EXPECT_GT(runsEnded, 0); // the weak player lost and played again
}

} // namespace
