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
#include <optional>
#include <vector>

namespace autopilot {

namespace {
constexpr double kNever = std::numeric_limits<double>::infinity();
constexpr double kPaddleSpeed = 6; // what the paddle closes per step when not slowed
constexpr int kLookAhead = 240;    // steps a falling shot is followed ahead
} // namespace

// The paddle as it stands in this step, and the room it moves in.
struct PaddleView {
    const Paddle& paddle;
    Box box;
    double halfWidth = 0;
    double speed = kPaddleSpeed; // px it closes a step, less while slowed
    double roomW = 0, roomH = 0;
};

struct Target {
    double steps = kNever; // when the paddle must be there
    double x = 0;          // where its centre must be
    bool plain = true;     // a plain ball (losing the last one ends the run)
};

namespace {
// A stretch of paddle positions a falling shot makes unsafe, and when.
struct Danger {
    double from = 0, until = 0; // steps from now
    double lo = 0, hi = 0;      // paddle x
};

// A ball on its way to the paddle's line.
struct Arrival {
    Target target;
    const Ball* ball;
};

// Where a ball meets the paddle's line: its x there, the line's y for it, and its half width.
struct Landing {
    double x, lineY, rx;
};

double halfWidth(const Box& b) { return (b.right - b.left) / 2; }

PaddleView viewOf(World& world, const Paddle& paddle) {
    PaddleView v{paddle, paddle.bbox()};
    v.halfWidth = halfWidth(v.box);
    if (paddle.slowed)
        v.speed = std::max(0.1, map_value(paddle.timers[Paddle::SlowEnd], 0, paddle.slowMaxTime, 1, 0.1));
    v.roomW = world.roomWidth();
    v.roomH = world.roomHeight();
    return v;
}

// When and where each ball in play reaches the paddle's line, leaving out those under the
// paddle already and those that never come down.
std::vector<Arrival> arrivals(World& world, const PaddleView& v) {
    std::vector<Arrival> out;
    world.forEach<Ball>([&](Ball& b) {
        const Box bb = b.bbox();
        const double rx = halfWidth(bb), ry = (bb.bottom - bb.top) / 2;
        const double lineY = v.box.top - ry;
        double hs = b.hspeed(), vs = b.vspeed();
        if (!b.launched() || b.held() || (hs == 0 && vs == 0)) hs = 0, vs = -b.statVelocity;
        if (vs > 0 && bb.bottom >= v.paddle.y + 6) return; // under the paddle already: gone
        Crossing c = vs > 0 && b.y > lineY ? Crossing{0, b.x}
                                           : predictCrossing(b.x, b.y, hs, vs, lineY, rx, v.roomW - rx, ry);
        if (!std::isfinite(c.steps)) return;
        out.push_back({{c.steps, c.x, b.alpha >= 1}, &b});
    });
    return out;
}

// The ball to play: the soonest to arrive, unless meeting it would lose a plain one.
const Arrival* ballToPlay(const std::vector<Arrival>& balls, double hw) {
    const Arrival* chosen = nullptr;
    for (const Arrival& a : balls) {
        bool keepsPlain = true;
        for (const Arrival& o : balls)
            if (&o != &a && o.target.plain && o.target.steps >= a.target.steps &&
                std::abs(o.target.x - a.target.x) > (o.target.steps - a.target.steps) * kPaddleSpeed + hw)
                keepsPlain = false;
        if (!keepsPlain && !a.target.plain) continue;
        if (!chosen || a.target.steps < chosen->target.steps) chosen = &a;
    }
    return chosen;
}

// The paddle's x that sends the ball back at an eye, straight or off one side wall, whichever
// is the gentler, within the slope limit and reachable in `steps`; none when no eye fits.
std::optional<double> aimAtEye(World& world, const PaddleView& v, const Landing& at, double slopeLimit,
                               double steps) {
    double best = kNever, bestX = at.x;
    world.forEach<Eye>([&](Eye& eye) {
        if (eye.isSatellite()) return; // the boss's satellites never break
        const double rise = at.lineY - eye.y;
        if (rise <= 8) return;
        const double images[] = {eye.x, 2 * at.rx - eye.x, 2 * (v.roomW - at.rx) - eye.x};
        for (int k = 0; k < 3; ++k) {
            const double slope = (images[k] - at.x) / rise;
            if (std::abs(slope) > slopeLimit) continue;
            const double px = paddleXForSlope(at.x, slope, v.halfWidth);
            if (px < 0 || px > v.roomW) continue;
            if (std::abs(px - v.paddle.x) > v.speed * steps + 1) continue;
            const double cost = std::abs(slope) + (k > 0 ? 0.6 : 0) - 0.4 * eye.y / v.roomH;
            if (cost < best) best = cost, bestX = px;
        }
    });
    if (!std::isfinite(best)) return std::nullopt;
    return bestX;
}

// The stretch of the paddle's line a falling shot makes unsafe within the look-ahead; none for
// a rising one (a shot sent back) or one that never comes level with the paddle.
std::optional<Danger> dangerOf(const Entity& shot, const PaddleView& v) {
    double y = shot.y, x = shot.x, vs = shot.vspeed();
    const double hs = shot.hspeed(), g = shot.gravity;
    const Box sb = shot.bbox();
    const double halfH = (sb.bottom - sb.top) / 2, halfW = halfWidth(sb);
    if (vs <= 0 && g <= 0) return std::nullopt;
    Danger d{-1, -1, kNever, -kNever};
    for (int t = 0; t <= kLookAhead; ++t) {
        if (y + halfH >= v.box.top - 1 && y - halfH <= v.box.bottom + 1) {
            if (d.from < 0) d.from = t;
            d.until = t;
            d.lo = std::min(d.lo, x - halfW - v.halfWidth - 2);
            d.hi = std::max(d.hi, x + halfW + v.halfWidth + 2);
        } else if (d.from >= 0) {
            break;
        }
        vs += g;
        y += vs;
        x += hs;
    }
    if (d.from < 0) return std::nullopt;
    return d;
}

// Falling shots make stretches of the paddle's line unsafe for a while; under Reflect none
// does, since the paddle sends them back at the eyes.
std::vector<Danger> dangers(World& world, const PaddleView& v) {
    std::vector<Danger> out;
    if (v.paddle.powerupParry) return out;
    auto add = [&](const Entity& shot) {
        if (std::optional<Danger> d = dangerOf(shot, v)) out.push_back(*d);
    };
    world.forEach<Laser>(add);
    world.forEach<Fireball>(add);
    world.forEach<Iceball>(add);
    world.forEach<Swirlie>(add);
    return out;
}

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

// Where the paddle may go: clear of the falling shots on its way, and still in time for the
// ball it plays.
class Course {
  public:
    Course(World& world, const PaddleView& v, const Target& plan)
        : v_(v), plan_(plan), dangers_(dangers(world, v)) {}

    bool safe(double to) const {
        for (const Danger& d : dangers_)
            if (!pathClear(v_.paddle.x, to, v_.speed, d)) return false;
        return true;
    }
    bool reachableAfter(double from, double when) const {
        return std::abs(plan_.x - from) / v_.speed + 1 <= plan_.steps - when;
    }

    // The plan, or when a shot is in its way the nearest safe place from which the ball can
    // still be met.
    double stepAside() const {
        double goal = plan_.x;
        if (safe(goal)) return goal;
        double bestGap = kNever;
        for (const Danger& d : dangers_)
            for (double c : {d.lo - 1, d.hi + 1}) {
                c = std::clamp(c, 0.0, v_.roomW);
                if (!safe(c) || !reachableAfter(c, d.until)) continue;
                if (std::abs(c - plan_.x) < bestGap) bestGap = std::abs(c - plan_.x), goal = c;
            }
        return goal;
    }

    // A falling powerup is worth a detour that leaves time for the ball: `goal` moves under the
    // soonest one the paddle can safely reach.
    double detour(World& world, double goal) const {
        double soonest = kNever;
        const double hw = v_.halfWidth;
        world.forEach<Powerup>([&](Powerup& pu) {
            const double steps = (v_.box.top - pu.bbox().bottom) / std::max(0.1, pu.vspeed());
            if (steps < 0 || steps > soonest) return;
            const double at = std::clamp(plan_.x, pu.x - hw + 3, pu.x + hw - 3);
            if (std::abs(at - v_.paddle.x) > v_.speed * steps + 1 || !reachableAfter(at, steps) || !safe(at))
                return;
            soonest = steps;
            goal = at;
        });
        return goal;
    }

  private:
    const PaddleView& v_;
    const Target& plan_;
    std::vector<Danger> dangers_;
};

// Where the paddle heads in this step: to meet the ball, aside from shots, under a powerup.
double goalFor(World& world, const PaddleView& v, const Target& plan) {
    const Course course(world, v, plan);
    return course.detour(world, course.stepAside());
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
    if (world.count<GameOver>() > 0) return onOverlay(world, "Play Again");
    if (world.count<Pause>() > 0) return onOverlay(world, "Resume");
    clickPhase_ = 0;
    menuWait_ = 0;
    InputState out = last_;
    out.pressed = false;
    out.buttonHeld = false; // a glued ball goes at once, along the angle rule
    const Paddle* paddle = world.first<Paddle>();
    if (!paddle) return out;
    const PaddleView v = viewOf(world, *paddle);
    const Target plan = planReturn(world, v);
    steer(v, goalFor(world, v, plan), out);
    return out;
}

InputState Autopilot::onOverlay(World& world, const char* label) {
    InputState out = last_;
    out.pressed = false;
    plans_.clear();
    if (!clickButton(world, label, out)) out.buttonHeld = false;
    return out;
}

Target Autopilot::planReturn(World& world, const PaddleView& v) {
    const std::vector<Arrival> balls = arrivals(world, v);
    if (misjudged_.size() > 64) // forget the balls that are gone
        std::erase_if(misjudged_, [&](const auto& m) { return world.find(m.first) == nullptr; });
    const Arrival* chosen = ballToPlay(balls, v.halfWidth);
    if (!chosen) return {kNever, v.paddle.x};
    const Target& t = chosen->target;
    const Ball& b = *chosen->ball;
    const double hw = v.halfWidth;
    const double rx = halfWidth(b.bbox());
    const double lineY = v.box.top - (b.bbox().bottom - b.bbox().top) / 2;
    // Where it thinks the ball will land: a weaker player misjudges it by more.
    const double landing = std::clamp(t.x + aimError(b, t.x), rx, v.roomW - rx);
    // No further off the paddle's middle than its own misjudgement leaves room for.
    const double roomForAim = std::max(0.0, hw - 1 - errorRange_ / 2);
    const double slopeLimit = std::min(maxSlope_, std::max(0.0, (roomForAim - 2) * 2 / (hw - 2)));
    const std::optional<double> atEye = aimAtEye(world, v, {landing, lineY, rx}, slopeLimit, t.steps);
    double x = atEye.value_or(landing);
    // No eye to aim at: meet it with the middle, or with the nearest part when time is short.
    if (!atEye && std::abs(landing - v.paddle.x) > v.speed * (t.steps - reaction_))
        x = std::clamp(v.paddle.x, landing - hw + 2, landing + hw - 2);
    return {t.steps, x, t.plain};
}

void Autopilot::steer(const PaddleView& v, double goal, InputState& out) {
    // What it reacts to is what it made of the screen a few steps ago.
    plans_.push_back(goal);
    while (plans_.size() > std::size_t(reaction_) + 1) plans_.pop_front();
    const double aim = std::clamp(plans_.front(), 0.0, v.roomW);
    out.pointerX = v.paddle.dazed ? v.roomW - aim : aim; // a dazed paddle mirrors the pointer
    out.pointerY = std::clamp(v.paddle.y, 0.0, v.roomH - 1.0);
}

} // namespace autopilot
