#include "engine/file_system.h"
#include "engine/folder_storage.h"
#include "engine/power_cut_disk.h"
#include "engine/save_notice.h"

#include <algorithm>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <mutex>
#include <optional>
#include <sys/resource.h>

namespace fs = std::filesystem;

namespace {
struct HeadlessStorage : ::testing::Test {
    void SetUp() override {
        root = fs::temp_directory_path() / ("eyebounce-storage-test-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
    }
    void TearDown() override { fs::remove_all(root); }
    std::vector<std::string> filesIn(const fs::path& dir) {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    fs::path root;
};

// Restores an environment variable when the test is over.
struct EnvGuard {
    explicit EnvGuard(const char* n) : name(n) {
        if (const char* v = std::getenv(n)) old = v;
    }
    ~EnvGuard() {
        if (old) ::setenv(name, old->c_str(), 1);
        else
            ::unsetenv(name);
    }
    const char* name;
    std::optional<std::string> old;
};
} // namespace

TEST_F(HeadlessStorage, WritesReplaceWholeFilesAndLeaveNoTemporaries) {
    FolderStorage s(root / "nested" / "data"); // made on construction
    EXPECT_TRUE(fs::is_directory(root / "nested" / "data"));
    EXPECT_FALSE(s.exists("Ping.pong"));
    EXPECT_EQ(s.read("Ping.pong"), std::nullopt);

    ASSERT_TRUE(s.write("Ping.pong", "a much longer first version\n"));
    ASSERT_TRUE(s.write("Ping.pong", std::string("short\0z", 7)));
    EXPECT_TRUE(s.exists("Ping.pong"));
    EXPECT_EQ(s.read("Ping.pong"), std::string("short\0z", 7)); // bytes as given, zero included
    s.flush();
    EXPECT_EQ(s.read("Ping.pong"), std::string("short\0z", 7));
    EXPECT_EQ(filesIn(s.dir()), std::vector<std::string>{"Ping.pong"});
    EXPECT_TRUE(s.takeFailures().empty());
}

TEST_F(HeadlessStorage, MakesTheFolderAgainIfItWasRemoved) {
    FolderStorage s(root / "data");
    fs::remove_all(root);
    EXPECT_TRUE(s.write("Bing.bong", "{}"));
    s.flush();
    EXPECT_EQ(s.read("Bing.bong"), "{}");
}

TEST_F(HeadlessStorage, AFailedWriteKeepsTheOldFile) {
    FolderStorage s(root);
    ASSERT_TRUE(s.write("Ping.pong", "old"));
    s.flush();
    {
        // A file size limit makes the write fail half-way, as a full disk would.
        rlimit saved{};
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
        auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = saved;
        small.rlim_cur = 16;
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
        s.write("Ping.pong", std::string(4096, 'x'));
        s.flush();
        ::setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldHandler);
    }
    EXPECT_EQ(s.read("Ping.pong"), "old");
    EXPECT_EQ(filesIn(root), std::vector<std::string>{"Ping.pong"});
    auto failures = s.takeFailures();
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].name, "Ping.pong");
    EXPECT_EQ(failures[0].path, (root / "Ping.pong").string());
    EXPECT_EQ(failures[0].error, EFBIG);
    EXPECT_EQ(failures[0].reason, std::strerror(EFBIG));

    // The rename itself failing (a folder stands where the file goes) cleans up as well.
    fs::create_directory(root / "Bing.bong");
    s.write("Bing.bong", "new");
    s.flush();
    EXPECT_EQ(filesIn(root), (std::vector<std::string>{"Bing.bong", "Ping.pong"}));
    failures = s.takeFailures();
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].error, EISDIR);
    EXPECT_TRUE(s.takeFailures().empty()); // each failure is told once
}

TEST_F(HeadlessStorage, RefusesNamesThatLeaveTheFolder) {
    FolderStorage s(root / "data");
    fs::create_directories(root / "data" / "sub");
    std::ofstream(root / "outside") << "secret";
    for (const char* name : {"", "..", "../outside", "sub/file", "sub\\file", "/etc/passwd", "a..b"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(s.write(name, "x"));
        EXPECT_FALSE(s.exists(name));
        EXPECT_EQ(s.read(name), std::nullopt);
    }
    EXPECT_EQ(filesIn(root / "data"), std::vector<std::string>{"sub"});
    EXPECT_TRUE(fs::is_empty(root / "data" / "sub"));
    EXPECT_FALSE(s.exists("sub")); // a folder is not a file
    EXPECT_EQ(s.read("sub"), std::nullopt);
}

TEST_F(HeadlessStorage, PlayerDataDirFollowsXdgDataHome) {
    EnvGuard xdg("XDG_DATA_HOME"), home("HOME");
    ::setenv("HOME", "/home/someone", 1);
    ::setenv("XDG_DATA_HOME", "/srv/data", 1);
    EXPECT_EQ(FolderStorage::playerDataDir(), fs::path("/srv/data/eyebounce"));
    ::setenv("XDG_DATA_HOME", "relative/dir", 1); // not absolute: ignored
    EXPECT_EQ(FolderStorage::playerDataDir(), fs::path("/home/someone/.local/share/eyebounce"));
    ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(FolderStorage::playerDataDir(), fs::path("/home/someone/.local/share/eyebounce"));
}

TEST_F(HeadlessStorage, StartUpRemovesOnlyOurOwnLeftoverTemporaries) {
    fs::create_directories(root);
    const std::vector<std::string> ours = {".Ping.pong.tmp4242-0", ".Bing.bong.tmp1-17",
                                           ".Saves.pending.tmp9-3"};
    const std::vector<std::string> others = {".Ping.pong.tmp",     ".Ping.pong.tmpx-1", "Ping.pong.tmp1-2",
                                             ".Ping.pong.tmp1-2x", "Ping.pong",         ".hidden"};
    for (const auto& n : ours) std::ofstream(root / n) << "half";
    for (const auto& n : others) std::ofstream(root / n) << "keep";
    FolderStorage s(root);
    std::vector<std::string> expected = others;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(filesIn(root), expected);
    const auto notes = s.takeNotes();
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_NE(notes[0].find("Removed 3 temporary files"), std::string::npos) << notes[0];
}

// A link or a folder at a save name is never followed: it reads as no file, a write puts a
// file of our own in its place (or fails, for a folder), and what a link points at stays.
TEST_F(HeadlessStorage, LinksAndFoldersAreNotFiles) {
    fs::create_directories(root / "data" / "Bing.bong");
    std::ofstream(root / "secret") << "not yours";
    fs::create_symlink(root / "secret", root / "data" / "Ping.pong");
    fs::create_symlink(root / "nowhere", root / "data" / "Ping.pong.bad");
    FolderStorage s(root / "data");
    for (const char* name : {"Ping.pong", "Bing.bong", "Ping.pong.bad"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(s.exists(name));
        EXPECT_TRUE(s.isNotAFile(name));
        EXPECT_EQ(s.read(name), std::nullopt);
    }
    s.write("Ping.pong", "mine");
    s.write("Bing.bong", "mine");
    s.flush();
    EXPECT_FALSE(fs::is_symlink(root / "data" / "Ping.pong"));
    EXPECT_EQ(s.read("Ping.pong"), "mine");
    EXPECT_FALSE(s.isNotAFile("Ping.pong"));
    std::ifstream secret(root / "secret");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(secret), {}), "not yours");
    const auto failures = s.takeFailures();
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].name, "Bing.bong");
}

// A folder at the journal's name is left alone like one at a save's: the journal goes beside
// it, every save together still succeeds, and a start says so once.
TEST_F(HeadlessStorage, AFolderAtTheJournalsNameIsKeptAndTheJournalGoesBesideIt) {
    fs::create_directories(root / "Saves.pending");
    for (int start = 0; start < 2; ++start) {
        FolderStorage s(root);
        EXPECT_EQ(s.takeNotes().size(), 1u);
        s.writeTogether({{"Ping.pong", "p" + std::to_string(start)}, {"Bing.bong", "b"}});
        s.flush();
        EXPECT_TRUE(s.takeFailures().empty());
        EXPECT_EQ(s.read("Ping.pong"), "p" + std::to_string(start));
    }
    EXPECT_TRUE(fs::is_directory(root / "Saves.pending"));
    EXPECT_EQ(filesIn(root), (std::vector<std::string>{"Bing.bong", "Ping.pong", "Saves.pending"}));
}

// One owner a folder: a second storage there, as a second copy of the game would open, reads
// but writes nothing and tidies nothing, and every save it is asked for fails saying why.
TEST_F(HeadlessStorage, ASecondOwnerOfAFolderWritesNothing) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "a browser page has no locks between processes";
#endif
    FolderStorage first(root, systemFiles(), true);
    first.write("Ping.pong", "first");
    first.flush();
    const std::string leftover = ".Bing.bong.tmp999999-0";
    std::ofstream(root / leftover) << "in flight";
    {
        FolderStorage second(root, systemFiles(), true);
        EXPECT_NE(second.lockedOut(), "");
        EXPECT_EQ(second.read("Ping.pong"), "first");
        second.write("Ping.pong", "second");
        second.writeTogether({{"Ping.pong", "second"}, {"Bing.bong", "second"}});
        second.flush();
        const auto failures = second.takeFailures();
        ASSERT_EQ(failures.size(), 3u);
        EXPECT_EQ(failures[0].error, EWOULDBLOCK);
        EXPECT_EQ(SaveNotice::shortReason(failures[0].error, failures[0].reason), "the game is open twice");
    }
    EXPECT_EQ(first.read("Ping.pong"), "first");
    EXPECT_TRUE(fs::exists(root / leftover));
    first.write("Ping.pong", "again");
    first.flush();
    EXPECT_TRUE(first.takeFailures().empty());
    FolderStorage after(root, systemFiles(), false); // one that does not ask, as the tests' own
    EXPECT_EQ(after.lockedOut(), "");
}

TEST_F(HeadlessStorage, TemporariesAreNewFilesAndReplacedFilesKeepTheirMode) {
    FolderStorage s(root);
    // Something planted at the name of the next temporary is neither followed nor reused.
    std::ofstream(root / "target") << "untouched";
    fs::create_symlink(root / "target", root / (".Ping.pong.tmp" + std::to_string(::getpid()) + "-0"));
    s.write("Ping.pong", "first");
    s.flush();
    EXPECT_EQ(s.read("Ping.pong"), "first");
    std::ifstream target(root / "target");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(target), {}), "untouched");
    EXPECT_TRUE(s.takeFailures().empty());

    fs::permissions(root / "Ping.pong", fs::perms::owner_read | fs::perms::owner_write);
    s.write("Ping.pong", "second");
    s.flush();
    EXPECT_EQ(s.read("Ping.pong"), "second");
    EXPECT_EQ(fs::status(root / "Ping.pong").permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

namespace {
// The machine's files, with writes held back until released, and the renames in order.
struct HeldFiles : FileSystem {
    FileSystem& real = systemFiles();
    std::mutex m;
    std::condition_variable cv;
    bool open = false, waiting = false;
    std::vector<std::string> renamed;
    void awaitWorker() {
        std::unique_lock l(m);
        cv.wait(l, [this] { return waiting; });
    }
    void release() {
        std::lock_guard l(m);
        open = true;
        cv.notify_all();
    }
    int info(const std::string& p, FileInfo& o) override { return real.info(p, o); }
    int readFile(const std::string& p, std::string& o, std::size_t n) override {
        return real.readFile(p, o, n);
    }
    int createExclusive(const std::string& p, unsigned mode, int& fd) override {
        std::unique_lock l(m);
        waiting = true;
        cv.notify_all();
        cv.wait(l, [this] { return open; });
        return real.createExclusive(p, mode, fd);
    }
    int write(int fd, const char* d, std::size_t n, std::size_t& w) override {
        return real.write(fd, d, n, w);
    }
    int setMode(int fd, unsigned mode) override { return real.setMode(fd, mode); }
    int sync(int fd) override { return real.sync(fd); }
    int close(int fd) override { return real.close(fd); }
    int rename(const std::string& a, const std::string& b) override {
        {
            std::lock_guard l(m);
            renamed.push_back(fs::path(b).filename().string());
        }
        return real.rename(a, b);
    }
    int remove(const std::string& p) override { return real.remove(p); }
    int syncFolder(const std::string& d) override { return real.syncFolder(d); }
    int makeFolders(const std::string& d) override { return real.makeFolders(d); }
    int list(const std::string& d, std::vector<std::string>& n) override { return real.list(d, n); }
};
} // namespace

// Writes wait on the worker in order; a newer write of a file drops a queued older one, and
// reads see the newest content asked for at once, even before it is on the disk.
TEST_F(HeadlessStorage, QueuedWritesKeepTheirOrderAndTheNewestWins) {
    HeldFiles held;
    {
        FolderStorage s(root, held);
        s.write("Ping.pong", "p1"); // taken by the worker, held at its first operation
        held.awaitWorker();
        s.write("Bing.bong", "b1");
        s.write("Ping.pong", "p2");
        s.write("Ping.pong", "p3"); // drops p2, still queued
        EXPECT_EQ(s.read("Ping.pong"), "p3");
        s.writeTogether({{"Ping.pong", "p4"}, {"Bing.bong", "b2"}}); // drops b1 and p3
        s.write("Bing.bong", "b3"); // cannot drop the pair: its Ping.pong has to go with it
        EXPECT_EQ(s.read("Ping.pong"), "p4");
        EXPECT_EQ(s.read("Bing.bong"), "b3");
        EXPECT_TRUE(s.exists("Bing.bong"));
        EXPECT_FALSE(fs::exists(root / "Ping.pong"));
        held.release();
    } // the storage finishes what was asked before it goes
    const std::vector<std::string> order = {"Ping.pong", "Saves.pending", "Ping.pong", "Bing.bong",
                                            "Bing.bong"};
    EXPECT_EQ(held.renamed, order);
    FolderStorage again(root);
    EXPECT_EQ(again.read("Ping.pong"), "p4");
    EXPECT_EQ(again.read("Bing.bong"), "b3");
    EXPECT_EQ(filesIn(root), (std::vector<std::string>{"Bing.bong", "Ping.pong"}));
}

// Cut the power after every operation of a write of two files, then start again on what the
// disk kept (each possible part of the unsynced folder changes): both files are old or both new.
TEST(StoragePowerCut, FilesWrittenTogetherAreAllOldOrAllNew) {
    const auto oldDisk = [] {
        auto d = std::make_unique<PowerCutDisk>();
        d->put("/save/Ping.pong", "old ping");
        d->put("/save/Bing.bong", "old bing");
        return d;
    };
    const FolderStorage::Files news = {{"Ping.pong", "new ping"}, {"Bing.bong", "new bing"}};
    long total = 0;
    {
        auto d = oldDisk();
        {
            FolderStorage s("/save", *d);
            s.writeTogether(news);
        }
        total = d->operations();
        EXPECT_EQ(d->files(), (std::map<std::string, std::string>{{"/save/Bing.bong", "new bing"},
                                                                  {"/save/Ping.pong", "new ping"}}));
    }
    ASSERT_GT(total, 10);
    int sawOld = 0, sawNew = 0;
    for (long k = 0; k <= total; ++k) {
        auto d = oldDisk();
        d->cutAfter(k);
        {
            FolderStorage s("/save", *d);
            s.writeTogether(news);
        }
        for (std::size_t kept = 0; kept <= d->unsyncedChanges(); ++kept) {
            SCOPED_TRACE("cut after " + std::to_string(k) + ", kept " + std::to_string(kept));
            auto up = d->restarted(kept);
            FolderStorage s("/save", *up);
            const auto ping = s.read("Ping.pong"), bing = s.read("Bing.bong");
            const bool old = ping == "old ping" && bing == "old bing";
            const bool fresh = ping == "new ping" && bing == "new bing";
            EXPECT_TRUE(old || fresh) << ping.value_or("-") << " / " << bing.value_or("-");
            sawOld += old, sawNew += fresh;
            s.flush();
            for (const auto& [path, bytes] : up->files())
                EXPECT_FALSE(FolderStorage::isOurTemporary(fs::path(path).filename().string())) << path;
        }
    }
    EXPECT_GT(sawOld, 0);
    EXPECT_GT(sawNew, 0);
}

// A start that finds a journal and loses power while carrying it out leaves the journal to the
// start after it: whatever the cut, the files come up both new.
TEST(StoragePowerCut, AStartCutShortWhileFinishingASaveStillFinishesIt) {
    auto d = std::make_unique<PowerCutDisk>();
    d->put("/save/Ping.pong", "old ping");
    d->put("/save/Bing.bong", "old bing");
    d->put("/save/Saves.pending", "eyebounce saves 1\nPing.pong\n8\nnew ping\nBing.bong\n8\nnew bing\nend\n");
    d->put("/save/.Ping.pong.tmp1-0", "left over");
    long total = 0;
    {
        auto whole = d->restarted(0);
        { FolderStorage s("/save", *whole); }
        total = whole->operations();
    }
    ASSERT_GT(total, 10);
    for (long k = 0; k <= total; ++k) {
        auto first = d->restarted(0);
        first->cutAfter(k);
        { FolderStorage s("/save", *first); }
        for (std::size_t kept = 0; kept <= first->unsyncedChanges(); ++kept) {
            SCOPED_TRACE("cut after " + std::to_string(k) + ", kept " + std::to_string(kept));
            auto up = first->restarted(kept);
            FolderStorage s("/save", *up);
            EXPECT_EQ(s.read("Ping.pong"), "new ping");
            EXPECT_EQ(s.read("Bing.bong"), "new bing");
        }
    }
}
