#include "engine/folder_storage.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <pwd.h>
#include <set>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
constexpr std::string_view kJournalHead = "eyebounce saves 1\n";
constexpr std::string_view kJournalEnd = "end\n";

// strerror_r returns the text (GNU) or fills the buffer (POSIX), depending on the C library.
[[maybe_unused]] const char* textOf(const char* text, const char*) { return text; }
[[maybe_unused]] const char* textOf(int failed, const char* buf) { return failed ? "Unknown error" : buf; }
std::string reasonOf(int error) {
    char buf[256] = {};
    return textOf(::strerror_r(error, buf, sizeof buf), buf);
}

std::string journalText(const FolderStorage::Files& files) {
    std::string out(kJournalHead);
    for (const auto& [name, bytes] : files)
        out.append(name)
            .append("\n")
            .append(std::to_string(bytes.size()))
            .append("\n")
            .append(bytes)
            .append("\n");
    out.append(kJournalEnd);
    return out;
}

// The files of a journal, or nothing when it is not one whole journal.
std::optional<FolderStorage::Files> parseJournal(std::string_view text) {
    if (text.substr(0, kJournalHead.size()) != kJournalHead) return std::nullopt;
    text.remove_prefix(kJournalHead.size());
    FolderStorage::Files files;
    while (text != kJournalEnd) {
        const auto nl = text.find('\n');
        if (nl == std::string_view::npos) return std::nullopt;
        const std::string name(text.substr(0, nl));
        text.remove_prefix(nl + 1);
        const auto nl2 = text.find('\n');
        if (nl2 == std::string_view::npos || nl2 == 0 || nl2 > 12) return std::nullopt;
        std::size_t size = 0;
        for (char c : text.substr(0, nl2)) {
            if (c < '0' || c > '9') return std::nullopt;
            size = size * 10 + std::size_t(c - '0');
        }
        text.remove_prefix(nl2 + 1);
        if (!FolderStorage::validName(name) || text.size() < size + 1 || text[size] != '\n')
            return std::nullopt;
        files.emplace_back(name, std::string(text.substr(0, size)));
        text.remove_prefix(size + 1);
    }
    return files;
}

// Temporaries being written right now by any storage of this process, which another
// storage starting on the same folder must leave alone.
struct WritingNow {
    std::mutex mutex;
    std::set<std::string> paths;
    void add(const std::string& p) {
        std::lock_guard lock(mutex);
        paths.insert(p);
    }
    void drop(const std::string& p) {
        std::lock_guard lock(mutex);
        paths.erase(p);
    }
    bool has(const std::string& p) {
        std::lock_guard lock(mutex);
        return paths.count(p) != 0;
    }
};
WritingNow& writingNow() {
    static WritingNow w;
    return w;
}

// A browser build without threads writes at once, on the caller's thread.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr bool kWorkerThread = false;
#else
constexpr bool kWorkerThread = true;
#endif

bool allDigits(std::string_view s) {
    return !s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos;
}
} // namespace

bool FolderStorage::validName(std::string_view name) {
    return !name.empty() && name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos &&
           name.find("..") == std::string_view::npos;
}

// ".NAME.tmpPID-SERIAL", as writeOne makes them.
bool FolderStorage::isOurTemporary(std::string_view name) {
    if (name.size() < 2 || name[0] != '.') return false;
    const auto tmp = name.rfind(".tmp");
    if (tmp == std::string_view::npos || tmp < 2) return false;
    const std::string_view tail = name.substr(tmp + 4);
    const auto dash = tail.find('-');
    return dash != std::string_view::npos && allDigits(tail.substr(0, dash)) &&
           allDigits(tail.substr(dash + 1));
}

FolderStorage::FolderStorage(fs::path dir, FileSystem& files, bool ownFolder)
    : dir_(std::move(dir)), files_(files) {
    files_.makeFolders(dir_.string()); // a folder we cannot make shows up as failed writes
    // A lock we cannot even make (a read-only folder) stops nothing: the writes fail visibly.
    if (ownFolder && files_.lockFile(pathOf(kLockFile), lockFd_) == EWOULDBLOCK)
        lockedOut_ = "another copy of the game is using " + dir_.string();
    // What another process has in flight there is not ours to tidy.
    if (lockedOut_.empty()) tidy();
    if (kWorkerThread) worker_ = std::thread([this] { work(); });
}

FolderStorage::~FolderStorage() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
    if (lockFd_ >= 0) files_.close(lockFd_);
}

void FolderStorage::tidy() {
    std::vector<std::string> names;
    if (files_.list(dir_.string(), names) != 0) return;
    int removed = 0;
    for (const std::string& n : names) {
        if (!isOurTemporary(n) || writingNow().has(pathOf(n))) continue;
        if (files_.remove(pathOf(n)) == 0) ++removed;
    }
    if (removed > 0)
        notes_.push_back("Removed " + std::to_string(removed) + " temporary file" + (removed > 1 ? "s" : "") +
                         " left by an earlier save in " + dir_.string());
    FileInfo info;
    if (files_.info(pathOf(kJournal), info) == 0 && info.kind == FileKind::Other) {
        // Like a folder at a save's name: left alone, and the journal goes beside it.
        journal_ = kSpareJournal;
        notes_.push_back(pathOf(kJournal) +
                         " is a link or a folder, not a record of a save; kept, saves made "
                         "together are recorded in " +
                         pathOf(kSpareJournal));
    }
    // A spare journal can only be older than one at the usual name.
    finishJournal(kSpareJournal);
    if (journal_ == kJournal) finishJournal(kJournal);
}

void FolderStorage::finishJournal(std::string_view name) {
    FileInfo info;
    const std::string journal = pathOf(name);
    if (files_.info(journal, info) != 0 || info.kind != FileKind::Regular) return;
    std::string text;
    std::optional<Files> saved;
    // Both files at their limit, with room for the names and sizes.
    if (files_.readFile(journal, text, 4 * kReadLimit) == 0) saved = parseJournal(text);
    if (!saved) {
        // Only a complete journal is ever renamed into place; anything else is not ours to replay.
        files_.remove(journal);
        notes_.push_back("Dropped " + journal + ": not a whole record of a save");
        return;
    }
    for (const auto& [file, bytes] : *saved) journaled_.emplace(file, bytes);
    // Until it is carried out in full, later saves go on in the same journal.
    const std::string used = std::exchange(journal_, std::string(name));
    applyJournal(*saved);
    if (journaled_.empty()) journal_ = used;
    notes_.push_back("Finished a save that was cut short, from " + journal);
}

FileKind FolderStorage::kindOf(std::string_view name) const {
    if (!validName(name)) return FileKind::Missing;
    {
        std::lock_guard lock(mutex_);
        if (pending(name)) return FileKind::Regular;
    }
    FileInfo info;
    return files_.info(pathOf(name), info) == 0 ? info.kind : FileKind::Missing;
}

bool FolderStorage::exists(std::string_view name) const { return kindOf(name) == FileKind::Regular; }
bool FolderStorage::isNotAFile(std::string_view name) const { return kindOf(name) == FileKind::Other; }

std::optional<std::string> FolderStorage::read(std::string_view name) const {
    return readChecked(name).bytes;
}

Storage::ReadResult FolderStorage::readChecked(std::string_view name) const {
    if (!validName(name)) return {};
    {
        std::lock_guard lock(mutex_);
        if (const std::string* bytes = pending(name)) return {*bytes, 0};
    }
    FileInfo info;
    if (const int err = files_.info(pathOf(name), info)) return {std::nullopt, err};
    if (info.kind != FileKind::Regular) return {};
    std::string bytes;
    if (const int err = files_.readFile(pathOf(name), bytes, kReadLimit)) return {std::nullopt, err};
    return {std::move(bytes), 0};
}

bool FolderStorage::moveAside(std::string_view name, std::string_view to) {
    if (!validName(name) || !validName(to) || !lockedOut_.empty()) return false;
    flush(); // after every write asked for before
    if (const int err = files_.rename(pathOf(name), pathOf(to))) {
        fail(std::string(to), pathOf(to), err);
        return false;
    }
    files_.syncFolder(dir_.string());
    return true;
}

bool FolderStorage::writeLike(std::string_view name, std::string_view bytes, std::string_view like) {
    if (validName(like)) {
        std::lock_guard lock(mutex_);
        modeLike_[std::string(name)] = std::string(like);
    }
    return write(name, bytes);
}

std::string FolderStorage::like(const std::string& name) const {
    std::lock_guard lock(mutex_);
    const auto it = modeLike_.find(name);
    return it == modeLike_.end() ? std::string() : it->second;
}

const std::string* FolderStorage::pending(std::string_view name) const {
    for (auto job = queue_.rbegin(); job != queue_.rend(); ++job)
        for (const auto& [n, bytes] : job->files)
            if (n == name) return &bytes;
    if (running_)
        for (const auto& [n, bytes] : running_->files)
            if (n == name) return &bytes;
    if (const auto it = journaled_.find(name); it != journaled_.end()) return &it->second;
    return nullptr;
}

bool FolderStorage::write(std::string_view name, std::string_view bytes) {
    return enqueue(Files{{std::string(name), std::string(bytes)}});
}

bool FolderStorage::writeTogether(const Files& files) { return enqueue(files); }

bool FolderStorage::enqueue(Files files) {
    if (files.empty()) return true;
    for (const auto& f : files)
        if (!validName(f.first) || f.first == kJournal || f.first == kSpareJournal || f.first == kLockFile)
            return false;
    if (!lockedOut_.empty()) {
        std::lock_guard lock(mutex_);
        for (const auto& f : files)
            failures_.push_back(Failure{f.first, pathOf(f.first), lockedOut_, EWOULDBLOCK});
        return true; // refused, and told as a failure like any other
    }
    if (!kWorkerThread) {
        runJob(files);
        return true;
    }
    {
        std::lock_guard lock(mutex_);
        // A queued job that this one rewrites in full is dropped: what it would write is
        // already part of this one, which was made from it.
        const auto covered = [&files](const Job& j) {
            for (const auto& [n, bytes] : j.files) {
                bool found = false;
                for (const auto& f : files) found = found || f.first == n;
                if (!found) return false;
            }
            return true;
        };
        std::erase_if(queue_, covered);
        queue_.push_back(Job{std::move(files)});
    }
    wake_.notify_one();
    return true;
}

void FolderStorage::flush() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return queue_.empty() && !running_; });
}

std::vector<Storage::Failure> FolderStorage::takeFailures() {
    std::lock_guard lock(mutex_);
    return std::exchange(failures_, {});
}

std::vector<std::string> FolderStorage::takeNotes() {
    std::lock_guard lock(mutex_);
    return std::exchange(notes_, {});
}

void FolderStorage::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
        if (queue_.empty()) return; // stopping, and everything asked for is done
        running_ = std::move(queue_.front());
        queue_.pop_front();
        lock.unlock();
        runJob(running_->files);
        lock.lock();
        running_.reset();
        if (queue_.empty()) idle_.notify_all();
    }
}

void FolderStorage::fail(const std::string& name, const std::string& path, int error) {
    std::lock_guard lock(mutex_);
    failures_.push_back(Failure{name, path, reasonOf(error), error});
}

void FolderStorage::runJob(const Files& files) {
    Files all;
    bool journalStands = false;
    {
        std::lock_guard lock(mutex_);
        journalStands = !journaled_.empty();
        // A journal not yet carried out goes along, so that replaying it never puts older
        // contents over these.
        for (const auto& [n, bytes] : journaled_) all.emplace_back(n, bytes);
    }
    for (const auto& [name, bytes] : files) {
        bool replaced = false;
        for (auto& f : all)
            if (f.first == name) f.second = bytes, replaced = true;
        if (!replaced) all.emplace_back(name, bytes);
    }
    if (all.size() == 1 && !journalStands) {
        std::string where;
        if (const int err = writeOne(all[0].first, all[0].second, where)) fail(all[0].first, where, err);
        return;
    }
    // The journal's rename is the moment the files change, all together.
    std::string where;
    if (const int err = writeOne(journal_, journalText(all), where)) {
        for (const auto& f : files) fail(f.first, pathOf(f.first), err);
        return;
    }
    {
        std::lock_guard lock(mutex_);
        journaled_.clear();
        for (const auto& [n, bytes] : all) journaled_.emplace(n, bytes);
    }
    applyJournal(all);
}

// Puts each journaled file in place; only when all are does the journal go.
void FolderStorage::applyJournal(const Files& all) {
    bool ok = true;
    for (const auto& [name, bytes] : all) {
        std::string where;
        if (const int err = writeOne(name, bytes, where)) {
            fail(name, where, err);
            ok = false;
        }
    }
    if (!ok || files_.remove(pathOf(journal_)) != 0) return;
    files_.syncFolder(dir_.string());
    std::lock_guard lock(mutex_);
    journaled_.clear();
}

// The new contents go to a new hidden file beside the old one; only a complete, synced file
// is renamed over it, so a crash or a full disk leaves the old file as it was. 0 or the
// system's error, with the path it concerns in `where`.
int FolderStorage::writeOne(const std::string& name, std::string_view bytes, std::string& where) {
    const std::string target = pathOf(name);
    where = target;
    files_.makeFolders(dir_.string());
    FileInfo old;
    files_.info(target, old);
    if (old.kind != FileKind::Regular)
        if (const std::string source = like(name); !source.empty()) files_.info(pathOf(source), old);
    const bool keepMode = old.kind == FileKind::Regular;
    int fd = -1;
    std::string temp;
    int err = EEXIST;
    for (int attempt = 0; attempt < 3 && err == EEXIST; ++attempt) {
        if (attempt > 0) writingNow().drop(temp);
        temp = pathOf("." + name + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(serial_++));
        writingNow().add(temp);
        err = files_.createExclusive(temp, 0644, fd);
    }
    struct Done {
        const std::string& temp;
        ~Done() { writingNow().drop(temp); }
    } done{temp};
    if (err) return err;
    while (!err && !bytes.empty()) {
        std::size_t n = 0;
        err = files_.write(fd, bytes.data(), bytes.size(), n);
        bytes.remove_prefix(std::min(n, bytes.size()));
    }
    if (!err && keepMode) err = files_.setMode(fd, old.mode);
    if (!err) err = files_.sync(fd);
    const int closed = files_.close(fd);
    if (!err) err = closed;
    if (!err) err = files_.rename(temp, target);
    if (err) {
        files_.remove(temp);
        return err;
    }
    // Makes the rename itself durable; failing here loses nothing already written.
    files_.syncFolder(dir_.string());
    return 0;
}

fs::path FolderStorage::playerDataDir() {
    // A relative XDG_DATA_HOME is to be ignored, as the base-directory convention says.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && fs::path(xdg).is_absolute())
        return fs::path(xdg) / "eyebounce";
    fs::path home;
    if (const char* h = std::getenv("HOME"); h && *h) home = h;
    else if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir)
        home = pw->pw_dir;
    else
        home = fs::current_path();
    return home / ".local" / "share" / "eyebounce";
}
