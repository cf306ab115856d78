#include "backends/headless/headless.h"
#include "engine/world.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {
// Beeps on every second step and ends the program when told to.
class HeadlessRigBeeper : public Entity {
    EB_KIND(HeadlessRigBeeper)
  public:
    int quitAt = -1;
    int* steps = nullptr; // outside, so it can be read once the world has ended
    void onStep() override {
        if (*steps % 2 == 0) world().audio().play("snd_beep_test", 0.5, 1, false);
        if (*steps == quitAt) world().endProgram();
        ++*steps;
    }
};
} // namespace

TEST(HeadlessRig, OwnsAFreshDataFolderAndRemovesItAfter) {
    fs::path first, second;
    {
        HeadlessRig a, b;
        first = a.dataDir, second = b.dataDir;
        EXPECT_NE(first, second);
        EXPECT_TRUE(fs::is_directory(first));
        EXPECT_TRUE(a.world.storage().write("Ping.pong", "[Settings]\n"));
        a.world.storage().flush();
        EXPECT_TRUE(fs::exists(first / "Ping.pong"));
    }
    EXPECT_FALSE(fs::exists(first));
    EXPECT_FALSE(fs::exists(second));

    const fs::path mine = fs::temp_directory_path() / ("eyebounce-rig-test-" + std::to_string(::getpid()));
    {
        HeadlessRig c(1, mine);
        EXPECT_FALSE(c.ownsDataDir);
        EXPECT_TRUE(c.world.storage().write("Bing.bong", "{}"));
    }
    EXPECT_TRUE(fs::exists(mine / "Bing.bong")); // a folder it was given is left alone
    fs::remove_all(mine);
}

TEST(HeadlessRig, RunKeepsEachStepsSoundsAndStopsWhenTheGameEnds) {
    HeadlessRig rig;
    int steps = 0;
    rig.world.create<HeadlessRigBeeper>(0, 0, 0, [&](HeadlessRigBeeper& b) {
        b.quitAt = 4;
        b.steps = &steps;
    });
    rig.run(1);
    ASSERT_EQ(rig.sounds.size(), 1u);
    EXPECT_EQ(rig.sounds[0].asset, "snd_beep_test");
    EXPECT_DOUBLE_EQ(rig.sounds[0].gain, 0.5);
    rig.run(1);
    EXPECT_TRUE(rig.sounds.empty()); // only what started in the last step
    rig.run(100);
    EXPECT_TRUE(rig.world.ended());
    EXPECT_EQ(steps, 5);
    EXPECT_EQ(rig.allSounds.size(), 3u);
}
