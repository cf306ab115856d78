#include "backends/headless/headless.h"
#include "engine/folder_storage.h"
#include "engine/null_backends.h"
#include "engine/power_cut_disk.h"
#include "engine/save_notice.h"
#include "engine/world.h"
#include "game/game.h"
#include "tools/sim/runner.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>

namespace {
namespace fs = std::filesystem;

// A storage whose writes fail when told to.
struct FailingStorage : MemoryStorage {
    std::vector<Failure> failures;
    std::vector<Failure> takeFailures() override { return std::exchange(failures, {}); }
};

// What the last frame wrote in the notice's font.
std::string teenyText(const HeadlessRenderer& r) {
    std::string s;
    for (const RecordedDraw& d : r.lastFrame())
        if (d.op == RecordedDraw::Op::Glyph && d.fontName == "fnt_teeny") s += d.ch;
    return s;
}
} // namespace

TEST(SaveNotice, AFailureIsLoggedOncePerFileAndReasonAndShownForThreeSeconds) {
    const auto assets = loadGameAssets();
    HeadlessRenderer renderer;
    FailingStorage storage;
    World w(*assets, Backends{&renderer, nullptr, nullptr, nullptr, &storage});
    showSaveFailures(w);
    w.step();
    EXPECT_EQ(teenyText(renderer), "");

    const Storage::Failure full{"Ping.pong", "/data/Ping.pong", "No space left on device", ENOSPC};
    storage.failures = {full, full};
    w.step();
    EXPECT_EQ(w.stepLog(), std::vector<std::string>{
                               "Could not write Ping.pong (/data/Ping.pong): No space left on device"});
    EXPECT_EQ(teenyText(renderer), "Not saved: disk full");

    storage.failures = {full, {"Bing.bong", "/data/Bing.bong", "No space left on device", ENOSPC}};
    w.step();
    EXPECT_EQ(w.stepLog(), std::vector<std::string>{
                               "Could not write Bing.bong (/data/Bing.bong): No space left on device"});
    storage.failures = {{"Ping.pong", "/data/Ping.pong", "Read-only file system", EROFS}};
    w.step();
    EXPECT_EQ(w.stepLog().size(), 1u);
    EXPECT_EQ(teenyText(renderer), "Not saved: read-only disk");

    // Three seconds from the latest failure, then gone.
    for (std::uint64_t i = 1; i < SaveNotice::kSteps; ++i) w.step();
    EXPECT_EQ(teenyText(renderer), "Not saved: read-only disk");
    w.step();
    EXPECT_EQ(teenyText(renderer), "");
    EXPECT_TRUE(w.stepLog().empty());
}

// The same run of the game with saves that fail and with saves that work: every traced step
// but its log is the same (rooms, entities, globals, sounds), and the failing one shows the notice.
TEST(SaveNotice, ChangesNothingOfTheGame) {
    const fs::path blocked =
        fs::temp_directory_path() / ("eyebounce-notice-test-" + std::to_string(::getpid()));
    fs::remove_all(blocked);
    for (const char* name : {"Ping.pong", "Bing.bong"}) fs::create_directories(blocked / name);
    bool shown = false;
    {
        HeadlessRig good(7), bad(7, blocked);
        startGame(good.world);
        startGame(bad.world);
        for (int step = 0; step < 150; ++step) {
            if (step == 40 || step == 41) {
                for (HeadlessRig* r : {&good, &bad}) {
                    r->pointer(48, 120);
                    if (step == 40) r->input.press();
                    else
                        r->input.release();
                }
            }
            good.run(1);
            bad.run(1);
            // A failure comes back from the worker a little later; wait for it as a frame would.
            bad.storage.flush();
            auto a = traceStep(good, step), b = traceStep(bad, step);
            a.erase("log"), b.erase("log");
            ASSERT_EQ(a, b) << "step " << step;
            shown = shown || teenyText(bad.renderer).find("Not saved") != std::string::npos;
        }
    }
    fs::remove_all(blocked);
    EXPECT_TRUE(shown);
}

// The room-end save as the window closes fails on the storage's thread after the last step:
// it is told all the same, once the storage is done.
TEST(SaveNotice, ASaveFailingAtExitIsToldOnStandardErrorAndInTheLog) {
    const auto assets = loadGameAssets();
    PowerCutDisk disk;
    FolderStorage storage("/data", disk);
    World w(*assets, Backends{nullptr, nullptr, nullptr, nullptr, &storage});
    disk.cutAfter(0);
    storage.write("Ping.pong", "the last save");
    std::FILE* err = std::tmpfile();
    reportLastSaves(w, err);
    std::rewind(err);
    char buf[256] = {};
    ASSERT_NE(std::fgets(buf, sizeof buf, err), nullptr);
    std::fclose(err);
    const std::string told =
        std::string("Could not write Ping.pong (/data/Ping.pong): ") + std::strerror(EIO);
    EXPECT_EQ(buf, "eyebounce: " + told + "\n");
    EXPECT_EQ(w.stepLog(), std::vector<std::string>{told});
}
