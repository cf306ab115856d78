#pragma once
// The runs the desktop game keeps: each finished run's replay goes to `replays/` in the data
// folder, named by the time it ended and the level it reached
// ("2026-12-24-083015-level-7.ebr"; a second run ending in the same second gets "-2" after
// the time, and so on). The 20 newest stay, and the best run (the highest level its replay
// says; of equals, the earliest) stays however old it is; older ones are removed. Files of any other name in
// the folder are left alone.
//
// Encoding, naming, writing (atomically, as the saves are) and removing all happen on a
// thread of the keeper's own, so a step never waits for the disk. A failure is logged, never
// thrown: a replay that cannot be kept never stops the game.
#include "engine/file_system.h"
#include "engine/replay.h"

#include <condition_variable>
#include <ctime>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

class FolderStorage;

inline constexpr std::size_t kReplaysKept = 20;
// A run shorter than a second (Play, then straight back to the menu) is not worth a place
// among the kept ones.
inline constexpr std::int64_t kShortestKeptRun = 60;

// What a kept replay's name says.
struct KeptReplayName {
    std::string stamp; // "2026-12-24-083015", the local time the run ended
    int serial = 1;    // 2, 3 … for later runs ending in the same second
    int level = 0;

    // Oldest first.
    bool operator<(const KeptReplayName& o) const {
        return stamp != o.stamp ? stamp < o.stamp : serial < o.serial;
    }
};

std::string keptReplayName(const KeptReplayName& n);
std::optional<KeptReplayName> parseKeptReplayName(std::string_view fileName);
// "2026-12-24-083015" for a time, in the machine's time zone.
std::string replayStamp(std::time_t when);
// The level the replay kept under a name says its run reached; none when the file is no
// replay this game plays. The name's own level is only a label for the player: renaming a
// file must not make it the best.
using KeptLevel = std::function<std::optional<int>(const std::string& name)>;
// Of the names in the folder, those to remove so that the `keep` newest and the best remain.
std::vector<std::string> replaysToRemove(const std::vector<std::string>& names, const KeptLevel& levelOf,
                                         std::size_t keep = kReplaysKept);
// The best kept run (the highest level its replay says; of equals, the earliest) and the newest.
std::optional<std::string> bestKeptReplay(const std::vector<std::string>& names, const KeptLevel& levelOf);
std::optional<std::string> lastKeptReplay(const std::vector<std::string>& names);
// The levels of the replays kept in `dir`, read from the files.
KeptLevel levelsInFolder(std::filesystem::path dir);
// `eyebounce --replay best` and `--replay last`: that kept replay in `dir`; none when no run is kept.
std::optional<std::filesystem::path> keptReplay(const std::filesystem::path& dir, std::string_view which);

class ReplayKeeper {
  public:
    // `dir` is made when the first run is kept.
    explicit ReplayKeeper(std::filesystem::path dir, FileSystem& files = systemFiles());
    ~ReplayKeeper(); // finishes every run handed over first
    ReplayKeeper(const ReplayKeeper&) = delete;
    ReplayKeeper& operator=(const ReplayKeeper&) = delete;

    // A finished run, from the game's thread; returns at once. Runs shorter than
    // kShortestKeptRun steps are dropped.
    void keep(Replay&& run, std::time_t ended = std::time(nullptr));
    // Returns once every run handed over is on the disk or has failed.
    void flush();
    // What happened since the last call (kept, removed, failed), as lines for the debug log.
    std::vector<std::string> takeLog();

    const std::filesystem::path& dir() const { return dir_; }

  private:
    struct Job {
        Replay run;
        std::time_t ended;
    };
    void work();
    void store(const Job& job);
    void note(std::string line);

    std::filesystem::path dir_;
    FileSystem& files_;
    std::unique_ptr<FolderStorage> storage_; // the worker's only
    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::deque<Job> queue_;
    bool busy_ = false, stop_ = false;
    std::vector<std::string> log_;
    std::thread worker_;
};
