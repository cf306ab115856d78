/*
 * Picks the help strip's text from the screen in front and from what steers, then moves it on by
 * one count a step. step() settles the text and draw() only shows it, so drawing never affects the
 * timing.
 */
#include "apps/desktop/key_help.h"

#include "apps/desktop/foot_strip.h"
#include "engine/world.h"
#include "player/paddle.h"
#include "screens/game_over.h"
#include "screens/pause.h"
#include "screens/tutorial.h"

#include <algorithm>

HelpScreen helpScreenOf(World& w) {
    // The order decides: a pause or game-over screen wins even while a paddle is still in the
    // room.
    if (w.first<Pause>()) return HelpScreen::Paused;
    if (w.first<GameOver>()) return HelpScreen::GameOver;
    if (w.first<Paddle>()) return HelpScreen::Play;
    if (w.first<Tutorial>()) return HelpScreen::Tutorial;
    return HelpScreen::Menu;
}

// Each line fits the room's 96 pixels in the game's smallest font.
const std::vector<std::string>& keyHelpLines(HelpScreen s, bool pad) {
    static const std::vector<std::string> keys[] = {
        {"Arrows move Enter picks", "Esc: back  F11: window"},           // Menu
        {"Enter: next page"},                                            // Tutorial
        {"Left Right steer", "Space launches", "Esc pauses  F11: full"}, // Play
        {"Arrows move Enter picks"},                                     // Paused
        {"Arrows move Enter picks"},                                     // GameOver
    };
    static const std::vector<std::string> pads[] = {
        {"D-pad moves A picks", "B: back"},
        {"A: next page"},
        {"Stick steers A launches", "Start pauses"},
        {"D-pad moves A picks"},
        {"D-pad moves A picks"},
    };
    // Indexed by the enum's value, so both tables must keep the order of HelpScreen.
    return (pad ? pads : keys)[int(s)];
}

void KeyHelp::step(HelpScreen screen, bool keysInUse, bool pad) {
    if (screen != screen_) step_ = -1; // another screen: what was told of the last one ends
    screen_ = screen;
    if (!keysInUse) step_ = -1; // the mouse took over
    // The screen is marked as told when its help starts, so help cut short by the mouse does not
    // come back.
    if (step_ < 0 && keysInUse && std::find(told_.begin(), told_.end(), screen) == told_.end()) {
        told_.push_back(screen);
        step_ = 0;
        pad_ = pad;
    }
    text_.clear();
    if (step_ < 0) return;
    const std::vector<std::string>& lines = keyHelpLines(screen_, pad_);
    // Steps 0 to 89 show the first line and 90 to 179 the second; three lines last 270 steps.
    const std::size_t line = std::size_t(step_ / kStepsALine);
    if (line >= lines.size()) {
        step_ = -1;
        return;
    }
    text_ = lines[line];
    ++step_;
}

void KeyHelp::draw(World& world, Draw& draw) const { drawFootStrip(world, draw, text_); }
