// Replay files: what goes in comes out bit for bit, a damaged file is always refused with a
// reason, and a recorded run plays again to the same checksums, drawn or not.
#include "backends/headless/headless.h"
#include "engine/replay.h"
#include "engine/world.h"
#include "game/game.h"
#include "runs/replay_run.h"
#include "screens/game_over.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include <cmath>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>

namespace {

bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

InputState at(double x, double y, bool held = false, bool pressed = false) {
    InputState s;
    s.pointerX = x;
    s.pointerY = y;
    s.buttonHeld = held;
    s.pressed = pressed;
    return s;
}

Replay smallReplay() {
    Replay r;
    r.start.gameVersion = replayGameVersion();
    r.start.rules = kGameRules;
    r.start.room = "game";
    r.start.globals = {{"score", -1}};
    r.start.firstStep = {{"score", -1}};
    r.start.persistent = nlohmann::json::array();
    r.steps = 500;
    r.ended = "menu";
    r.level = 3;
    r.checksums = {{59, 0x0123456789ABCDEFull}, {119, 42}, {499, 7}};
    return r;
}

TEST(ReplayFormat, InputAndStateComeBackBitForBit) {
    Replay r = smallReplay();
    // Window sixths, whole pixels and their moves, script decimals, a negative zero, far off.
    const double xs[] = {48, 47.0 / 6, 301.0 / 6, 0.1, -0.0, 0.0, -3.5, 1e300, 96, 95};
    std::int64_t step = 0;
    for (double x : xs) {
        step += 3;
        r.inputs.emplace_back(step, at(x, 150 - double(step) / 6, step % 2, step % 4 == 1));
    }
    InputState keys = at(95, 2);
    keys.escapeHeld = keys.backspaceHeld = keys.quitRequested = true;
    r.inputs.emplace_back(step + 1, keys);
    r.start.gameRandom = {1, 2, 3, ~0ull};
    r.start.nextId = 77;

    const Replay back = decodeReplay(encodeReplay(r), kGameRules);
    ASSERT_EQ(back.inputs.size(), r.inputs.size());
    for (std::size_t i = 0; i < r.inputs.size(); ++i) {
        const InputState &a = r.inputs[i].second, &b = back.inputs[i].second;
        EXPECT_EQ(back.inputs[i].first, r.inputs[i].first);
        EXPECT_TRUE(sameBits(a.pointerX, b.pointerX) && sameBits(a.pointerY, b.pointerY)) << "record " << i;
        EXPECT_EQ(std::tuple(a.buttonHeld, a.pressed, a.escapeHeld, a.backspaceHeld, a.quitRequested),
                  std::tuple(b.buttonHeld, b.pressed, b.escapeHeld, b.backspaceHeld, b.quitRequested));
    }
    EXPECT_EQ(back.checksums, r.checksums);
    EXPECT_EQ(back.start.gameRandom, r.start.gameRandom);
    EXPECT_EQ(back.start.nextId, 77u);
    EXPECT_EQ(std::tuple(back.steps, back.ended, back.level), std::tuple(r.steps, r.ended, r.level));
    // Between records the input stays; before the first it is all at rest.
    std::size_t cursor = 0;
    EXPECT_FALSE(back.inputAt(0, cursor).buttonHeld);
    EXPECT_TRUE(sameBits(back.inputAt(7, cursor).pointerX, 47.0 / 6));
    EXPECT_TRUE(back.inputAt(499, cursor).quitRequested);
}

TEST(ReplayFormat, ADamagedFileIsRefusedWithAReason) {
    Replay r = smallReplay();
    for (std::int64_t s = 0; s < 40; ++s) r.inputs.emplace_back(s * 7, at(double(s % 96), 150, s % 3 == 0));
    const std::string good = encodeReplay(r);
    auto refusal = [](const std::string& bytes, int rules = kGameRules) -> std::string {
        try {
            decodeReplay(bytes, rules);
        } catch (const ReplayError& e) {
            return e.what();
        }
        return "";
    };
    for (std::size_t n = 0; n < good.size(); ++n) ASSERT_NE(refusal(good.substr(0, n)), "") << "cut to " << n;
    for (std::size_t bit = 0; bit < good.size() * 8; ++bit) {
        std::string bad = good;
        bad[bit / 8] = char(bad[bit / 8] ^ (1 << (bit % 8)));
        ASSERT_NE(refusal(bad), "") << "bit " << bit << " flipped";
    }
    std::string otherFormat = good;
    otherFormat[8] = 9;
    EXPECT_EQ(refusal(otherFormat), "is a replay of format version 9; this build reads versions 1 to 2");
    EXPECT_EQ(refusal("just some text that is long enough"), "is not a replay of this game");
    EXPECT_NE(refusal(good, kGameRules + 1).find("was recorded under the game's rules revision"),
              std::string::npos);
    EXPECT_EQ(refusal(good), "");
    // What a file claims is bounded before anything is held for it.
    Replay endless = smallReplay();
    endless.steps = kReplayMaxSteps + 1;
    endless.checksums = {{kReplayMaxSteps, 1}};
    EXPECT_EQ(refusal(encodeReplay(endless)), "is damaged (too many steps)");
    EXPECT_EQ(refusal(std::string(kReplayMaxBytes + 1, 'E')), "is far too big for a replay");
    // The last step is proven: a replay without its checksum is refused.
    Replay unproven = smallReplay();
    unproven.checksums.pop_back();
    EXPECT_EQ(refusal(encodeReplay(unproven)), "is damaged (no checksum after its last step)");
}

// Recorded by 0.1.0, before replays named their rules or proved their last step: it reads as of
// the first rules, which are still the game's, and plays to its recorded end with every one of
// its checksums met; a build of other rules refuses it for a clear reason.
TEST(ReplayFormat, AReplayOfTheFirstFormatStillPlays) {
    std::ifstream in(std::filesystem::path(__FILE__).parent_path() / "fixtures" / "recorded-by-0.1.0.ebr",
                     std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    ASSERT_FALSE(bytes.empty());
    const Replay old = decodeReplay(bytes, kGameRules);
    EXPECT_EQ(old.start.gameVersion, "0.1.0");
    EXPECT_EQ(old.start.rules, 1);
    ASSERT_GT(old.steps, 0);
    ASSERT_NE(old.checksums.back().first, old.steps - 1); // no checksum after its last step

    HeadlessRig rig(99);
    startGame(rig.world);
    ReplayCheck check(rig.world, old);
    ReplayInput input(check.replay());
    while (!check.finished()) {
        rig.input.state = input.poll();
        check.beforeStep();
        rig.run(1, false);
        check.afterStep();
    }
    check.finish();
    EXPECT_FALSE(check.difference()) << check.difference()->step << ": " << check.difference()->how;

    try {
        decodeReplay(bytes, kGameRules + 1);
        ADD_FAILURE() << "read under rules " << kGameRules + 1;
    } catch (const ReplayError& e) {
        EXPECT_STREQ(e.what(), "was recorded under the game's rules revision 1 (game version 0.1.0); this "
                               "build plays revision 2");
    }
}

// A scripted session: title, Play, the tutorial's pages, play with the paddle swept, then
// Play Again.
struct Session {
    explicit Session(std::uint64_t seed) : rig(seed) { startGame(rig.world); }
    void input(int s) {
        if (s % 40 == 0 && rig.world.roomName() != "game") {
            rig.pointer(48, 80);
            rig.input.press();
        } else if (s % 40 == 1) {
            rig.input.release();
        }
        if (rig.world.roomName() == "game") rig.pointer(48 + 40 * std::sin(s / 25.0), 150);
        if (s % 40 == 0 && rig.world.first<GameOver>()) {
            rig.pointer(48, 131);
            rig.input.press();
        }
    }
    HeadlessRig rig;
};

Replay recordRun(std::uint64_t seed, int steps, int drawEvery = 1) {
    Session session(seed);
    RunRecorder recorder(session.rig.world, seed);
    std::optional<Replay> run;
    recorder.onRun = [&](const Replay& r) {
        if (!run) run = r;
    };
    for (int s = 0; s < steps && !run; ++s) {
        session.input(s);
        recorder.beforeStep();
        session.rig.run(1, drawEvery > 0 && s % drawEvery == 0);
        recorder.afterStep();
    }
    recorder.stop();
    EXPECT_TRUE(run.has_value());
    return run.value_or(Replay{});
}

// The run played again from the file, drawn or not; the replayed run's own record.
Replay replayRun(const Replay& r, bool drawn) {
    HeadlessRig rig(99); // another seed: the replay brings the generator's state
    startGame(rig.world);
    RunRecorder recorder(rig.world, 99);
    std::optional<Replay> run;
    recorder.onRun = [&](const Replay& done) {
        if (!run) run = done;
    };
    startReplayRun(rig.world, r, &recorder);
    std::size_t cursor = 0;
    for (std::int64_t s = 0; s < r.steps && !run; ++s) {
        rig.input.state = r.inputAt(s, cursor);
        recorder.beforeStep();
        rig.run(1, drawn);
        recorder.afterStep();
    }
    recorder.stop();
    return run.value_or(Replay{});
}

TEST(ReplayRun, ARecordedRunPlaysAgainToTheSameChecksumsDrawnOrNot) {
    // Drawn only every third step while recording, as a loop that catches up would.
    const Replay recorded = decodeReplay(encodeReplay(recordRun(4, 6000, 3)), kGameRules);
    ASSERT_GE(recorded.checksums.size(), 5u);
    EXPECT_EQ(recorded.ended, "gameover");
    EXPECT_GE(recorded.level, 0);
    for (bool drawn : {true, false}) {
        const Replay again = replayRun(recorded, drawn);
        EXPECT_EQ(again.checksums, recorded.checksums) << (drawn ? "drawn" : "undrawn");
        EXPECT_EQ(std::tuple(again.steps, again.ended, again.level),
                  std::tuple(recorded.steps, recorded.ended, recorded.level));
    }
}

TEST(ReplayRun, AChangedInputChangesTheChecksumsFromWhereItActs) {
    Replay recorded = recordRun(4, 6000);
    ASSERT_GE(recorded.checksums.size(), 5u);
    // Move the paddle elsewhere from a step on: the checksums before it still match.
    const std::int64_t from = recorded.checksums[2].first + 1;
    std::size_t cursor = 0;
    InputState moved = recorded.inputAt(from, cursor);
    moved.pointerX = 5;
    std::erase_if(recorded.inputs, [&](const auto& in) { return in.first >= from && in.first < from + 120; });
    recorded.inputs.emplace_back(from, moved);
    std::sort(recorded.inputs.begin(), recorded.inputs.end(),
              [](auto& a, auto& b) { return a.first < b.first; });
    const Replay again = replayRun(recorded, true);
    ASSERT_GE(again.checksums.size(), 4u);
    EXPECT_EQ(std::vector(again.checksums.begin(), again.checksums.begin() + 3),
              std::vector(recorded.checksums.begin(), recorded.checksums.begin() + 3));
    EXPECT_NE(again.checksums[3], recorded.checksums[3]);
}

// The steps after the last periodic checksum are proven by the one after the last step:
// input records cut from the tail, or moved there, no longer replay as recorded.
TEST(ReplayRun, ATailEditedAfterTheLastPeriodicChecksumIsFound) {
    const Replay recorded = recordRun(4, 1000); // still in play when the recording stops
    ASSERT_EQ(recorded.ended, "end");
    const std::int64_t lastPeriodic = recorded.checksums[recorded.checksums.size() - 2].first;
    ASSERT_EQ(recorded.checksums.back().first, recorded.steps - 1);
    ASSERT_LT(lastPeriodic, recorded.steps - 1);
    Replay cut = recorded;
    std::erase_if(cut.inputs, [&](const auto& in) { return in.first > lastPeriodic; });
    ASSERT_LT(cut.inputs.size(), recorded.inputs.size());
    Replay moved = recorded;
    for (auto& [step, in] : moved.inputs)
        if (step > lastPeriodic) in.pointerX = 90 - in.pointerX;
    for (const Replay* edited : {&cut, &moved}) {
        HeadlessRig rig(99);
        startGame(rig.world);
        const Replay read = decodeReplay(encodeReplay(*edited), kGameRules);
        ReplayCheck check(rig.world, read);
        ReplayInput input(check.replay());
        while (!check.finished()) {
            rig.input.state = input.poll();
            check.beforeStep();
            rig.run(1);
            check.afterStep();
        }
        check.finish();
        ASSERT_TRUE(check.difference()) << (edited == &cut ? "cut" : "moved");
        EXPECT_EQ(check.difference()->step, recorded.steps - 1);
    }
}

// A replay whose start carries numbers the game never has (a file made by hand, or damaged
// with a check value that still fits) is refused before its run starts.
TEST(ReplayRun, AStartStateOutOfRangeIsRefused) {
    const Replay recorded = recordRun(4, 600);
    struct Case {
        const char* part;
        const char* field;
        nlohmann::json value;
        const char* persistentField; // or null: a global
    };
    const Case cases[] = {
        {"globals", "score", 1e300, nullptr},    {"firstStep", "score", -1.7e308, nullptr},
        {"globals", "pixels", 9, nullptr},       {"globals", "sfxVolume", 2, nullptr},
        {"globals", "currency", -1e20, nullptr}, {"persistent", "blend", {0, -1e300, 0}, "blend"},
    };
    for (const Case& c : cases) {
        Replay r = recorded;
        if (c.persistentField) {
            ASSERT_FALSE(r.start.persistent.empty());
            r.start.persistent[0][c.persistentField] = c.value;
        } else {
            (std::string_view(c.part) == "globals" ? r.start.globals : r.start.firstStep)[c.field] = c.value;
        }
        HeadlessRig rig(99);
        startGame(rig.world);
        EXPECT_THROW(startReplayRun(rig.world, r), ReplayError) << c.part << " " << c.field;
    }
}

} // namespace
