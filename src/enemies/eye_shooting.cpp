// Shooter eyes' reload cycle, aim and shots, and the boss satellites' orbit.
#include "enemies/eye.h"

#include "enemies/projectiles.h"
#include "enemies/ship.h"
#include "engine/world.h"
#include "game/globals.h"
#include "game/sound_gates.h"
#include "player/paddle.h"
#include "startup/movement.h"

#include <cmath>

namespace {
constexpr double kReloadTime = 199.8;
constexpr Color kRingColor = Color::hex(0xCCC5E1);
} // namespace

double Eye::directionToPaddle() const {
    const Paddle* paddle = world().first<Paddle>();
    return paddle ? pointDirection(x, y, paddle->x, paddle->y) : 270;
}

void Eye::startReloadCycle() {
    // A cycle starts only when the reload timer is idle (-1), so the call made each step does
    // nothing while one runs. Satellites have weapontype 0; strikeEye arms their Reload instead.
    if (timers[Reload] != -1 || weapontype != 1) return;
    // The offset is cleared below, so tier 3 gets 30 extra steps per cycle without piling up:
    // 229.8 steps, or 409.8 for a first cycle that drew 180.
    if (tier() == 3) alarmOffset += 30;
    timers[Reload] = kReloadTime + alarmOffset;
    timers[ChargeSound] = 1 + alarmOffset;
    timers[Aim] = kReloadTime + alarmOffset - 10;
    maxReloadTime = timers[Reload] - alarmOffset;
    alarmOffset = 0;
}

bool Eye::orbit() {
    World& w = world();
    const Eye* boss = w.get(orbitParent);
    const Ship* ship = w.get(parent);
    if (!boss || !ship) {
        remove();
        return false;
    }
    // Satellites are not in the ship's child slots, so carryEyes does not ready them. Doing it
    // here each step also clears the struck mode 1.
    if (ship->y == ship->yGoal) mode = 0;
    // A boss that has taken hits whirls its satellites faster.
    const double m = map_value(boss->timesHit, 0, 4, 0.5, 1);
    // With no hits m is 0.5 and the distance curve repeats every 200 steps; at 4 hits m is 1 and
    // it takes 100.
    curvePercent += 0.01 * m;
    if (curvePercent > 1) curvePercent -= 1;
    position = curve ? curve->evaluate(curvePercent) : 0;
    orbitDist = map_value(position, 0, 1, 8, 16);
    orbitAmount += 0.5 * m;
    if (orbitAmount >= 360) orbitAmount -= 360;
    // All satellites advance orbitAmount by the same m, so their fixed orbitAngle keeps them
    // evenly spaced.
    x = boss->x + lengthdirX(orbitDist, orbitAmount + orbitAngle);
    y = boss->y + lengthdirY(orbitDist, orbitAmount + orbitAngle);
    return true;
}

void Eye::chargeSound() {
    // One charge sound starts per step, whichever Eye gets there first.
    if (takeChargeSound(world())) mySnd = playSound(world(), "snd_charge_laser", 0.7, 1);
}

void Eye::fire() {
    World& w = world();
    // A direction fixed earlier, by the Aim timer or by strikeEye, wins over the paddle's present
    // place. Without a paddle the shot goes straight down.
    const double aim = projectileDir.value_or(directionToPaddle());
    const double mx = x + lengthdirX(4, aim);
    const double my = y + lengthdirY(4, aim);
    auto shoot = [&](double dir, double speed) {
        w.create<Laser>(mx, my, depth - 1, [&](Laser& l) {
            l.setDirection(dir);
            l.setSpeed(speed);
            l.angle = l.direction();
        });
    };
    const int t = tier();
    if (t == 3 || t == 4) {
        // The pair straddles the aim: 270 gives shots at 288 and 252.
        shoot(aim + 18, 1.4);
        shoot(aim - 18, 1.4);
    } else {
        shoot(aim, t == 5 ? 1.3 : 1.6);
    }
    if (takeLaserSound(w)) playSound(w, "snd_laser", 0.8, 1.2);
    if (mySnd != kNoSound && w.audio().isPlaying(mySnd)) w.audio().stop(mySnd);
    // Lets the iris follow the paddle again until the next aim is fixed.
    projectileDir.reset();
}

void Eye::drawRingAndIris(Draw& d) {
    if (maxReloadTime > 0) {
        const double r = map_value(timers[Reload], 0, maxReloadTime, 3, 32);
        const double a = map_value(timers[Reload], 0, maxReloadTime, 0.4, 0);
        // During an offset cycle's extra delay the ring's alpha is below 0: not shown.
        if (a >= 0) d.circleOutline(x - 0.66, y - 0.66, r, kRingColor, a);
        d.setAlpha(1);
    }
    if (frame != 1) return;
    const double aim = projectileDir.value_or(directionToPaddle());
    // Within 25 degrees of straight down the middle frame 1 is used: aim 280 gives 1, 300 gives 2
    // and 240 gives 0.
    double irisFrame = aim > 270 ? 2 : 0;
    if (std::abs(angleDifference(aim, 270)) < 25) irisFrame = 1;
    const int t = tier();
    d.sprite(t == 3 || t == 4 ? "spr_iris_robot" : "spr_iris", irisFrame, x, y, xScale, yScale, angle, blend,
             alpha);
}
