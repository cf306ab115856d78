#pragma once
// A headless game for the screens' tests: the real rooms and assets, driven by pointer presses.
#include "backends/headless/headless.h"
#include "engine/ini.h"
#include "game/game.h"
#include "game/globals.h"
#include "screens/labels.h"
#include "screens/ui_button.h"
#include "sounds.h"
#include "startup/saved_state.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>

struct ScreensRig : HeadlessRig {
    explicit ScreensRig(std::uint64_t seed = 1) : HeadlessRig(seed) { startGame(world); }

    Globals& g() { return globals(world); }

    // Steps until `room` is the current room (it has just been entered).
    void runUntilRoom(std::string_view room, int limit = 200) {
        for (int i = 0; i < limit && world.roomName() != room && !world.ended(); ++i) run(1);
        ASSERT_EQ(world.roomName(), room);
    }

    // A press at (x, y), handled in the next step.
    void click(double x, double y) {
        pointer(x, y);
        input.press();
        run(1);
        input.release();
    }
    void clickButton(int id) {
        UiButton* b = button(id);
        ASSERT_NE(b, nullptr) << "no button " << id;
        click(b->x, b->y);
    }

    UiButton* button(int id) {
        UiButton* found = nullptr;
        world.forEach<UiButton>([&](UiButton& b) {
            if (!found && b.button_id == id) found = &b;
        });
        return found;
    }
    UiButton* tile(int powerupID) {
        UiButton* found = nullptr;
        world.forEach<UiButton>([&](UiButton& b) {
            if (!found && b.button_id == ButtonId::PowerupTile && b.powerupID == powerupID) found = &b;
        });
        return found;
    }

    int soundsNamed(std::string_view asset) const { return countSounds(sounds, asset); }
    const PlayedSound* sound(std::string_view asset) const {
        for (const PlayedSound& s : sounds)
            if (s.asset == asset) return &s;
        return nullptr;
    }

    // The glyphs of the last frame in fnt_teeny, in drawing order, spaces left out.
    std::string teenyText() const {
        std::string text;
        for (const RecordedDraw& d : renderer.lastFrame())
            if (d.op == RecordedDraw::Op::Glyph && d.fontName == "fnt_teeny" && d.ch != ' ') text += d.ch;
        return text;
    }

    IniFile settingsOnDisk() { return IniFile::parse(storage.read(kSettingsFile).value_or("")); }
};
