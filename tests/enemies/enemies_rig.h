#pragma once
// A small field for enemy tests: the headless rig with the game's Globals, and helpers to
// put Ships, Eyes and strikers where a test needs them.
#include "backends/headless/headless.h"
#include "enemies/eye.h"
#include "enemies/ship.h"
#include "game/globals.h"
#include "powerups/drops.h"
#include "sounds.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

struct EnemiesRig {
    explicit EnemiesRig(std::uint64_t seed = 1) : rig(seed), w(rig.world) {
        w.setState(std::make_unique<Globals>());
        w.service<WaveDrop>().run = [this](World&, double x, double y) { drops.push_back({x, y}); };
    }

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
        return countSounds(sinceStart ? rig.allSounds : rig.sounds, asset);
    }
    // Sounds started outside a step (by a strike a test makes directly), until the next step.
    int startedNow(const std::string& asset) const { return countSounds(rig.audio.started(), asset); }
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
