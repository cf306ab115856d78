/*
 * Drives one run: it calls the next wave when the field is empty, fades the screen between zones,
 * opens the pause overlay and shakes the view. Delayed work goes through the timer slots, which
 * onTimer answers when they run out. Score, slow motion and shake live in Globals, where other
 * code can reach them. The free functions act on the first Manager in the world and still give an
 * answer, or do nothing, when there is none.
 */
#include "level/manager.h"

#include "enemies/ship.h"
#include "engine/world.h"
#include "game/globals.h"
#include "game/screens.h"
#include "game/slow_motion.h"
#include "game/sound_gates.h"
#include "level/waves.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

EB_REGISTER_KIND(Manager);

namespace {
constexpr double kFadeRate = 1.0 / 60;
constexpr double kWaveDelay = 60;
constexpr Color kCounterGrey = Color::hex(0x808080);
} // namespace

void Manager::onCreate() {
    depth = 99;
    // A new Manager is a new run.
    Globals& g = globals(world());
    // One below the first level: the first step with an empty field adds 1 and so begins level 0.
    g.score = -1;
    g.sinceLastPowerup = 0;
    g.slowmo = false;
    g.screenshake = 0;
    g.bossesKilled = 0;
}

void Manager::onTimer(int n) {
    switch (n) {
    case NextWave:
        spawnWave(*this);
        break;
    case ChargeSoundGate:
        laserSndActive = false;
        break;
    case SlowmoEnd:
        globals(world()).slowmo = false;
        playSound(world(), "snd_speed_up");
        break;
    default:
        break;
    }
}

void Manager::onStep() {
    World& w = world();
    Globals& g = globals(w);

    // Level advance: the field is clear and no wave is on its way.
    if (w.count<Ship>() == 0 && timers[NextWave] < 0) {
        g.score += 1;
        // Setting the timer also makes the condition above false, so the score rises once per
        // cleared wave and not on each step of the wait.
        timers[NextWave] = kWaveDelay;
        if (w.audio().isAssetPlaying("snd_charge_laser")) w.audio().stopAsset("snd_charge_laser");
        // True at levels 0, 5, 10 and so on. A fade already under way is not started again.
        if (std::fmod(g.score, 5) == 0 && backgroundFadeMode == 0) backgroundFadeMode = 1;
    }

    // Zone fade: darken to black over the wave delay, then clear again.
    if (backgroundFadeMode == 0) backgroundFadeAlpha = std::max(0.0, backgroundFadeAlpha - kFadeRate);
    // At 1/60 a step, black is reached after about 60 steps, roughly when the wave comes in. Mode
    // 0 then lets the line above clear it from the next step on.
    if (backgroundFadeMode == 1) {
        backgroundFadeAlpha += kFadeRate;
        if (backgroundFadeAlpha > 1) {
            backgroundFadeAlpha = 1;
            backgroundFadeMode = 0;
        }
    }

    if (w.input().escapeHeld || w.input().backspaceHeld || forcepause) {
        // Cleared before the call, so one request opens the overlay once.
        forcepause = false;
        openPause(w, x, y);
    }

    // A shake lasts exactly one step; a writer has to assign it again for the next one.
    if (g.screenshake > 0) {
        const double s = g.screenshake;
        w.viewX = w.random().real(-s, s);
        w.viewY = w.random().real(-s, s);
        // Adding to minus infinity leaves minus infinity, so only an assignment can start another
        // shake.
        g.screenshake = -std::numeric_limits<double>::infinity();
    } else {
        w.viewX = 0;
        w.viewY = 0;
    }
}

void Manager::onEndStep() {
    if (playedLaserSndThisFrame) playedLaserSndThisFrame = false;
}

void Manager::onDraw(Draw& d) {
    World& w = world();
    const Globals& g = globals(w);
    // Drawn before the counter and the slow-motion icon, so that both stay visible over a black
    // screen.
    d.fillRect(0, 0, w.roomWidth(), w.roomHeight(), kBlack, backgroundFadeAlpha);
    d.setColor(kWhite);
    d.setAlpha(1);
    TextStyle counter;
    counter.font = "fnt_cyber2";
    counter.color = kCounterGrey;
    counter.halign = HAlign::Center;
    counter.valign = VAlign::Middle;
    d.text(w.roomWidth() / 2.0, 16, std::to_string(static_cast<long long>(g.score)), counter);
    if (g.slowmo) d.sprite("spr_pu_slowmo", 0, 5, 5);
}

void endSlowMotionIn(World& w, double steps) {
    // Overwrites the slot, so a second call restarts the countdown and does not add to it.
    if (Manager* m = w.first<Manager>()) m->timers[Manager::SlowmoEnd] = steps;
}

bool takeChargeSound(World& w) {
    Manager* m = w.first<Manager>();
    if (!m) return true;
    if (m->laserSndActive) return false;
    m->laserSndActive = true;
    // onTimer reopens the gate when this runs out; without it no further charge sound would start
    // in this run.
    m->timers[Manager::ChargeSoundGate] = 1;
    return true;
}

bool takeLaserSound(World& w) {
    Manager* m = w.first<Manager>();
    if (!m) return true;
    if (m->playedLaserSndThisFrame) return false;
    m->playedLaserSndThisFrame = true;
    return true;
}

void Manager::fields(Fields& f) {
    f("backgroundFadeAlpha", backgroundFadeAlpha)("backgroundFadeMode", backgroundFadeMode)(
        "forcepause", forcepause)("laserSndActive", laserSndActive)("playedLaserSndThisFrame",
                                                                    playedLaserSndThisFrame);
}
