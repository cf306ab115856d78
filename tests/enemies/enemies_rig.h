#pragma once
// A small field for enemy tests: the headless rig with the game's Globals, and helpers to
// put Ships, Eyes and strikers where a test needs them.
#include "enemies/eye.h"
#include "enemies/ship.h"
#include "platform/headless/headless.h"
#include "powerups/drops.h"
#include "startup/globals.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

// Solid stand-ins, at the sizes the game relies on, for any sprite the asset set lacks.
inline void ensureEnemySprites(Assets& assets) {
    struct Need {
        const char* name;
        int w, h, frames;
        double ox, oy;
    };
    static const Need needs[] = {
        {"spr_ship_scout", 20, 20, 6, 10, 10},
        {"spr_ship_bar", 20, 20, 6, 10, 10},
        {"spr_ship_square", 20, 20, 6, 10, 10},
        {"spr_ship_disc", 20, 20, 6, 10, 10},
        {"spr_eye", 7, 7, 3, 3, 3},
        {"spr_eye_1", 7, 7, 3, 3, 3},
        {"spr_eye_2", 7, 7, 3, 3, 3},
        {"spr_eye_3", 7, 7, 3, 3, 3},
        {"spr_eye_4", 7, 7, 3, 3, 3},
        {"spr_eye_5", 7, 7, 3, 3, 3},
        {"spr_bumper", 7, 7, 3, 3, 3},
        {"spr_bumper_1", 7, 7, 3, 3, 3},
        {"spr_bumper_2", 7, 7, 3, 3, 3},
        {"spr_bumper_3", 7, 7, 3, 3, 3},
        {"spr_bumper_4", 7, 7, 3, 3, 3},
        {"spr_bumper_6", 7, 7, 3, 3, 3},
        {"spr_iris", 7, 7, 3, 3, 3},
        {"spr_iris_robot", 7, 7, 3, 3, 3},
        {"spr_ball", 4, 4, 1, 2, 2},
        {"spr_ball_boomerang_return", 4, 4, 1, 2, 2},
        {"spr_laser", 2, 6, 1, 1, 3},
        {"spr_fireball", 5, 5, 1, 2, 2},
        {"spr_iceball", 5, 5, 1, 2, 2},
        {"spr_swirlie", 5, 5, 1, 2, 2},
        {"spr_paddle_slice", 16, 4, 4, 8, 2},
        {"spr_debris", 8, 8, 6, 4, 4},
        {"spr_background0", 96, 160, 1, 0, 0},
        {"spr_background1", 96, 160, 1, 0, 0},
        {"spr_background2", 96, 160, 1, 0, 0},
        {"spr_background3", 96, 160, 1, 0, 0},
        {"spr_background5", 96, 160, 1, 0, 0},
        {"spr_background6", 96, 160, 1, 0, 0},
    };
    for (const Need& n : needs) {
        if (assets.sprite(n.name)) continue;
        Sprite s;
        s.name = n.name;
        s.width = n.w, s.height = n.h, s.frames = n.frames;
        s.originX = n.ox, s.originY = n.oy;
        s.sheet.width = n.w * n.frames, s.sheet.height = n.h;
        s.sheet.rgba.assign(std::size_t(s.sheet.width * s.sheet.height * 4), 255);
        assets.addSprite(std::move(s));
    }
}

struct EnemiesRig {
    explicit EnemiesRig(std::uint64_t seed = 1) : rig(seed), w(rig.world) {
        ensureEnemySprites(*rig.assets);
        w.setState(std::make_unique<Globals>());
        Ship::dropHook() = [this](World&, double x, double y) { drops.push_back({x, y}); };
    }
    ~EnemiesRig() { Ship::dropHook() = runDropRule; }

    Globals& g() { return globals(w); }

    Ship& ship(int shipType, int tier, double percentShooters, double x = 48, double y = 32) {
        return w.create<Ship>(x, y, 0, [&](Ship& s) {
            s.shipType = shipType;
            s.percentShooters = percentShooters;
            s.frame = tier;
        });
    }
    // A Ship already at its goal line, with its Eyes made, kinds chosen and ready.
    Ship& arrivedShip(int shipType, int tier, double percentShooters, double x = 48) {
        Ship& s = ship(shipType, tier, percentShooters, x, 32);
        rig.run(32);
        return s;
    }
    Eye* eye(const Ship& s, int slot = 0) { return w.get(s.child[std::size_t(slot)]); }

    int played(const std::string& asset, bool sinceStart = true) const {
        const auto& list = sinceStart ? rig.allSounds : rig.sounds;
        return int(
            std::count_if(list.begin(), list.end(), [&](const PlayedSound& p) { return p.asset == asset; }));
    }
    // Sounds started outside a step (by a strike a test makes directly), until the next step.
    int startedNow(const std::string& asset) const {
        const auto& list = rig.audio.started();
        return int(
            std::count_if(list.begin(), list.end(), [&](const PlayedSound& p) { return p.asset == asset; }));
    }
    const PlayedSound* lastStarted() const {
        return rig.audio.started().empty() ? nullptr : &rig.audio.started().back();
    }
    template <class T> std::vector<T*> all() {
        std::vector<T*> out;
        w.forEach<T>([&](T& e) { out.push_back(&e); });
        return out;
    }

    struct Drop {
        double x, y;
    };
    HeadlessRig rig;
    World& w;
    std::vector<Drop> drops;
};
