// The runs the desktop game keeps: names by time and level, the 20 newest and the best, and a
// folder that cannot be written.
#include "apps/desktop/replay_keeper.h"
#include "engine/interfaces.h"
#include "runs/replay_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

TEST(ReplayNames, ReadBackWhatTheyWereMadeFrom) {
    // Serial 1 is left out of the name and must come back as 1, while 2 is written out. Level 0
    // and levels of several digits must survive too.
    for (const KeptReplayName& n :
         {KeptReplayName{"2026-12-24-083015", 1, 7}, KeptReplayName{"2026-12-24-083015", 2, 0},
          KeptReplayName{"1999-01-01-000000", 12, 123}}) {
        const std::string name = keptReplayName(n);
        const auto back = parseKeptReplayName(name);
        ASSERT_TRUE(back) << name;
        EXPECT_EQ(back->stamp, n.stamp);
        EXPECT_EQ(back->serial, n.serial);
        EXPECT_EQ(back->level, n.level);
    }
    EXPECT_EQ(keptReplayName({"2026-12-24-083015", 1, 7}), "2026-12-24-083015-level-7.ebr");
    // A serial above 1 stands between the stamp and the level. A negative level is written as 0,
    // so this name does not read back as -1.
    EXPECT_EQ(keptReplayName({"2026-12-24-083015", 3, -1}), "2026-12-24-083015-3-level-0.ebr");
}

TEST(ReplayNames, OtherFilesAreNotOurs) {
    // Near misses: a stamp one digit short, a level missing or with a leading zero, serial 1
    // spelled out, capitals in the ending. Only the exact spelling keptReplayName writes is
    // accepted, so a run has one name and other files are left alone.
    for (const char* name :
         {"notes.txt", "2026-12-24-083015-level-7.ebr.part", ".2026-12-24-083015-level-7.ebr",
          "2026-12-24-08301-level-7.ebr", "2026-12-24-083015-level-.ebr", "2026-12-24-083015-level-07.ebr",
          "2026-12-24-083015-1-level-7.ebr", "2026-12-24-083015-x-level-7.ebr",
          "2026-12-24-083015level-7.ebr", "2026-12-24-083015-level-7.EBR", "2026-12-24-083015-level--1.ebr"})
        EXPECT_FALSE(parseKeptReplayName(name)) << name;
}

TEST(ReplayNames, StampIsTheLocalTime) {
    std::tm t{};
    // std::tm counts years from 1900 and months from 0, so 11 is December.
    t.tm_year = 2026 - 1900, t.tm_mon = 11, t.tm_mday = 24, t.tm_hour = 8, t.tm_min = 30, t.tm_sec = 15;
    // -1 leaves it to mktime to find whether summer time applies. The time is made and printed as
    // local time, so the result is the same in every time zone.
    t.tm_isdst = -1;
    EXPECT_EQ(replayStamp(std::mktime(&t)), "2026-12-24-083015");
}

// Names of runs ending a minute apart, oldest first, at these levels.
std::vector<std::string> runsAt(const std::vector<int>& levels) {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        char stamp[64];
        // Entry 0 is at 08:00 and entry 75 at 09:15. The hours stay valid up to 960 entries.
        std::snprintf(stamp, sizeof stamp, "2026-12-24-%02zu%02zu00", 8 + i / 60, i % 60);
        names.push_back(keptReplayName({stamp, 1, levels[i]}));
    }
    return names;
}

// For the tables below: each file holds the level its name says.
std::optional<int> levelInName(const std::string& name) {
    const auto n = parseKeptReplayName(name);
    return n ? std::optional<int>(n->level) : std::nullopt;
}

TEST(ReplayKeeping, TheBestIsWhatTheReplaySaysNotItsName) {
    const std::vector<std::string> names = {"2026-12-24-080000-level-99.ebr", "2026-12-24-080100-level-3.ebr",
                                            "2026-12-24-080200-level-1.ebr", "2026-12-24-080300-level-2.ebr"};
    // The first file claims level 99 but holds level 1, so going by names would pick the wrong
    // best.
    const std::map<std::string, int> inside = {
        {names[0], 1}, {names[1], 3}, {names[2], 1}}; // the last no replay this game plays
    const KeptLevel levelOf = [&](const std::string& n) -> std::optional<int> {
        const auto it = inside.find(n);
        return it == inside.end() ? std::nullopt : std::optional<int>(it->second);
    };
    EXPECT_EQ(bestKeptReplay(names, levelOf), names[1]);
    EXPECT_EQ(lastKeptReplay(names), names[3]);
    // With one to keep, names[3] stays as the newest although it has no readable level, and
    // names[1] stays as the best with its level 3.
    EXPECT_EQ(replaysToRemove(names, levelOf, 1), (std::vector<std::string>{names[0], names[2]}));
    EXPECT_FALSE(bestKeptReplay({"notes.txt"}, levelOf));
    EXPECT_FALSE(lastKeptReplay({}));
}

TEST(ReplayKeeping, TheNewestAndTheBestStay) {
    struct Case {
        const char* what;
        std::vector<int> levels; // oldest first
        std::size_t keep;
        std::vector<std::size_t> removed; // indexes into the names
    } cases[] = {
        {"no more than kept", {1, 2, 3}, 3, {}},
        {"the best is among the oldest", {1, 9, 2, 3, 4}, 3, {0}},
        {"the best is among the newest", {5, 1, 2, 9, 4}, 3, {0, 1}},
        {"of equal bests the earliest stays", {1, 6, 6, 2, 3, 6}, 2, {0, 2, 3}},
        {"an empty run is at level 0", {0, 0, 0}, 1, {1}},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> names = runsAt(c.levels);
        std::vector<std::string> want;
        for (std::size_t i : c.removed) want.push_back(names[i]);
        // The order the folder lists them in does not matter.
        std::vector<std::string> shuffled(names.rbegin(), names.rend());
        // The best is kept on top of the count, not within it. For levels 1, 9, 2, 3, 4 and keep
        // 3, the last three stay as the newest and the 9 as the best, so only index 0 goes.
        std::vector<std::string> got = replaysToRemove(shuffled, levelInName, c.keep);
        // These names all have serial 1 and stamps of fixed width, so text order is time order,
        // the order in which the table lists its indexes.
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, want) << c.what;
    }
}

TEST(ReplayKeeping, RunsOfOneSecondSortBySerialAndForeignFilesStay) {
    // As text "-10-" would come before "-2-", so serials have to be compared as numbers. The
    // result is compared unsorted here, which fixes its order as oldest first.
    std::vector<std::string> names = {"readme.txt", "2026-12-24-083015-level-1.ebr",
                                      "2026-12-24-083015-10-level-2.ebr", "2026-12-24-083015-2-level-3.ebr",
                                      "2026-12-24-083014-level-0.ebr"};
    // Oldest: 083014, then 083015, -2, -10; the best (level 3) is -2.
    EXPECT_EQ(replaysToRemove(names, levelInName, 1),
              (std::vector<std::string>{"2026-12-24-083014-level-0.ebr", "2026-12-24-083015-level-1.ebr"}));
}

struct KeeperFolder : ::testing::Test {
    // The process id keeps test programs running at the same time out of each other's folder.
    fs::path dir = fs::temp_directory_path() / ("eyebounce-keeper-" + std::to_string(::getpid()));
    void SetUp() override { fs::remove_all(dir); }
    void TearDown() override { fs::remove_all(dir); }

    // The smallest replay these tests need: one input at step 0 and one checksum. Only the level
    // and the number of steps vary.
    static Replay run(int level, std::int64_t steps = 600) {
        Replay r;
        r.start.gameVersion = replayGameVersion();
        r.start.rules = kGameRules;
        r.start.room = "game";
        r.start.globals = r.start.firstStep = nlohmann::json::object();
        r.start.persistent = nlohmann::json::array();
        r.steps = steps;
        r.level = level;
        r.ended = "gameover";
        r.inputs.emplace_back(0, InputState{});
        // Steps count from 0, so a run of 600 has its last checksum at step 599.
        r.checksums.emplace_back(steps - 1, 0); // every replay proves its last step
        return r;
    }
    std::set<std::string> files() const {
        std::set<std::string> out;
        for (const auto& e : fs::directory_iterator(dir / "replays"))
            out.insert(e.path().filename().string());
        return out;
    }
};

TEST_F(KeeperFolder, KeepsTwentyAndTheBestAndEachFileIsTheRun) {
    const std::time_t t0 = 1'800'000'000;
    {
        ReplayKeeper keeper(dir / "replays");
        // The best run first; then 22 more, two of them in one second.
        keeper.keep(run(30), t0);
        // Runs end a second apart from t0 + 60. The last, i = 21, is moved back one second to t0 +
        // 80, where i = 20 already is, so it must take serial 2 instead of overwriting that file.
        for (int i = 0; i < 22; ++i) keeper.keep(run(i % 5), t0 + 60 + i - (i == 21 ? 1 : 0));
        keeper.keep(run(40, kShortestKeptRun - 1), t0 + 200); // too short to keep
        // The log and the folder are looked at only after flush, when the runs handed over have
        // been dealt with.
        keeper.flush();
        const std::vector<std::string> log = keeper.takeLog();
        // 1 + 22 runs are logged as kept, including those removed later to make room; the short
        // one is not.
        EXPECT_EQ(std::count_if(log.begin(), log.end(), [](auto& l) { return l.starts_with("Kept "); }), 23);
    }
    const std::set<std::string> kept = files();
    // Of 23 files the newest 20 stay, i = 2 to 21, and the level 30 run as the best, which makes
    // 21.
    EXPECT_EQ(kept.size(), kReplaysKept + 1);
    EXPECT_TRUE(kept.count(keptReplayName({replayStamp(t0), 1, 30})));
    EXPECT_TRUE(kept.count(keptReplayName({replayStamp(t0 + 80), 2, 21 % 5}))); // the second in 80's second
    EXPECT_FALSE(kept.count(keptReplayName({replayStamp(t0 + 60), 1, 0})));     // the oldest two but the best
    EXPECT_FALSE(kept.count(keptReplayName({replayStamp(t0 + 61), 1, 1})));
    for (const std::string& name : kept) {
        std::ifstream in(dir / "replays" / name, std::ios::binary);
        // The extra parentheses keep this from being read as a function declaration.
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const Replay back = decodeReplay(bytes, kGameRules);
        EXPECT_EQ(back.level, parseKeptReplayName(name)->level) << name;
        EXPECT_EQ(back.steps, 600) << name;
    }
}

TEST_F(KeeperFolder, BestAndLastAreTheKeptRunsTheFilesHold) {
    const std::time_t t0 = 1'800'000'000;
    // No folder exists yet: the answer is empty, not an error.
    EXPECT_FALSE(keptReplay(dir / "replays", "best"));
    {
        ReplayKeeper keeper(dir / "replays");
        keeper.keep(run(5), t0);
        keeper.keep(run(2), t0 + 60);
        keeper.flush();
    }
    // A file renamed to a high level is no better for it.
    fs::copy_file(dir / "replays" / keptReplayName({replayStamp(t0 + 60), 1, 2}),
                  dir / "replays" / keptReplayName({replayStamp(t0 - 60), 1, 99}));
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // lookup. Both planted files are dated before t0, so they cannot become the last run.
    std::ofstream(dir / "replays" / keptReplayName({replayStamp(t0 - 120), 1, 98})) << "not a replay";
    // The copy named level 99 holds a level 2 run and the one named 98 does not decode, so level 5
    // wins.
    EXPECT_EQ(keptReplay(dir / "replays", "best"), dir / "replays" / keptReplayName({replayStamp(t0), 1, 5}));
    EXPECT_EQ(keptReplay(dir / "replays", "last"),
              dir / "replays" / keptReplayName({replayStamp(t0 + 60), 1, 2}));
}

TEST_F(KeeperFolder, AFolderThatCannotBeWrittenIsLoggedAndNothingElse) {
    fs::create_directories(dir);
    // A plain file in the folder's place stops even a user whom permissions would not, so the
    // failure is certain.
    std::ofstream(dir / "replays") << "a file where the folder should be";
    ReplayKeeper keeper(dir / "replays");
    keeper.keep(run(3));
    keeper.flush();
    const std::vector<std::string> log = keeper.takeLog();
    // An assert, since back() on an empty log would be undefined.
    ASSERT_FALSE(log.empty());
    EXPECT_NE(log.back().find("was not kept: " + (dir / "replays").string()), std::string::npos)
        << log.back();
}

} // namespace
