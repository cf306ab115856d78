#pragma once

#include "engine/file_system.h"
#include "engine/interfaces.h"

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

// Files in one folder. Every write is atomic (a new temporary file, synced, then renamed over
// the old one) and runs on a worker thread of its own, in the order asked; a read sees the
// newest content asked for at once. Names that are empty or hold '/', '\\' or ".." are
// refused; a link or a folder standing at a name is never followed: it reads as no file.
//
// Files written together go through a journal: one file holding all their new contents is
// made durable first, then each file is replaced, then the journal is removed. A start that
// finds a journal finishes it before anything is read, so a crash at any moment leaves all
// of them old or all new. At start-up our own leftover temporaries are removed first.
//
// A storage that owns its folder holds a lock on a file in it while it lasts: a second one on
// the same folder, in another process, writes nothing, tidies nothing and says why in every
// failed write. A file of more than kReadLimit bytes is not read (EFBIG): no save is that big.
class FolderStorage : public Storage {
  public:
    using Files = std::vector<std::pair<std::string, std::string>>;

    // Creates the folder if needed, tidies it (leftovers, an unfinished journal) at once.
    explicit FolderStorage(std::filesystem::path dir, FileSystem& files = systemFiles(),
                           bool ownFolder = false);
    ~FolderStorage() override; // finishes every queued write first
    FolderStorage(const FolderStorage&) = delete;
    FolderStorage& operator=(const FolderStorage&) = delete;

    bool exists(std::string_view name) const override;
    std::optional<std::string> read(std::string_view name) const override;
    ReadResult readChecked(std::string_view name) const override;
    bool moveAside(std::string_view name, std::string_view to) override;
    bool writeLike(std::string_view name, std::string_view bytes, std::string_view like) override;
    bool write(std::string_view name, std::string_view bytes) override;
    bool writeTogether(const Files& files) override;
    bool isNotAFile(std::string_view name) const override;
    std::vector<Failure> takeFailures() override;
    std::vector<std::string> takeNotes() override;
    void flush() override;

    const std::filesystem::path& dir() const { return dir_; }
    // Empty while this storage may write; else why not (another process owns the folder).
    const std::string& lockedOut() const { return lockedOut_; }
    // $XDG_DATA_HOME/eyebounce, else ~/.local/share/eyebounce.
    static std::filesystem::path playerDataDir();
    static bool validName(std::string_view name);
    // The journal of files written together, and whether a name is one of our temporaries.
    static constexpr std::string_view kJournal = "Saves.pending";
    // The journal's name when something that is not a file stands at kJournal.
    static constexpr std::string_view kSpareJournal = "Saves.pending.2";
    static constexpr std::string_view kLockFile = ".eyebounce.lock";
    static constexpr std::size_t kReadLimit = 1 << 20;
    static bool isOurTemporary(std::string_view name);

  private:
    struct Job {
        Files files;
    };
    std::string pathOf(std::string_view name) const { return (dir_ / std::string(name)).string(); }
    bool enqueue(Files files);
    const std::string* pending(std::string_view name) const; // newest asked-for content; lock held
    FileKind kindOf(std::string_view name) const;            // a name with a write asked for is a file
    void tidy();                                             // at start-up, before the worker runs
    void finishJournal(std::string_view name);               // carries out a journal left there
    void work();
    void runJob(const Files& files);
    void applyJournal(const Files& files);
    int writeOne(const std::string& name, std::string_view bytes, std::string& where);
    std::string like(const std::string& name) const; // the file whose mode a new `name` takes
    void fail(const std::string& name, const std::string& path, int error);

    std::filesystem::path dir_;
    FileSystem& files_;
    mutable std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::deque<Job> queue_;
    std::optional<Job> running_;
    // What a journal on disk holds while it has not been carried out in full.
    std::map<std::string, std::string, std::less<>> journaled_;
    std::vector<Failure> failures_;
    std::vector<std::string> notes_;
    std::map<std::string, std::string, std::less<>> modeLike_;
    std::string journal_{kJournal};
    std::string lockedOut_;
    int lockFd_ = -1;
    bool stop_ = false;
    unsigned serial_ = 0;
    std::thread worker_;
};
