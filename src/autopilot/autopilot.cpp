#include "autopilot/autopilot.h"

#include "engine/random.h"

#include "enemies/eye.h"
#include "enemies/projectiles.h"
#include "engine/world.h"
#include "player/ball.h"
#include "player/paddle.h"
#include "powerups/powerup.h"
#include "screens/game_over.h"
#include "screens/pause.h"
#include "screens/ui_button.h"
#include "startup/movement.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace autopilot {

namespace {
constexpr double kNever = std::numeric_limits<double>::infinity();
constexpr double kPaddleSpeed = 6; // what the paddle closes per step when not slowed
constexpr int kLookAhead = 240;    // steps a falling shot is followed ahead

// A stretch of paddle positions a falling shot makes unsafe, and when.
struct Danger {
    double from = 0, until = 0; // steps from now
    double lo = 0, hi = 0;      // paddle x
};

struct Target {
    double steps = kNever; // when the paddle must be there
    double x = 0;          // where its centre must be
    bool plain = true;     // a plain ball (losing the last one ends the run)
};

double halfWidth(const Box& b) { return (b.right - b.left) / 2; }

// Whether a paddle setting off from `from` toward `to` at `speed` px a step stays clear of a
// danger for its whole stretch of time.
bool pathClear(double from, double to, double speed, const Danger& d) {
    for (double t = std::max(0.0, std::floor(d.from)); t <= d.until; t += 1) {
        const double moved = std::min(speed * t, std::abs(to - from));
        const double at = from + (to > from ? moved : -moved);
        if (at > d.lo && at < d.hi) return false;
    }
    return true;
}
} // namespace

double foldBetween(double x, double lo, double hi) {
    const double span = hi - lo;
    if (span <= 0) return lo;
    double u = std::fmod(x - lo, 2 * span);
    if (u < 0) u += 2 * span;
    return lo + (u > span ? 2 * span - u : u);
}

Crossing predictCrossing(double x, double y, double hspeed, double vspeed, double lineY, double lo, double hi,
                         double top) {
    if (vspeed > 0) {
        const double t = std::max(0.0, (lineY - y) / vspeed);
        return {t, foldBetween(x + hspeed * t, lo, hi)};
    }
    if (vspeed < 0) { // up to the ceiling, then down again at the same slope
        const double t = (std::max(0.0, y - top) + (lineY - top)) / -vspeed;
        return {t, foldBetween(x + hspeed * t, lo, hi)};
    }
    return {kNever, x};
}

double paddleXForSlope(double ballX, double slope, double halfWidth) {
    // The angle rule: hspeed grows from 0 at 2 px off the paddle's x to 2s at its edge.
    slope = std::clamp(slope, -2.0, 2.0);
    if (slope == 0) return ballX;
    const double offset = 2 + std::abs(slope) / 2 * (halfWidth - 2);
    return ballX - (slope > 0 ? offset : -offset);
}

std::uint64_t autopilotSeed(std::uint64_t runSeed) {
    // Its own numbers, unrelated to the game's though made from the same run's seed.
    return mixBits(runSeed ^ 0x6175746f70696c6fULL);
}

Autopilot::Autopilot(std::uint64_t seed, double skill)
    : random_(seed), skill_(std::clamp(skill, 0.0, 1.0)), reaction_(2 + int(std::lround((1 - skill_) * 14))),
      errorRange_((1 - skill_) * 14), maxSlope_(0.3 + 1.5 * skill_) {}

InputState Autopilot::decide(World& world) {
    InputState out = world.roomName() == "game" ? inGame(world) : inMenus(world);
    last_ = out;
    return out;
}

void Autopilot::click(double x, double y, InputState& out) {
    out.buttonHeld = false;
    out.pressed = false;
    if (menuWait_ > 0) {
        --menuWait_;
        return;
    }
    switch (clickPhase_) {
    case 0: // point at it first, so it shows the pointer over it
        out.pointerX = x, out.pointerY = y;
        clickPhase_ = 1;
        break;
    case 1:
        out.pointerX = x, out.pointerY = y;
        out.buttonHeld = out.pressed = true;
        clickPhase_ = 2;
        break;
    default: // let go, and give the screen a moment to change
        clickPhase_ = 0;
        menuWait_ = 12 + reaction_;
        break;
    }
}

bool Autopilot::clickButton(World& world, const char* label, InputState& out) {
    UiButton* found = nullptr;
    world.forEach<UiButton>([&](UiButton& b) {
        if (!found && b.buttonText == label && b.x >= 0 && b.x < world.roomWidth() && b.y >= 0 &&
            b.y < world.roomHeight())
            found = &b;
    });
    if (!found) return false;
    click(found->x, found->y, out);
    return true;
}

InputState Autopilot::inMenus(World& world) {
    InputState out = last_;
    out.pressed = false;
    plans_.clear();
    misjudged_.clear();
    if (world.roomName() == "title") {
        if (!clickButton(world, "Play", out)) out.buttonHeld = false;
    } else if (world.roomName() == "tutorial") {
        click(world.roomWidth() / 2.0, world.roomHeight() / 2.0, out); // any press turns the page
    } else {
        out.buttonHeld = false;
    }
    return out;
}

double Autopilot::aimError(const Entity& ball, double predictedX) {
    // A misjudgement is made afresh for every fall and kept while the prediction holds, so a
    // ball that keeps coming down the same way is not misjudged the same way for ever.
    Misjudgement& m = misjudged_[ball.id()];
    const bool falling = ball.vspeed() > 0;
    if (errorRange_ > 0 && ((falling && !m.falling) || std::abs(m.predictedX - predictedX) > 4))
        m.error = random_.real(-errorRange_, errorRange_);
    m.predictedX = predictedX;
    m.falling = falling;
    return m.error;
}

InputState Autopilot::inGame(World& world) {
    InputState out = last_;
    out.pressed = false;
    if (world.count<GameOver>() > 0) {
        plans_.clear();
        if (!clickButton(world, "Play Again", out)) out.buttonHeld = false;
        return out;
    }
    if (world.count<Pause>() > 0) {
        plans_.clear();
        if (!clickButton(world, "Resume", out)) out.buttonHeld = false;
        return out;
    }
    clickPhase_ = 0;
    menuWait_ = 0;
    out.buttonHeld = false; // a glued ball goes at once, along the angle rule
    Paddle* paddle = world.first<Paddle>();
    if (!paddle) return out;

    const double roomW = world.roomWidth();
    const Box pb = paddle->bbox();
    const double hw = halfWidth(pb);
    double speed = kPaddleSpeed;
    if (paddle->slowed)
        speed = std::max(0.1, map_value(paddle->timers[Paddle::SlowEnd], 0, paddle->slowMaxTime, 1, 0.1));

    // The ball to play: the soonest to arrive, unless meeting it would lose a plain one.
    std::vector<Target> balls;
    std::vector<const Ball*> ballOf;
    world.forEach<Ball>([&](Ball& b) {
        const Box bb = b.bbox();
        const double rx = halfWidth(bb), ry = (bb.bottom - bb.top) / 2;
        const double lineY = pb.top - ry;
        double hs = b.hspeed(), vs = b.vspeed();
        if (!b.launched() || b.held() || (hs == 0 && vs == 0)) hs = 0, vs = -b.statVelocity;
        if (vs > 0 && bb.bottom >= paddle->y + 6) return; // under the paddle already: gone
        Crossing c = vs > 0 && b.y > lineY ? Crossing{0, b.x}
                                           : predictCrossing(b.x, b.y, hs, vs, lineY, rx, roomW - rx, ry);
        if (!std::isfinite(c.steps)) return;
        balls.push_back({c.steps, c.x, b.alpha >= 1});
        ballOf.push_back(&b);
    });
    if (misjudged_.size() > 64) // forget the balls that are gone
        std::erase_if(misjudged_, [&](const auto& m) { return world.find(m.first) == nullptr; });
    int chosen = -1;
    for (std::size_t i = 0; i < balls.size(); ++i) {
        bool keepsPlain = true;
        for (std::size_t j = 0; j < balls.size(); ++j)
            if (j != i && balls[j].plain && balls[j].steps >= balls[i].steps &&
                std::abs(balls[j].x - balls[i].x) > (balls[j].steps - balls[i].steps) * kPaddleSpeed + hw)
                keepsPlain = false;
        if (!keepsPlain && !balls[i].plain) continue;
        if (chosen < 0 || balls[i].steps < balls[std::size_t(chosen)].steps) chosen = int(i);
    }

    Target plan{kNever, paddle->x};
    if (chosen >= 0) {
        const Target& t = balls[std::size_t(chosen)];
        const Ball& b = *ballOf[std::size_t(chosen)];
        const double rx = halfWidth(b.bbox());
        const double lineY = pb.top - (b.bbox().bottom - b.bbox().top) / 2;
        // Where it thinks the ball will land: a weaker player misjudges it by more.
        const double landing = std::clamp(t.x + aimError(b, t.x), rx, roomW - rx);
        // Aim the return at an eye, straight or off one side wall, whichever is the gentler, and
        // no further off the paddle's middle than its own misjudgement leaves room for.
        const double roomForAim = std::max(0.0, hw - 1 - errorRange_ / 2);
        const double slopeLimit = std::min(maxSlope_, std::max(0.0, (roomForAim - 2) * 2 / (hw - 2)));
        double best = kNever, bestX = landing;
        world.forEach<Eye>([&](Eye& eye) {
            if (eye.isSatellite()) return; // the boss's satellites never break
            const double rise = lineY - eye.y;
            if (rise <= 8) return;
            const double images[] = {eye.x, 2 * rx - eye.x, 2 * (roomW - rx) - eye.x};
            for (int k = 0; k < 3; ++k) {
                const double slope = (images[k] - landing) / rise;
                if (std::abs(slope) > slopeLimit) continue;
                const double px = paddleXForSlope(landing, slope, hw);
                if (px < 0 || px > roomW) continue;
                if (std::abs(px - paddle->x) > speed * t.steps + 1) continue;
                const double cost = std::abs(slope) + (k > 0 ? 0.6 : 0) - 0.4 * eye.y / world.roomHeight();
                if (cost < best) best = cost, bestX = px;
            }
        });
        // No eye to aim at: meet it with the middle, or with the nearest part when time is short.
        if (!std::isfinite(best) && std::abs(landing - paddle->x) > speed * (t.steps - reaction_))
            bestX = std::clamp(paddle->x, landing - hw + 2, landing + hw - 2);
        plan = {t.steps, bestX, t.plain};
    }

    // Falling shots make stretches of the paddle's line unsafe for a while.
    std::vector<Danger> dangers;
    const bool reflects = paddle->powerupParry;
    auto addDanger = [&](Entity& shot) {
        if (reflects) return; // the paddle sends it back at the eyes
        double y = shot.y, x = shot.x, vs = shot.vspeed();
        const double hs = shot.hspeed(), g = shot.gravity;
        const Box sb = shot.bbox();
        const double halfH = (sb.bottom - sb.top) / 2, halfW = halfWidth(sb);
        if (vs <= 0 && g <= 0) return; // rising: a shot sent back
        Danger d{-1, -1, kNever, -kNever};
        for (int t = 0; t <= kLookAhead; ++t) {
            if (y + halfH >= pb.top - 1 && y - halfH <= pb.bottom + 1) {
                if (d.from < 0) d.from = t;
                d.until = t;
                d.lo = std::min(d.lo, x - halfW - hw - 2);
                d.hi = std::max(d.hi, x + halfW + hw + 2);
            } else if (d.from >= 0) {
                break;
            }
            vs += g;
            y += vs;
            x += hs;
        }
        if (d.from >= 0) dangers.push_back(d);
    };
    world.forEach<Laser>(addDanger);
    world.forEach<Fireball>(addDanger);
    world.forEach<Iceball>(addDanger);
    world.forEach<Swirlie>(addDanger);

    auto safe = [&](double to) {
        for (const Danger& d : dangers)
            if (!pathClear(paddle->x, to, speed, d)) return false;
        return true;
    };
    auto reachableAfter = [&](double from, double when) {
        return std::abs(plan.x - from) / speed + 1 <= plan.steps - when;
    };

    double goal = plan.x;
    if (!safe(goal)) {
        // Step aside to the nearest safe place from which the ball can still be met.
        double bestGap = kNever;
        for (const Danger& d : dangers)
            for (double c : {d.lo - 1, d.hi + 1}) {
                c = std::clamp(c, 0.0, roomW);
                if (!safe(c) || !reachableAfter(c, d.until)) continue;
                if (std::abs(c - plan.x) < bestGap) bestGap = std::abs(c - plan.x), goal = c;
            }
    }
    // A falling powerup is worth a detour that leaves time for the ball.
    double soonest = kNever;
    world.forEach<Powerup>([&](Powerup& pu) {
        const double steps = (pb.top - pu.bbox().bottom) / std::max(0.1, pu.vspeed());
        if (steps < 0 || steps > soonest) return;
        const double at = std::clamp(plan.x, pu.x - hw + 3, pu.x + hw - 3);
        if (std::abs(at - paddle->x) > speed * steps + 1 || !reachableAfter(at, steps) || !safe(at)) return;
        soonest = steps;
        goal = at;
    });

    // What it reacts to is what it made of the screen a few steps ago.
    plans_.push_back(goal);
    while (plans_.size() > std::size_t(reaction_) + 1) plans_.pop_front();
    const double aim = std::clamp(plans_.front(), 0.0, roomW);
    out.pointerX = paddle->dazed ? roomW - aim : aim; // a dazed paddle mirrors the pointer
    out.pointerY = std::clamp(paddle->y, 0.0, world.roomHeight() - 1.0);
    return out;
}

} // namespace autopilot
