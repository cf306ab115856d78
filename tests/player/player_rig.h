#pragma once
// A headless world with the game's Globals and assets, and helpers to put a Paddle, Balls,
// Walls and Glass where a test needs them.
#include "backends/headless/headless.h"
#include "game/globals.h"
#include "game/walls.h"
#include "player/ball.h"
#include "player/paddle.h"
#include "sounds.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

struct PlayerRig {
    explicit PlayerRig(std::uint64_t seed = 1) : rig(seed), w(rig.world) {
        w.setState(std::make_unique<Globals>());
    }

    Globals& g() { return globals(w); }

    Paddle& paddle(double x = 48, double y = 148) { return w.create<Paddle>(x, y, 10); }
    // A Ball already launched, moving with the given velocity.
    Ball& ball(double x, double y, double h, double v) {
        return w.create<Ball>(x, y, 0, [&](Ball& b) {
            b.timers[Ball::Launch] = -1;
            b.setVelocity(h, v);
        });
    }
    Ball& ghost(double x, double y, double h, double v) {
        Ball& b = ball(x, y, h, v);
        b.alpha = 0.66;
        b.setLook(BallLook::Ghost);
        return b;
    }
    // An spr_wall box of w x h px with its top-left corner at (x, y).
    Wall& wall(double x, double y, double width, double height) {
        return w.create<Wall>(x, y, 0, [&](Wall& e) {
            e.setSprite("spr_wall");
            e.xScale = width / 8;
            e.yScale = height / 8;
        });
    }
    Glass& glass(double x, double y, bool visible) {
        return w.create<Glass>(x, y, 0, [&](Glass& e) {
            e.setSprite("spr_glass");
            e.visible = visible;
        });
    }

    int played(const std::string& asset) const { return countSounds(rig.allSounds, asset); }
    // Sounds started outside a step (by a handler a test runs directly), until the next step.
    int startedNow(const std::string& asset) const { return countSounds(rig.audio.started(), asset); }

    HeadlessRig rig;
    World& w;
};

// The sprite draw calls of the last frame, in drawing order.
inline std::vector<RecordedDraw> spriteDraws(const HeadlessRenderer& r) {
    std::vector<RecordedDraw> out;
    for (const RecordedDraw& d : r.lastFrame())
        if (d.op == RecordedDraw::Op::Sprite) out.push_back(d);
    return out;
}
