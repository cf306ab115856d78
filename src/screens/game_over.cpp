/*
 * Runs the game-over screen from payment to restart. onCreate freezes the field, settles the high
 * score and pays everything at once; the RevealLine timer then only moves slideRevealed forward,
 * which decides how many of the already paid results are visible. resultLines serves two passes
 * with the same layout: onPreDraw plays the sounds and stores the height, onDraw puts out the
 * text. Leaving goes through the RestartRun timer, or through the room's end or the entity's
 * removal.
 */
#include "screens/game_over.h"

#include "engine/world.h"
#include "game/globals.h"
#include "game/screens.h"
#include "level/jukebox.h"
#include "screens/frozen_frame.h"
#include "screens/ui_button.h"
#include "startup/saved_state.h"

EB_REGISTER_KIND(GameOver);

void openGameOver(World& w) { w.create<GameOver>(0, 0, 50); }

namespace {
struct ZoneBonus {
    double level; // the run reached at least this level
    double amount;
    double Globals::*beat; // paid once for the life of the saved state
    bool GameOver::*just;  // paid in this run
    const char* line;
};
// Entry i is shown once slideRevealed passes i + 1 and uses sound flag i + 1, so the order here is
// tied to revealNext and resultLines. The amounts are written out again in the texts and must be
// changed together with the numbers.
const ZoneBonus kZones[5] = {
    {5, 10, &Globals::beatZone1, &GameOver::justBeatZone1, "Z2 Bonus: +[spr_currency]10"},
    {10, 15, &Globals::beatZone2, &GameOver::justBeatZone2, "Z3 Bonus: +[spr_currency]15"},
    {15, 20, &Globals::beatZone3, &GameOver::justBeatZone3, "Z4 Bonus: +[spr_currency]20"},
    {20, 20, &Globals::beatZone4, &GameOver::justBeatZone4, "Z5 Bonus: +[spr_currency]20"},
    {25, 20, &Globals::beatZone5, &GameOver::justBeatZone5, "Z6 Bonus: +[spr_currency]20"},
};
constexpr double kBossBonus = 25;
constexpr Color kResultGrey = Color::hex(0x808080);
constexpr Color kBestYellow = Color::hex(0xFFFF00);
} // namespace

void GameOver::onCreate() {
    World& w = world();
    Globals& g = globals(w);
    surf_pause = takeFrozenFrame(w);
    // Comes before the buttons are made, so that they are not among the entities it suspends.
    freezeAllBut(w, *this);

    newBestScore = false;
    previousHighscore = g.highscore;
    // Equalling the old high score is not a new best. The global is raised here and written to the
    // settings later, on restart or in onDestroy.
    if (g.score > previousHighscore) {
        g.highscore = g.score;
        newBestScore = true;
    }

    // The first reveal, 15 steps from now, brings this to 0, where no line shows yet; the level
    // line follows at 1.
    slideRevealed = -1;
    timers[RevealLine] = 15;

    for (const ZoneBonus& z : kZones) this->*z.just = false;
    justBeatBoss = false;
    giveSpecialBonus = false;
    specialBonusAmt = 0;
    canPlaySound.fill(true);

    // Must follow the resets above, because it sets the same flags and adds to specialBonusAmt.
    payRewards();

    const double w2 = w.roomWidth() / 2.0;
    makeScreenButton(w, w2, w.roomHeight() - 29, "Play Again", ButtonId::PlayAgain);
    makeScreenButton(w, w2, w.roomHeight() - 15, "Menu", ButtonId::Menu);
}

// A run that reaches level 12 for the first time is paid 12 + 10 + 15 = 37. With a boss destroyed
// it gets 25 more, 62 in all; that makes three bonuses, so the zone lines give way to one sum of
// 25.
void GameOver::payRewards() {
    Globals& g = globals(*this);
    g.currency += g.score;
    int runFlags = 0;
    for (const ZoneBonus& z : kZones) {
        if (g.score >= z.level && g.*z.beat == 0) {
            // Set together with the payment, so a later run that reaches this level again is not
            // paid for it.
            g.*z.beat = 1;
            g.currency += z.amount;
            specialBonusAmt += z.amount;
            this->*z.just = true;
            ++runFlags;
        }
    }
    if (g.bossesKilled > 0) {
        justBeatBoss = true;
        // The bonus is paid once however many bosses fell, and the count starts again from 0.
        g.bossesKilled = 0;
        g.currency += kBossBonus; // not part of the summed zone bonus
        ++runFlags;
    }
    // Many bonuses at once are shown as one sum; the payment is the same.
    if (runFlags > 2) giveSpecialBonus = true;
}

void GameOver::onTimer(int n) {
    World& w = world();
    // The Play Again button sets this timer to 1, so the restart happens in a timer event and not
    // inside the button's press.
    if (n == RestartRun) {
        saveSettingsKeys(w, {"highscore"});
        removeUiElements(w);
        w.resumeAll();
        w.restartRoom();
    } else if (n == RevealLine) {
        revealNext();
    }
}

void GameOver::revealNext() {
    const Globals& g = globals(*this);
    slideRevealed += 1;
    // Pass over the lines this run has none of; each test sees the one before.
    const bool has[9] = {true,          g.score > 0,   justBeatZone1, justBeatZone2, justBeatZone3,
                         justBeatZone4, justBeatZone5, justBeatBoss,  newBestScore};
    // Ascending order lets one pass skip several lines. With a new best and no bonus, slide 2
    // moves on through 3, 4, 5, 6 and 7 and stops at 8; without the new best it ends at 9.
    for (int i = 1; i <= 8; ++i)
        if (slideRevealed == i && !has[i]) slideRevealed = i + 1;
    // At 8 or beyond nothing is left to reveal, so the timer is not set again.
    if (slideRevealed < 8) timers[RevealLine] = 15;
}

void GameOver::onDestroy() {
    World& w = world();
    saveSettingsKeys(w, {"highscore"});
    removeUiElements(w);
    w.resumeAll();
    stopSong(w);
    releaseFrozenFrame(w, surf_pause);
}

void GameOver::onRoomEnd() { releaseFrozenFrame(world(), surf_pause); }

void GameOver::resultLine(Draw* d, double& y, const std::string& text, Color color, const char* sound,
                          int flag) {
    if (d) {
        TextStyle s;
        s.font = "fnt_teeny";
        s.color = color;
        s.halign = HAlign::Center;
        s.valign = VAlign::Middle;
        d->text(world().roomWidth() / 2.0, y, text, s);
    }
    y += 8;
    // Sounds belong to the layout pass, and the flag limits each to one playing although the pass
    // repeats.
    if (!d && canPlaySound[std::size_t(flag)]) {
        playSound(world(), sound, 0.85, 1.1);
        canPlaySound[std::size_t(flag)] = false;
    }
}

void GameOver::resultLines(Draw* d, double y) {
    const Globals& g = globals(*this);
    const std::string levelLine = "Lvl " + wholeNumber(g.score) + ": +[spr_currency]" + wholeNumber(g.score);
    if (slideRevealed > 0 && g.score > 0) resultLine(d, y, levelLine, kResultGrey, "snd_bump", 0);
    if (giveSpecialBonus) {
        if (slideRevealed > 1)
            resultLine(d, y, "SP Bonus: +[spr_currency]" + wholeNumber(specialBonusAmt), kResultGrey,
                       "snd_bump", 2);
        // The boss line below uses flag 6 too; the two branches exclude each other, so neither
        // silences the other.
        if (slideRevealed > 2 && newBestScore) resultLine(d, y, "New Best!", kBestYellow, "snd_highscore", 6);
    } else {
        for (int i = 0; i < 5; ++i)
            if (slideRevealed > i + 1 && this->*kZones[i].just)
                resultLine(d, y, kZones[i].line, kResultGrey, "snd_bump", i + 1);
        if (slideRevealed > 6 && justBeatBoss)
            resultLine(d, y, "BS Bonus: +[spr_currency]25", kResultGrey, "snd_highscore", 6);
        if (slideRevealed > 7 && newBestScore) resultLine(d, y, "New Best!", kBestYellow, "snd_highscore", 7);
    }
    // With two lines shown from 32, each 8 high, yy becomes 48.
    if (!d) yy = y;
}

// Below the title, at 24, the lines start at 32.
void GameOver::onPreDraw() { resultLines(nullptr, 32); }

void GameOver::onDraw(Draw& d) {
    World& w = world();
    const double rw = w.roomWidth(), rh = w.roomHeight();
    drawFrozenFrame(w, d, surf_pause);
    d.fillRect(0, 0, rw, rh, kBlack, 0.75);
    d.fillRect(0, rw / 2 - 8, rw, rh - 24, kBlack, 1); // the top edge is measured from the width

    TextStyle title;
    title.font = "fnt_cyber";
    title.halign = HAlign::Center;
    title.valign = VAlign::Middle;
    title.scale = 0.5;
    d.text(rw / 2, 24, "Game Over", title);
    resultLines(&d, 32);
}

void GameOver::fields(Fields& f) {
    f("surf_pause", surf_pause)("newBestScore", newBestScore)("previousHighscore", previousHighscore)(
        "slideRevealed", slideRevealed)("justBeatZone1", justBeatZone1)("justBeatZone2", justBeatZone2)(
        "justBeatZone3", justBeatZone3)("justBeatZone4", justBeatZone4)("justBeatZone5", justBeatZone5)(
        "justBeatBoss", justBeatBoss)("giveSpecialBonus", giveSpecialBonus)(
        "specialBonusAmt", specialBonusAmt)("canPlaySound", canPlaySound)("yy", yy);
}
