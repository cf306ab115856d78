/*
 * Checks the folder storage against the real file system: whole-file writes, a folder that has
 * vanished, failed writes, refused names and the choice of the player's data folder. The fixture
 * gives each test a temporary path of its own, and several tests list the folder afterwards to
 * prove that no stray files remain. Resource limits, signals and environment variables are used
 * through POSIX calls, so the tests need a Unix-like system.
 */
#include "platform/folder_storage.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <sys/resource.h>

namespace fs = std::filesystem;

namespace {
// The path joins the process id and the test name, so runs side by side do not share files. SetUp
// only clears it; creating the folder is left to FolderStorage.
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
        // directory_iterator promises no order, so the names are sorted to compare with fixed
        // lists.
        std::sort(names.begin(), names.end());
        return names;
    }
    fs::path root;
};

// Restores an environment variable when the test is over.
struct EnvGuard {
    explicit EnvGuard(const char* n) : name(n) {
        // Copied, because a later setenv may invalidate the pointer from getenv. A variable that
        // was not set leaves old empty and is unset again at the end, not set to an empty text.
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
    // Shorter than the first version, so leftovers of writing in place would show. The length of 7
    // keeps the zero byte, at which a plain C string would end.
    ASSERT_TRUE(s.write("Ping.pong", std::string("short\0z", 7)));
    EXPECT_TRUE(s.exists("Ping.pong"));
    EXPECT_EQ(s.read("Ping.pong"), std::string("short\0z", 7)); // bytes as given, zero included
    EXPECT_EQ(filesIn(s.dir()), std::vector<std::string>{"Ping.pong"});
}

TEST_F(HeadlessStorage, MakesTheFolderAgainIfItWasRemoved) {
    FolderStorage s(root / "data");
    fs::remove_all(root);
    EXPECT_TRUE(s.write("Bing.bong", "{}"));
    EXPECT_EQ(s.read("Bing.bong"), "{}");
}

TEST_F(HeadlessStorage, AFailedWriteKeepsTheOldFile) {
    FolderStorage s(root);
    ASSERT_TRUE(s.write("Ping.pong", "old"));
    {
        // A file size limit makes the write fail half-way, as a full disk would.
        rlimit saved{};
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
        // Going over the limit raises SIGXFSZ, which by default ends the process; when it is
        // ignored, the write reports an error instead.
        auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = saved;
        // Only the soft limit is lowered, since an ordinary process could not raise the hard one
        // again.
        small.rlim_cur = 16;
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
        // Checked only after the limit is restored, because the limit holds for the whole process
        // and could cut off test output sent to a file.
        const bool ok = s.write("Ping.pong", std::string(4096, 'x'));
        ::setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldHandler);
        EXPECT_FALSE(ok);
    }
    EXPECT_EQ(s.read("Ping.pong"), "old");
    EXPECT_EQ(filesIn(root), std::vector<std::string>{"Ping.pong"});

    // The rename itself failing (a folder stands where the file goes) cleans up as well.
    fs::create_directory(root / "Bing.bong");
    EXPECT_FALSE(s.write("Bing.bong", "new"));
    EXPECT_EQ(filesIn(root), (std::vector<std::string>{"Bing.bong", "Ping.pong"}));
}

TEST_F(HeadlessStorage, RefusesNamesThatLeaveTheFolder) {
    FolderStorage s(root / "data");
    fs::create_directories(root / "data" / "sub");
    // This file really exists, so "../outside" cannot be turned away merely because nothing is
    // there.
    std::ofstream(root / "outside") << "secret";
    // The backslash and "a..b" are refused too, although on Linux both are ordinary names inside
    // the folder.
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
