// The real game, headless, played the way the keys and pads play it: their intents go
// through the virtual pointer, which reads the buttons the game shows, into the game's input.
#include "apps/desktop/window_mode.h"
#include "backends/headless/headless.h"
#include "engine/folder_storage.h"
#include "engine/virtual_pointer.h"
#include "engine/world.h"
#include "game/game.h"
#include "game/globals.h"
#include "player/paddle.h"
#include "runs/replay_run.h"
#include "screens/menu_targets.h"
#include "screens/ui_button.h"
#include "startup/init.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace {

class KeyboardPlay : public ::testing::Test {
  protected:
    void SetUp() override {
        startGame(rig.world);
        rig.run(10); // the start-up room, then the title room's label refresh
        ASSERT_EQ(rig.world.roomName(), "title");
    }

    // One step of the given intent.
    void step(DeviceIntent in = {}) {
        VirtualPointer::Result r = pointer.step(in, &shown, rig.world.roomWidth(), rig.world.roomHeight());
        rig.pointer(r.x, r.y);
        if (r.press) rig.input.press();
        if (recorder) recorder->beforeStep();
        rig.run(1);
        if (recorder) recorder->afterStep();
        rig.input.release();
    }
    void moves(int n) {
        DeviceIntent in;
        in.moves = n;
        step(in);
    }
    void press() {
        DeviceIntent in;
        in.press = in.held = true;
        step(in);
    }
    void back() {
        DeviceIntent in;
        in.back = true;
        step(in);
    }
    void steer(double v, int steps) {
        DeviceIntent in;
        in.steer = v;
        for (int i = 0; i < steps; ++i) step(in);
    }
    // The button the focus is on, shown in its hover look.
    const UiButton* focused() {
        const UiButton* at = nullptr;
        rig.world.forEach<UiButton>([&](UiButton& b) {
            if (b.x == pointer.x() && b.y == pointer.y()) at = &b;
        });
        return at;
    }
    std::vector<int> ids() {
        std::vector<int> out;
        for (const MenuTarget& t : VirtualPointer::readingOrder(shown.targets()))
            rig.world.forEach<UiButton>([&](UiButton& b) {
                if (b.x == t.x && b.y == t.y) out.push_back(b.button_id);
            });
        return out;
    }

    // From the title screen into play, through the tutorial when it shows.
    void play() {
        moves(1);
        press();
        for (int i = 0; i < 20 && rig.world.roomName() != "game"; ++i) press(), step();
        ASSERT_EQ(rig.world.roomName(), "game");
    }

    HeadlessRig rig;
    WorldMenuTargets shown{rig.world};
    VirtualPointer pointer;
    RunRecorder* recorder = nullptr; // watches every step when set
};

} // namespace

TEST_F(KeyboardPlay, FocusGoesOnlyToTheButtonsOnShow) {
    using namespace ButtonId;
    EXPECT_FALSE(shown.steering());
    // The main page, top to bottom; the options and shop pages stand off screen, and the
    // window-mode button is hidden.
    EXPECT_EQ(ids(), (std::vector<int>{Play, Options, Powerups, Quit, Tutorial}));
    moves(2);
    ASSERT_NE(focused(), nullptr);
    EXPECT_EQ(focused()->button_id, Options);
    EXPECT_EQ(focused()->frame, 1); // the hover look shows the focus
    press();
    EXPECT_EQ(ids(), (std::vector<int>{SfxVolume, MusicVolume, PixelScale, Back}));
    // The focus stays where the press was; the page slid the pixel-scale button under it.
    ASSERT_NE(focused(), nullptr);
    EXPECT_EQ(focused()->button_id, PixelScale);
    back();
    EXPECT_EQ(ids(), (std::vector<int>{Play, Options, Powerups, Quit, Tutorial}));
    moves(1); // from Back's place, now Quit's, on to the "?" button
    EXPECT_EQ(focused()->button_id, Tutorial);
    // The shop page: its tiles row by row, then the buy and on-off buttons once shown.
    moves(-2);
    EXPECT_EQ(focused()->button_id, Powerups);
    press();
    std::vector<int> shop = ids();
    ASSERT_FALSE(shop.empty());
    EXPECT_EQ(shop.front(), ShopBack);
    EXPECT_EQ(std::count(shop.begin(), shop.end(), PowerupTile), 12);
    back();
    EXPECT_EQ(ids().front(), Play);
}

TEST_F(KeyboardPlay, TitleToTutorialToPlayToGameOverAndPlayAgain) {
    moves(1); // Play
    press();
    rig.run(1);
    ASSERT_EQ(rig.world.roomName(), "tutorial");
    for (int i = 0; i < 20 && rig.world.roomName() == "tutorial"; ++i) press(), step();
    ASSERT_EQ(rig.world.roomName(), "game");
    rig.run(2);
    ASSERT_TRUE(shown.steering());
    const Paddle* paddle = rig.world.first<Paddle>();
    ASSERT_NE(paddle, nullptr);

    // Full steering moves the paddle at its top speed, 6 px a step, up to the wall.
    steer(-1, 30);
    const double left = paddle->x;
    steer(1, 3);
    EXPECT_DOUBLE_EQ(paddle->x, left + 18);

    // Keeping to the left wall, the ball is lost and the game-over screen comes.
    for (int i = 0; i < 6000 && rig.world.countNamed("GameOver") == 0; ++i) steer(-1, 1);
    ASSERT_EQ(rig.world.countNamed("GameOver"), 1);
    EXPECT_FALSE(shown.steering());
    for (int i = 0; i < 200; ++i) step(); // its lines are revealed
    moves(1);
    ASSERT_NE(focused(), nullptr);
    EXPECT_EQ(focused()->button_id, ButtonId::PlayAgain);
    press();
    rig.run(5);
    EXPECT_EQ(rig.world.countNamed("GameOver"), 0);
    EXPECT_TRUE(shown.steering());
    EXPECT_EQ(rig.world.roomName(), "game");
}

TEST_F(KeyboardPlay, FullscreenKeyDoesWhatTheWindowModeButtonDoes) {
    Globals& g = globals(rig.world);
    auto saved = [&] { return rig.storage.read("Ping.pong").value_or(""); };
    // In the title room the hidden button itself is pressed: its label follows.
    toggleWindowMode(rig.world);
    EXPECT_EQ(g.fullscreen, 1);
    EXPECT_TRUE(rig.window.fullscreen);
    const UiButton* button = nullptr;
    rig.world.forEach<UiButton>([&](UiButton& b) {
        if (b.button_id == ButtonId::WindowMode) button = &b;
    });
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->buttonText, "Full");
    rig.run(6);
    EXPECT_NE(saved().find("fullscreen=1"), std::string::npos) << saved();

    // In play there is no such button: the same switch, refresh and save all the same.
    play();
    toggleWindowMode(rig.world);
    EXPECT_EQ(g.fullscreen, 0);
    EXPECT_FALSE(rig.window.fullscreen);
    EXPECT_NE(saved().find("fullscreen=0"), std::string::npos) << saved();
    const Init* init = rig.world.first<Init>();
    ASSERT_NE(init, nullptr);
    EXPECT_EQ(init->timers[Init::DisplayRefresh], 5); // the display refresh, as the button arms it
}

TEST_F(KeyboardPlay, FullscreenKeyInARunSwitchesTheWindowAloneUntilTheRoomEnds) {
    Globals& g = globals(rig.world);
    RunRecorder watch(rig.world, 1);
    std::optional<Replay> run;
    watch.onRun = [&](Replay&& r) {
        if (!run) run = std::move(r);
    };
    WindowModeKey key(rig.world);
    watch.beforeRoomStart = [&](const std::string&) { key.settle(); };
    recorder = &watch;
    play();
    steer(1, 30);
    key.press(watch.recording());
    EXPECT_TRUE(rig.window.fullscreen);
    EXPECT_EQ(g.fullscreen, 0);
    steer(-1, 90);
    // Pause, then Menu: the run ends, and the title room's buttons see the new setting.
    rig.input.key(Key::Escape, true);
    step();
    rig.input.key(Key::Escape, false);
    for (int i = 0; i < 60; ++i) step();
    for (int i = 0; i < 4 && !(focused() && focused()->button_id == ButtonId::Menu); ++i) moves(1);
    ASSERT_TRUE(focused() && focused()->button_id == ButtonId::Menu);
    press();
    for (int i = 0; i < 10 && rig.world.roomName() != "title"; ++i) step();
    ASSERT_EQ(rig.world.roomName(), "title");
    EXPECT_EQ(g.fullscreen, 1);
    rig.run(6);
    EXPECT_NE(rig.storage.read("Ping.pong").value_or("").find("fullscreen=1"), std::string::npos);
    const UiButton* button = nullptr;
    rig.world.forEach<UiButton>([&](UiButton& b) {
        if (b.button_id == ButtonId::WindowMode) button = &b;
    });
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->buttonText, "Full");

    // The run's replay plays the same, though the window changed in its middle.
    ASSERT_TRUE(run);
    EXPECT_EQ(run->ended, "menu");
    HeadlessRig again;
    startGame(again.world);
    ReplayCheck check(again.world, *run);
    std::size_t cursor = 0;
    for (std::int64_t n = 0; !check.finished(); ++n) {
        again.input.state = run->inputAt(n, cursor);
        check.beforeStep();
        again.run(1);
        check.afterStep();
    }
    check.finish();
    EXPECT_FALSE(check.difference()) << check.difference()->step << ": " << check.difference()->how;
}
