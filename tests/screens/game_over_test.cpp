/*
 * Checks what the end-of-run screen pays, shows and saves, by setting the run's globals, creating
 * a GameOver in the real game room and stepping the headless game. The payout and its flags are
 * settled while the object is created, so tests read them straight after open(). The lines and
 * their sounds come out over the following steps, so tests of the full text run reveal() first.
 * Currency and zone flags live in the shared globals, which outlast the GameOver and carry over
 * into the next run.
 */
#include "backends/headless/headless.h"
#include "engine/ini.h"
#include "engine/world.h"
#include "game/globals.h"
#include "level/manager.h"
#include "screens/game_over.h"
#include "screens/ui_button.h"
#include "screens_rig.h"
#include "startup/init.h"

#include <vector>

namespace {

// The game room, entered from the title room; a GameOver is made there as the last ball does.
struct GameOverRig : ScreensRig {
    GameOverRig() {
        runUntilRoom("title");
        // With this at 0, Play leads straight to the game room; on an empty save it would open the
        // tutorial first.
        g().forceTutorial = 0;
        clickButton(ButtonId::Play);
        runUntilRoom("game");
    }
    // The globals have to be set before create, because the payout is worked out during it. With
    // highscore left at 0, a positive score counts as a new best.
    GameOver& open(double score, double highscore = 0, double bosses = 0) {
        g().score = score;
        g().highscore = highscore;
        g().bossesKilled = bosses;
        return world.create<GameOver>(0, 0, 50);
    }
    // Marks the first n zones as beaten in an earlier run, so their bonuses are not paid again; n
    // may be at most 5, the length of the table.
    void beatZones(int n) {
        double* zones[5] = {&g().beatZone1, &g().beatZone2, &g().beatZone3, &g().beatZone4, &g().beatZone5};
        for (int i = 0; i < n; ++i) *zones[i] = 1;
    }
    // Runs to the end of the reveal, noting in which step each sound started.
    std::vector<std::pair<int, std::string>> reveal(int steps = 200) {
        std::vector<std::pair<int, std::string>> heard;
        // `sounds` covers the latest step only, so it is read after each single step. Step 1 is
        // the first one after open(), and 200 steps reach well past the latest line expected here,
        // at step 75.
        for (int i = 1; i <= steps; ++i) {
            run(1);
            for (const PlayedSound& s : sounds) heard.emplace_back(i, s.asset);
        }
        return heard;
    }
};

using Heard = std::vector<std::pair<int, std::string>>;

TEST(GameOverScreen, LevelZeroPaysNothingAndShowsOnlyTheButtons) {
    GameOverRig rig;
    GameOver& go = rig.open(0);
    EXPECT_EQ(rig.g().currency, 0);
    EXPECT_FALSE(go.newBestScore);
    EXPECT_TRUE(rig.reveal().empty());
    // The reveal still counts through to its end value when it has no line to show.
    EXPECT_EQ(go.slideRevealed, 9);
    EXPECT_EQ(rig.teenyText(), "PlayAgainMenu");
}

TEST(GameOverScreen, FreezesTheFieldButKeepsInitAndItsButtons) {
    GameOverRig rig;
    GameOver& go = rig.open(3);
    // allEntities() includes suspended entities, which button() would pass over.
    for (const Entity* e : rig.world.allEntities()) {
        const auto* b = e->is<UiButton>() ? static_cast<const UiButton*>(e) : nullptr;
        const bool awake = e == &go || e->is<Init>() ||
                           (b && (b->button_id == ButtonId::PlayAgain || b->button_id == ButtonId::Menu));
        EXPECT_EQ(e->suspended(), !awake) << e->kindName();
    }
    UiButton* again = rig.button(ButtonId::PlayAgain);
    UiButton* menu = rig.button(ButtonId::Menu);
    ASSERT_TRUE(again && menu);
    EXPECT_EQ(again->buttonText, "Play Again");
    EXPECT_EQ(again->x, 48);
    EXPECT_EQ(again->y, 131);
    EXPECT_EQ(menu->y, 145);
    EXPECT_EQ(again->xScale, 3);
    EXPECT_EQ(again->yScale, 0.75);
    EXPECT_EQ(again->depth, 0);
    // A stretched button under an unstretched label.
    rig.run(1);
    int wideButtons = 0;
    for (const RecordedDraw& d : rig.renderer.lastFrame()) {
        if (d.op == RecordedDraw::Op::Sprite && d.spriteName == "spr_button")
            wideButtons += d.sprite.xScale == 3 && d.sprite.yScale == 0.75;
        if (d.op == RecordedDraw::Op::Glyph && d.fontName == "fnt_teeny") {
            EXPECT_EQ(d.width, 1);
        }
    }
    EXPECT_EQ(wideButtons, 2);
}

TEST(GameOverScreen, FirstRunToLevel25ShowsTheSummedView) {
    GameOverRig rig;
    GameOver& go = rig.open(25);
    // Level 25 on a fresh save clears zones 1 to 5 at once: 10 + 15 + 20 + 20 + 20 = 85, on top of
    // 1 per level.
    EXPECT_EQ(rig.g().currency, 25 + 85);
    EXPECT_TRUE(go.giveSpecialBonus);
    EXPECT_EQ(go.specialBonusAmt, 85);
    EXPECT_EQ(rig.g().highscore, 25);
    for (double z :
         {rig.g().beatZone1, rig.g().beatZone2, rig.g().beatZone3, rig.g().beatZone4, rig.g().beatZone5})
        EXPECT_EQ(z, 1);
    EXPECT_EQ(rig.g().beatZone6, 0);
    // A line every 15 steps from step 30 on, each sound once.
    EXPECT_EQ(rig.reveal(), (Heard{{30, "snd_bump"}, {45, "snd_bump"}, {60, "snd_highscore"}}));
    EXPECT_EQ(rig.teenyText(), "Lvl25:+25SPBonus:+85NewBest!PlayAgainMenu");
}

TEST(GameOverScreen, BossBonusIsPaidButNotSummed) {
    GameOverRig rig;
    GameOver& go = rig.open(25, 30, 2);
    // Two bosses killed still add a single 25, and the count is reset so that the next run starts
    // from none.
    EXPECT_EQ(rig.g().currency, 25 + 85 + 25);
    EXPECT_EQ(rig.g().bossesKilled, 0);
    EXPECT_TRUE(go.justBeatBoss);
    EXPECT_EQ(go.specialBonusAmt, 85);
    rig.reveal();
    EXPECT_EQ(rig.teenyText(), "Lvl25:+25SPBonus:+85PlayAgainMenu");
}

TEST(GameOverScreen, ZoneBonusesArePaidOnceForTheLifeOfTheSave) {
    GameOverRig rig;
    rig.beatZones(2);
    GameOver& go = rig.open(17, 20);
    EXPECT_EQ(rig.g().currency, 17 + 20); // only zone 3 is new
    EXPECT_FALSE(go.justBeatZone1);
    EXPECT_TRUE(go.justBeatZone3);
    EXPECT_FALSE(go.giveSpecialBonus);
    rig.reveal();
    // The label names the zone after the one beaten: zone 3 shows as Z4, just as zone 1 shows as
    // Z2.
    EXPECT_EQ(rig.teenyText(), "Lvl17:+17Z4Bonus:+20PlayAgainMenu");

    // The next run past the same levels earns its level only.
    rig.clickButton(ButtonId::PlayAgain);
    // The click's own step only arms the restart; this one enters the room anew and takes the
    // first GameOver away, so `go` must not be used from here on.
    rig.run(1);
    GameOver& again = rig.open(17, 20);
    EXPECT_EQ(rig.g().currency, 37 + 17);
    EXPECT_FALSE(again.justBeatZone3);
    rig.reveal();
    EXPECT_EQ(rig.teenyText(), "Lvl17:+17PlayAgainMenu");
}

TEST(GameOverScreen, TwoRunFlagsKeepTheNormalViewThreeSwitch) {
    {
        GameOverRig rig; // zone 1 and the boss
        GameOver& go = rig.open(5, 0, 1);
        // Zone and boss flags count towards the summed view, a new best does not: zone 1 and the
        // boss make two, so each bonus keeps its own line.
        EXPECT_FALSE(go.giveSpecialBonus);
        // The boss line, then the new best 15 steps later.
        EXPECT_EQ(rig.reveal(),
                  (Heard{{30, "snd_bump"}, {45, "snd_bump"}, {60, "snd_highscore"}, {75, "snd_highscore"}}));
        EXPECT_EQ(rig.teenyText(), "Lvl5:+5Z2Bonus:+10BSBonus:+25NewBest!PlayAgainMenu");
    }
    {
        GameOverRig rig; // zones 1, 2 and the boss
        GameOver& go = rig.open(10, 0, 1);
        EXPECT_TRUE(go.giveSpecialBonus);
        rig.reveal();
        // The 25 shown is 10 + 15 for zones 1 and 2; the boss's own 25 is paid but not part of the
        // sum.
        EXPECT_EQ(rig.teenyText(), "Lvl10:+10SPBonus:+25NewBest!PlayAgainMenu");
    }
}

TEST(GameOverScreen, SummedViewWithoutZoneOneShowsSumAndBestTogether) {
    GameOverRig rig;
    rig.beatZones(1);
    GameOver& go = rig.open(20, 3); // zones 2, 3 and 4
    EXPECT_TRUE(go.giveSpecialBonus);
    // Without a fresh zone 1 the new best comes in the same step as the sum, 45, where a first run
    // to level 25 brings it at step 60.
    EXPECT_EQ(rig.reveal(), (Heard{{30, "snd_bump"}, {45, "snd_bump"}, {45, "snd_highscore"}}));
    EXPECT_EQ(rig.teenyText(), "Lvl20:+20SPBonus:+55NewBest!PlayAgainMenu");
}

TEST(GameOverScreen, EqualToTheHighScoreIsNoNewBest) {
    GameOverRig rig;
    GameOver& go = rig.open(7, 7);
    EXPECT_FALSE(go.newBestScore);
    EXPECT_EQ(go.previousHighscore, 7);
    EXPECT_EQ(rig.g().highscore, 7);
    // The second bump belongs to the zone 1 bonus; a record would have added snd_highscore.
    EXPECT_EQ(rig.reveal(), (Heard{{30, "snd_bump"}, {45, "snd_bump"}}));
    EXPECT_EQ(rig.teenyText(), "Lvl7:+7Z2Bonus:+10PlayAgainMenu");
}

TEST(GameOverScreen, PlayAgainBeforeTheRevealEndsRestartsNextStep) {
    GameOverRig rig;
    rig.open(12, 4);
    rig.run(31); // the level line is out, the zone lines are not
    rig.clickButton(ButtonId::PlayAgain);
    EXPECT_EQ(rig.soundsNamed("snd_select"), 1);
    EXPECT_EQ(rig.world.count<GameOver>(), 1);
    // The press was handled in step 32, which set this timer to 1, so the GameOver is still
    // present and the restart falls in the next step.
    EXPECT_EQ(rig.world.first<GameOver>()->timers[GameOver::RestartRun], 1);
    rig.run(1);
    EXPECT_EQ(rig.world.roomName(), "game");
    EXPECT_EQ(rig.world.count<GameOver>(), 0);
    EXPECT_EQ(rig.button(ButtonId::PlayAgain), nullptr);
    EXPECT_EQ(rig.world.count<Manager>(), 1);
    EXPECT_EQ(rig.settingsOnDisk().real("Settings", "highscore"), 12.0);
    EXPECT_EQ(rig.g().currency, 12 + 10 + 15); // the unrevealed bonuses were paid anyway
}

TEST(GameOverScreen, MenuLeavesForTheTitleRoom) {
    GameOverRig rig;
    rig.open(2);
    rig.run(3);
    rig.clickButton(ButtonId::Menu);
    // Menu changes the room within the step of the press, without the select sound that Play Again
    // makes.
    EXPECT_EQ(rig.soundsNamed("snd_select"), 0);
    EXPECT_EQ(rig.world.roomName(), "title");
    EXPECT_EQ(rig.settingsOnDisk().real("Settings", "currency"), 2.0); // Init's room-end save
}

TEST(GameOverScreen, DestructionResumesTheFieldAndSaves) {
    GameOverRig rig;
    GameOver& go = rig.open(9, 1);
    // Removed directly, with no press and no room change, so waking the field and saving must come
    // from the object's own destruction.
    go.remove();
    EXPECT_EQ(rig.button(ButtonId::PlayAgain), nullptr);
    EXPECT_EQ(rig.button(ButtonId::Menu), nullptr);
    for (const Entity* e : rig.world.allEntities()) EXPECT_FALSE(e->suspended()) << e->kindName();
    EXPECT_EQ(rig.settingsOnDisk().real("Settings", "highscore"), 9.0);
}

TEST(GameOverScreen, LostFrozenFrameIsRemadeEmpty) {
    GameOverRig rig;
    rig.open(1);
    rig.run(1);
    rig.renderer.loseAllImages();
    rig.run(1);
    int images = 0;
    for (const RecordedDraw& d : rig.renderer.lastFrame())
        if (d.op == RecordedDraw::Op::Image) {
            ++images;
            EXPECT_TRUE(rig.renderer.imageExists(d.image));
            EXPECT_EQ(d.x2, 96);
            EXPECT_EQ(d.y2, 160);
        }
    EXPECT_EQ(images, 1);
    // Only two steps have passed since opening, far short of the level line at step 30, so the
    // buttons are the only text.
    EXPECT_EQ(rig.teenyText(), "PlayAgainMenu");
}

} // namespace
