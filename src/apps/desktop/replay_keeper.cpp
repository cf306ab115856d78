/*
 * Turns finished runs into files in one folder and prunes that folder afterwards. A run passes
 * from keep() through a locked queue to the worker thread, which lists the folder, picks an unused
 * name, writes the file and then removes what replaysToRemove() returns. The file name is the only
 * index: its stamp and serial give the age order, while the level that decides the best run is
 * read from the file itself. The queue, the two flags and the log are shared between threads under
 * one mutex.
 */
#include "apps/desktop/replay_keeper.h"

#include "engine/folder_storage.h"
#include "engine/interfaces.h"
#include "runs/replay_run.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::string_view kLevelPart = "-level-", kExtension = ".ebr";

bool digitsOnly(std::string_view s) {
    return !s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos;
}

// A whole number of at most 9 digits, without leading zeros (so each name is one number's).
std::optional<int> smallNumber(std::string_view s) {
    // Nine digits at most keep the sum below within a 32-bit int: 999999999 fits.
    if (!digitsOnly(s) || s.size() > 9 || (s.size() > 1 && s[0] == '0')) return std::nullopt;
    int n = 0;
    for (char c : s) n = n * 10 + (c - '0');
    return n;
}

// "YYYY-MM-DD-HHMMSS".
bool isStamp(std::string_view s) {
    // The length is tested first, so the fixed positions read after it are in range.
    return s.size() == 17 && digitsOnly(s.substr(0, 4)) && s[4] == '-' && digitsOnly(s.substr(5, 2)) &&
           s[7] == '-' && digitsOnly(s.substr(8, 2)) && s[10] == '-' && digitsOnly(s.substr(11, 6));
}

std::string reasonOf(int error) { return std::strerror(error); }

} // namespace

std::string keptReplayName(const KeptReplayName& n) {
    std::string s = n.stamp;
    if (n.serial > 1) s += "-" + std::to_string(n.serial);
    // A negative level is written as 0, since a second minus sign would make a name that
    // parseKeptReplayName() rejects.
    return s + std::string(kLevelPart) + std::to_string(std::max(n.level, 0)) + std::string(kExtension);
}

std::optional<KeptReplayName> parseKeptReplayName(std::string_view name) {
    if (name.size() < 17 || !isStamp(name.substr(0, 17)) || !name.ends_with(kExtension)) return std::nullopt;
    KeptReplayName out;
    out.stamp = std::string(name.substr(0, 17));
    // The stamp ends in digits, so the extension can't overlap it and the subtraction can't wrap
    // below zero.
    std::string_view rest = name.substr(17, name.size() - 17 - kExtension.size());
    // For "2026-12-24-083015-2-level-7.ebr" the rest is "-2-level-7": the level part is found at
    // 2, giving level 7, and the "-2" before it gives serial 2.
    const auto level = rest.rfind(kLevelPart);
    if (level == std::string_view::npos) return std::nullopt;
    const std::optional<int> l = smallNumber(rest.substr(level + kLevelPart.size()));
    if (!l) return std::nullopt;
    out.level = *l;
    rest = rest.substr(0, level);
    if (!rest.empty()) {
        const std::optional<int> serial = rest[0] == '-' ? smallNumber(rest.substr(1)) : std::nullopt;
        // Serial 1 is written by leaving it out, so an explicit 0 or 1 is not a name
        // keptReplayName() makes.
        if (!serial || *serial < 2) return std::nullopt;
        out.serial = *serial;
    }
    return out;
}

std::string replayStamp(std::time_t when) {
    std::tm t{};
    localtime_r(&when, &t);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d-%H%M%S", &t);
    return buf;
}

namespace {
// Ours of the names, oldest first.
std::vector<std::pair<KeptReplayName, std::string>> keptOldestFirst(const std::vector<std::string>& names) {
    std::vector<std::pair<KeptReplayName, std::string>> ours;
    for (const std::string& n : names)
        if (auto parsed = parseKeptReplayName(n)) ours.emplace_back(std::move(*parsed), n);
    // Stamps have a fixed width with the largest unit first, so comparing them as text orders them
    // by time.
    std::sort(ours.begin(), ours.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return ours;
}

// The index of the best in `ours` (oldest first); -1 when none is a replay this game plays.
long bestOf(const std::vector<std::pair<KeptReplayName, std::string>>& ours, const KeptLevel& levelOf) {
    long best = -1;
    int bestLevel = 0;
    for (std::size_t i = 0; i < ours.size(); ++i)
        if (const std::optional<int> l = levelOf(ours[i].second); l && (best < 0 || *l > bestLevel)) {
            best = long(i);
            bestLevel = *l;
        }
    return best;
}
} // namespace

std::vector<std::string> replaysToRemove(const std::vector<std::string>& names, const KeptLevel& levelOf,
                                         std::size_t keep) {
    const auto ours = keptOldestFirst(names);
    // Returning here also spares calling levelOf, which may have to read a whole file for each
    // name.
    if (ours.size() <= keep) return {};
    const long best = bestOf(ours, levelOf);
    std::vector<std::string> out;
    // With 22 replays and keep at 20, only indexes 0 and 1 can go; if the best is 0, just 1 is
    // removed and 21 stay. A best of -1 matches no index.
    for (std::size_t i = 0; i + keep < ours.size(); ++i)
        if (long(i) != best) out.push_back(ours[i].second);
    return out;
}

std::optional<std::string> bestKeptReplay(const std::vector<std::string>& names, const KeptLevel& levelOf) {
    const auto ours = keptOldestFirst(names);
    const long best = bestOf(ours, levelOf);
    if (best < 0) return std::nullopt;
    return ours[std::size_t(best)].second;
}

std::optional<std::string> lastKeptReplay(const std::vector<std::string>& names) {
    const auto ours = keptOldestFirst(names);
    if (ours.empty()) return std::nullopt;
    return ours.back().second;
}

KeptLevel levelsInFolder(std::filesystem::path dir) {
    return [dir = std::move(dir)](const std::string& name) -> std::optional<int> {
        try {
            return readReplayFile((dir / name).string()).level;
        } catch (const ReplayError&) {
            return std::nullopt;
        }
    };
}

std::optional<std::filesystem::path> keptReplay(const std::filesystem::path& dir, std::string_view which) {
    std::vector<std::string> names;
    std::error_code ec;
    // A folder that can't be opened gives an empty range through `ec`, so the result is none
    // rather than an exception.
    for (const auto& e : std::filesystem::directory_iterator(dir, ec))
        if (e.is_regular_file(ec)) names.push_back(e.path().filename().string());
    const std::optional<std::string> name =
        which == "best" ? bestKeptReplay(names, levelsInFolder(dir)) : lastKeptReplay(names);
    if (!name) return std::nullopt;
    return dir / *name;
}

// The thread starts using the mutex, queue and flags at once, so worker_ must stay the last member
// declared: members are built in that order.
ReplayKeeper::ReplayKeeper(std::filesystem::path dir, FileSystem& files)
    : dir_(std::move(dir)), files_(files), worker_([this] { work(); }) {}

ReplayKeeper::~ReplayKeeper() {
    {
        // Setting the flag under the mutex keeps the worker from missing the wake-up between
        // testing its condition and going to sleep.
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    worker_.join();
}

void ReplayKeeper::keep(Replay&& run, std::time_t ended) {
    if (run.steps < kShortestKeptRun) return;
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(Job{std::move(run), ended});
    }
    wake_.notify_one();
}

void ReplayKeeper::flush() {
    std::unique_lock lock(mutex_);
    // An empty queue is not enough: the last job has left it while store() is still writing.
    idle_.wait(lock, [this] { return queue_.empty() && !busy_; });
}

std::vector<std::string> ReplayKeeper::takeLog() {
    std::lock_guard lock(mutex_);
    return std::exchange(log_, {});
}

void ReplayKeeper::note(std::string line) {
    std::lock_guard lock(mutex_);
    log_.push_back(std::move(line));
}

void ReplayKeeper::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
        if (queue_.empty()) return; // stopping, and every run handed over is done
        Job job = std::move(queue_.front());
        queue_.pop_front();
        // Set under the same lock as the pop, so flush() can't see an empty queue and an idle
        // worker in between.
        busy_ = true;
        // store() must run unlocked: note() takes this mutex itself, and keep() would otherwise
        // wait for the disk.
        lock.unlock();
        store(job);
        lock.lock();
        busy_ = false;
        if (queue_.empty()) idle_.notify_all();
    }
}

void ReplayKeeper::store(const Job& job) {
    if (!storage_) storage_ = std::make_unique<FolderStorage>(dir_, files_);
    for (std::string& n : storage_->takeNotes()) note(std::move(n));
    std::vector<std::string> names;
    files_.list(dir_.string(), names); // an unreadable folder shows up as a failed write below
    // The serial becomes one above the highest with the same stamp, whatever the level: with
    // serials 1 and 3 present, the new run gets 4. Filling the gap at 2 would sort it before an
    // older run.
    KeptReplayName name{replayStamp(job.ended), 1, job.run.level};
    for (const std::string& n : names)
        if (auto other = parseKeptReplayName(n); other && other->stamp == name.stamp)
            name.serial = std::max(name.serial, other->serial + 1);
    const std::string file = keptReplayName(name);
    storage_->write(file, encodeReplay(job.run));
    storage_->flush();
    if (const auto failures = storage_->takeFailures(); !failures.empty()) {
        for (const Storage::Failure& f : failures)
            note("The run's replay was not kept: " + f.path + ": " + f.reason);
        // Leaving before the removal means a failed write never costs an older replay.
        return;
    }
    note("Kept the run's replay as " + (dir_ / file).string());
    // The folder was listed before the write, so the new file is added by hand to count among the
    // newest.
    names.push_back(file);
    for (const std::string& old : replaysToRemove(names, levelsInFolder(dir_))) {
        const std::string path = (dir_ / old).string();
        if (const int err = files_.remove(path))
            note("An old replay could not be removed: " + path + ": " + reasonOf(err));
    }
}
