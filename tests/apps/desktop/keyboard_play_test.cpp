// The real game, headless, played the way the keys and pads play it: SDL's key events and a
// virtual pad go through the window's input and its virtual pointer, which reads the buttons
// the game shows, into the game's input. At every screen the button lit is the one Enter
// presses, and a screen never opens with Quit lit.
#include "apps/desktop/window_mode.h"
#include "backends/desktop/sdl_window.h"
#include "backends/headless/headless.h"
#include "engine/folder_storage.h"
#include "engine/virtual_pointer.h"
#include "engine/world.h"
#include "game/game.h"
#include "game/globals.h"
#include "player/paddle.h"
#include "runs/replay_run.h"
#include "screens/game_over.h"
#include "screens/labels.h"
#include "screens/menu_targets.h"
#include "screens/pause.h"
#include "screens/ui_button.h"
#include "startup/init.h"
#include "support/sdl_dummy_video.h"
#include "support/sdl_input_rig.h"
#include "support/virtual_pad.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace {

class KeyboardPlay : public SdlDummyVideo {
  protected:
    void SetUp() override {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        input.setMenuTargets(&shown);
        startGame(rig.world);
        rig.run(10); // the start-up room, then the title room's label refresh
        ASSERT_EQ(rig.world.roomName(), "title");
    }
    void TearDown() override {
        pad.unplug();
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }

    // One step: the window's input polled, the game stepped with what it gives. Whatever is
    // lit stands under the pointer, where a press lands, and only one button is.
    void step() {
        SDL_JoystickUpdate();
        rig.input.state = input.poll();
        if (recorder) recorder->beforeStep();
        rig.run(1);
        if (recorder) recorder->afterStep();
        const std::vector<const UiButton*> on = litButtons();
        ASSERT_LE(on.size(), 1u) << "two buttons lit in room " << rig.world.roomName();
        if (!on.empty()) {
            EXPECT_DOUBLE_EQ(on[0]->x, rig.input.state.pointerX);
            EXPECT_DOUBLE_EQ(on[0]->y, rig.input.state.pointerY);
        }
    }
    void steps(int n) {
        for (int i = 0; i < n; ++i) step();
    }
    static void key(SDL_Keycode k, bool down) { pushKey(k, down); }
    // A key pressed and let go within one step.
    void tap(SDL_Keycode k) {
        key(k, true);
        key(k, false);
        step();
    }
    void hold(SDL_Keycode k, int n) {
        key(k, true);
        steps(n);
        key(k, false);
        step();
    }
    void padTap(SDL_GameControllerButton b) {
        pad.button(b, true);
        step();
        pad.button(b, false);
        step();
    }

    std::vector<const UiButton*> litButtons() {
        std::vector<const UiButton*> on;
        const double w = rig.world.roomWidth(), h = rig.world.roomHeight();
        rig.world.forEach<UiButton>([&](UiButton& b) {
            if (b.visible && b.frame == 1 && b.x >= 0 && b.x < w && b.y >= 0 && b.y < h) on.push_back(&b);
        });
        return on;
    }
    // The one button lit (-1: none).
    int lit() {
        const std::vector<const UiButton*> on = litButtons();
        return on.empty() ? -1 : on[0]->button_id;
    }
    // A screen has come: it opens on `first`, whatever was lit before, and never on Quit.
    void opensOn(int first) {
        step();
        EXPECT_NE(lit(), ButtonId::Quit) << "in room " << rig.world.roomName();
        EXPECT_EQ(lit(), first) << "in room " << rig.world.roomName();
    }
    // Steps until the room is `room` (at most n steps).
    void until(const std::string& room, int n = 20) {
        for (int i = 0; i < n && rig.world.roomName() != room; ++i) step();
        ASSERT_EQ(rig.world.roomName(), room);
    }
    // From the title screen into play by Enter, through the tutorial when it shows.
    void play() {
        if (lit() == -1) tap(SDLK_DOWN); // the first key shows the focus
        ASSERT_EQ(lit(), ButtonId::Play);
        tap(SDLK_RETURN);
        for (int i = 0; i < 20 && rig.world.roomName() != "game"; ++i) tap(SDLK_RETURN);
        ASSERT_EQ(rig.world.roomName(), "game");
    }
    std::vector<int> ids() {
        std::vector<int> out;
        for (const MenuTarget& t : VirtualPointer::readingOrder(shown.targets()))
            rig.world.forEach<UiButton>([&](UiButton& b) {
                if (b.x == t.x && b.y == t.y) out.push_back(b.button_id);
            });
        return out;
    }
    // Losing on purpose: the paddle kept at the left wall until the game-over screen comes.
    void loseTheRun() {
        key(SDLK_LEFT, true);
        for (int i = 0; i < 6000 && rig.world.count<GameOver>() == 0; ++i) step();
        key(SDLK_LEFT, false);
        ASSERT_EQ(rig.world.count<GameOver>(), 1);
    }

    HeadlessRig rig;
    WorldMenuTargets shown{rig.world};
    FixedPicture picture;
    SdlInput input{picture};
    VirtualPad pad;
    RunRecorder* recorder = nullptr; // watches every step when set
};

} // namespace

TEST_F(KeyboardPlay, KeysAloneFromTheTitleThroughEveryScreen) {
    using namespace ButtonId;
    step();
    EXPECT_EQ(lit(), -1); // the mouse has the pointer until a key is used
    EXPECT_EQ(ids(), (std::vector<int>{Play, Options, Powerups, Quit, Tutorial}));
    tap(SDLK_DOWN); // the first key shows the focus
    EXPECT_EQ(lit(), Play);
    tap(SDLK_DOWN);
    EXPECT_EQ(lit(), Options);

    // Options opens on its first button, not on the one that slid under the pointer.
    tap(SDLK_RETURN);
    EXPECT_EQ(ids(), (std::vector<int>{SfxVolume, MusicVolume, PixelScale, Back}));
    opensOn(SfxVolume);
    tap(SDLK_UP);
    EXPECT_EQ(lit(), Back);
    tap(SDLK_DOWN);
    EXPECT_EQ(lit(), SfxVolume);
    // Escape goes back; the title opens on Play, though Back stood where Quit does.
    tap(SDLK_ESCAPE);
    opensOn(Play);

    // The shop: its first tile, the grid by tiles sideways and by rows up and down.
    tap(SDLK_DOWN);
    tap(SDLK_DOWN);
    EXPECT_EQ(lit(), Powerups);
    tap(SDLK_RETURN);
    opensOn(PowerupTile);
    const UiButton* first = litButtons().at(0);
    tap(SDLK_RIGHT);
    const UiButton* second = litButtons().at(0);
    EXPECT_EQ(second->y, first->y);
    EXPECT_GT(second->x, first->x);
    tap(SDLK_DOWN);
    const UiButton* below = litButtons().at(0);
    EXPECT_EQ(below->x, second->x);
    EXPECT_GT(below->y, second->y);
    tap(SDLK_RETURN); // Enter picks the tile lit
    const NameLabel* name = rig.world.first<NameLabel>();
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->powerupID, below->powerupID);
    tap(SDLK_ESCAPE);
    opensOn(Play);

    // Enter starts what is lit: the tutorial, then play.
    tap(SDLK_RETURN);
    until("tutorial");
    for (int i = 0; i < 20 && rig.world.roomName() == "tutorial"; ++i) tap(SDLK_RETURN);
    until("game");
    steps(2);
    ASSERT_TRUE(shown.steering());
    const Paddle* paddle = rig.world.first<Paddle>();
    ASSERT_NE(paddle, nullptr);
    // Held arrows steer at the paddle's top speed, 6 px a step, up to the wall.
    hold(SDLK_LEFT, 30);
    const double left = paddle->x;
    hold(SDLK_RIGHT, 3); // three steps held, let go in the fourth
    EXPECT_DOUBLE_EQ(paddle->x, left + 18);
    EXPECT_EQ(lit(), -1); // nothing is lit in play, the pause button neither

    // Escape pauses: Resume first; Menu goes to the title, which opens on Play again.
    tap(SDLK_ESCAPE);
    ASSERT_EQ(rig.world.count<Pause>(), 1);
    opensOn(Resume);
    tap(SDLK_DOWN);
    EXPECT_EQ(lit(), Menu);
    tap(SDLK_RETURN);
    until("title");
    opensOn(Play);

    // A run lost: the game-over screen lights Play Again, and Enter plays again.
    tap(SDLK_RETURN);
    until("game");
    loseTheRun();
    for (int i = 0; i < 400 && lit() == -1; ++i) step();
    EXPECT_EQ(lit(), PlayAgain);
    steps(200); // its lines are revealed
    EXPECT_EQ(lit(), PlayAgain);
    tap(SDLK_RETURN);
    steps(5);
    EXPECT_EQ(rig.world.count<GameOver>(), 0);
    EXPECT_TRUE(shown.steering());
    EXPECT_EQ(rig.world.roomName(), "game");
    // And the next game over, Menu by a key.
    loseTheRun();
    steps(200);
    EXPECT_EQ(lit(), PlayAgain);
    tap(SDLK_DOWN);
    EXPECT_EQ(lit(), Menu);
    tap(SDLK_RETURN);
    until("title");
    opensOn(Play);
}

TEST_F(KeyboardPlay, APadAloneThroughARun) {
    using namespace ButtonId;
    ASSERT_TRUE(pad.plug());
    step();
    ASSERT_EQ(input.gamepads(), 1);
    padTap(SDL_CONTROLLER_BUTTON_A); // south shows the focus first
    EXPECT_EQ(lit(), Play);
    EXPECT_TRUE(input.padLastUsed());
    padTap(SDL_CONTROLLER_BUTTON_A);
    until("tutorial");
    for (int i = 0; i < 20 && rig.world.roomName() == "tutorial"; ++i) padTap(SDL_CONTROLLER_BUTTON_A);
    until("game");
    steps(2);
    const Paddle* paddle = rig.world.first<Paddle>();
    ASSERT_NE(paddle, nullptr);
    // The d-pad steers at top speed, the stick in proportion.
    pad.button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    steps(30);
    pad.button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false);
    step();
    const double left = paddle->x;
    pad.axis(SDL_CONTROLLER_AXIS_LEFTX, 1);
    steps(3);
    pad.axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
    step();
    EXPECT_NEAR(paddle->x, left + 18, 0.01);

    // Start pauses; the overlay opens on Resume, the d-pad walks it, east does nothing there
    // (it has no way back) and south presses what is lit.
    padTap(SDL_CONTROLLER_BUTTON_START);
    ASSERT_EQ(rig.world.count<Pause>(), 1);
    EXPECT_EQ(lit(), Resume);
    padTap(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    EXPECT_EQ(lit(), Menu);
    padTap(SDL_CONTROLLER_BUTTON_B);
    EXPECT_EQ(rig.world.count<Pause>(), 1);
    padTap(SDL_CONTROLLER_BUTTON_DPAD_UP);
    EXPECT_EQ(lit(), Resume);
    padTap(SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(rig.world.count<Pause>(), 0);

    // Lost: Play Again is lit; the stick down walks to Menu, and south goes to the title.
    pad.button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    for (int i = 0; i < 6000 && rig.world.count<GameOver>() == 0; ++i) step();
    pad.button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false);
    ASSERT_EQ(rig.world.count<GameOver>(), 1);
    steps(200);
    EXPECT_EQ(lit(), PlayAgain);
    pad.axis(SDL_CONTROLLER_AXIS_LEFTY, 1);
    step();
    pad.axis(SDL_CONTROLLER_AXIS_LEFTY, 0);
    step();
    EXPECT_EQ(lit(), Menu);
    padTap(SDL_CONTROLLER_BUTTON_A);
    until("title");
    opensOn(Play);
    // East goes back from a page: Options, then east, and the title opens on Play.
    padTap(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    padTap(SDL_CONTROLLER_BUTTON_A);
    opensOn(SfxVolume);
    padTap(SDL_CONTROLLER_BUTTON_B);
    opensOn(Play);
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
    WindowModeKey windowKey(rig.world);
    watch.beforeRoomStart = [&](const std::string&) { windowKey.settle(); };
    recorder = &watch;
    play();
    hold(SDLK_RIGHT, 30);
    windowKey.press(watch.recording());
    EXPECT_TRUE(rig.window.fullscreen);
    EXPECT_EQ(g.fullscreen, 0);
    hold(SDLK_LEFT, 90);
    // Pause, then Menu: the run ends, and the title room's buttons see the new setting.
    tap(SDLK_ESCAPE);
    steps(60);
    tap(SDLK_DOWN);
    ASSERT_EQ(lit(), ButtonId::Menu);
    tap(SDLK_RETURN);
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
