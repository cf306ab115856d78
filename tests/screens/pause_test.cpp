/*
 * Opens and closes the pause overlay through button presses and checks which entities freeze, what
 * is drawn and what is heard. A Pause suspends the field and brings its own Resume and Menu
 * buttons; Resume wakes the field again, while Menu leaves for the title room. button() passes
 * over suspended entities, so the tests walk allEntities() where they need the frozen ones.
 */
#include "backends/headless/headless.h"
#include "engine/world.h"
#include "game/globals.h"
#include "player/ball.h"
#include "screens/pause.h"
#include "screens/ui_button.h"
#include "screens_rig.h"
#include "startup/init.h"

namespace {

// The game room, a little way into a run.
struct PauseRig : ScreensRig {
    PauseRig() {
        runUntilRoom("title");
        g().forceTutorial = 0;
        clickButton(ButtonId::Play);
        runUntilRoom("game");
        run(80); // the ball is under way
    }
    std::string cyberText() const {
        std::string text;
        for (const RecordedDraw& d : renderer.lastFrame())
            if (d.op == RecordedDraw::Op::Glyph && d.fontName == "fnt_cyber" && d.ch != ' ') text += d.ch;
        return text;
    }
};

TEST(PauseScreen, PauseButtonOpensTheOverlayInTheSameStep) {
    PauseRig rig;
    rig.clickButton(ButtonId::PauseButton);
    ASSERT_EQ(rig.world.count<Pause>(), 1);
    EXPECT_EQ(rig.soundsNamed("snd_select"), 1);
    EXPECT_EQ(rig.soundsNamed("snd_blip"), 1);
    UiButton* resume = rig.button(ButtonId::Resume);
    UiButton* menu = rig.button(ButtonId::Menu);
    ASSERT_TRUE(resume && menu);
    EXPECT_EQ(resume->y, 80);
    EXPECT_EQ(menu->y, 96);
    EXPECT_EQ(resume->xScale, 3);
    EXPECT_EQ(rig.button(ButtonId::PauseButton), nullptr); // suspended with the field
    for (const Entity* e : rig.world.allEntities()) {
        const bool awake = e->is<Pause>() || e->is<Init>() || e == resume || e == menu;
        EXPECT_EQ(e->suspended(), !awake) << e->kindName();
    }
    rig.run(1);
    EXPECT_EQ(rig.cyberText(), "Paused");
}

TEST(PauseScreen, ResumeGoesOnFromTheFrozenState) {
    PauseRig rig;
    rig.clickButton(ButtonId::PauseButton);
    // The ball is suspended by now, so it is looked up through allEntities(); the pointer stays
    // good because the entity is frozen, not destroyed.
    const Entity* ball = nullptr;
    for (const Entity* e : rig.world.allEntities())
        if (e->is<Ball>()) ball = e;
    ASSERT_NE(ball, nullptr);
    const double bx = ball->x, by = ball->y;
    rig.run(30);
    EXPECT_EQ(ball->x, bx);
    EXPECT_EQ(ball->y, by);
    // click() runs exactly one step, so closing the overlay, waking the field and the ball's first
    // new movement all have to happen in it.
    rig.clickButton(ButtonId::Resume);
    EXPECT_EQ(rig.world.count<Pause>(), 0);
    EXPECT_EQ(rig.button(ButtonId::Resume), nullptr);
    EXPECT_EQ(rig.button(ButtonId::Menu), nullptr);
    EXPECT_NE(rig.button(ButtonId::PauseButton), nullptr);
    for (const Entity* e : rig.world.allEntities()) EXPECT_FALSE(e->suspended()) << e->kindName();
    // A change along either axis is enough to count as moving.
    EXPECT_NE(ball->x == bx && ball->y == by, true); // moving again
}

TEST(PauseScreen, EscapeHeldThroughResumePausesAgainAtOnce) {
    PauseRig rig;
    rig.clickButton(ButtonId::PauseButton);
    // Set directly and not cleared again, so the step that handles the Resume press also sees
    // Escape down.
    rig.input.state.escapeHeld = true;
    rig.clickButton(ButtonId::Resume);
    EXPECT_EQ(rig.world.count<Pause>(), 1);
    EXPECT_NE(rig.button(ButtonId::Resume), nullptr);
}

TEST(PauseScreen, MenuLeavesSilently) {
    PauseRig rig;
    rig.clickButton(ButtonId::PauseButton);
    rig.clickButton(ButtonId::Menu);
    // Only the title room's new song starts in that step.
    for (const PlayedSound& s : rig.sounds) EXPECT_TRUE(s.loop) << s.asset;
    EXPECT_EQ(rig.world.roomName(), "title");
}

TEST(PauseScreen, LostFrozenFrameStillShowsTheOverlay) {
    PauseRig rig;
    rig.clickButton(ButtonId::PauseButton);
    // Drops the stored images between two frames; drawing with a stale handle would then fail the
    // imageExists check below.
    rig.renderer.loseAllImages();
    rig.run(1);
    int images = 0;
    for (const RecordedDraw& d : rig.renderer.lastFrame())
        if (d.op == RecordedDraw::Op::Image) {
            ++images;
            EXPECT_TRUE(rig.renderer.imageExists(d.image));
        }
    EXPECT_EQ(images, 1);
    EXPECT_EQ(rig.cyberText(), "Paused");
}

} // namespace
