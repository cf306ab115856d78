// The title screen's buttons: starting a run, the page slides, the volume steps, the window
// mode and the pixel scale.
#include "screens/ui_button.h"

#include "engine/world.h"
#include "game/globals.h"
#include "level/jukebox.h"
#include "startup/saved_state.h"

#include <initializer_list>
#include <string_view>

namespace {
// Labels by level: high, normal, low, off (the order of sfxPreset and musicPreset).
constexpr std::string_view kSfxLabels[4] = {"[spr_icon_sfx_high] SFX", "[spr_icon_sfx] SFX",
                                            "[spr_icon_sfx_low] SFX", "[spr_icon_sfx_off] SFX"};
constexpr std::string_view kMusicLabels[4] = {"[spr_icon_music_high] Music", "[spr_icon_music] Music",
                                              "[spr_icon_music_low] Music", "[spr_icon_music_off] Music"};
constexpr int kHigh = 0, kNormal = 1, kLow = 2, kOff = 3;
// A press steps normal -> low -> off -> high -> normal.
constexpr int kNextLevel[4] = {kNormal, kLow, kOff, kHigh};

int levelOfLabel(const std::string_view (&labels)[4], const std::string& text) {
    for (int i = 0; i < 4; ++i)
        if (text == labels[i]) return i;
    return -1;
}

// The label naming `value`, testing the levels in `order`; -1 when no level holds it.
int levelOfValue(const std::array<double, 4>& preset, double value, std::initializer_list<int> order) {
    for (int level : order)
        if (value == preset[std::size_t(level)]) return level;
    return -1;
}

std::string pixelLabel(int scale) { return std::to_string(scale) + "x Pixels"; }

void refreshSfxLabel(UiButton& b) {
    if (int l = levelOfValue(b.sfxPreset, globals(b).sfxVolume, {kLow, kOff, kHigh, kNormal}); l >= 0)
        b.buttonText = kSfxLabels[l];
}

void refreshMusicLabel(UiButton& b) {
    if (int l = levelOfValue(b.musicPreset, globals(b).musicVolume, {kHigh, kNormal, kLow, kOff}); l >= 0)
        b.buttonText = kMusicLabels[l];
}

void refreshWindowLabel(UiButton& b) {
    b.buttonText = globals(b).fullscreen != 0 ? "Full" : "Window";
    b.visible = false; // a secret switch: it keeps its area and still takes presses
}

void refreshPixelLabel(UiButton& b) {
    for (int s = 1; s <= 4; ++s)
        if (globals(b).pixels == s) b.buttonText = pixelLabel(s);
    playSelect(b.world());
    b.timers[UiButton::DelayedSave] = 1;
}

void play(UiButton& b) {
    World& w = b.world();
    playSelect(w);
    w.gotoRoom(globals(w).forceTutorial == 0 ? "game" : "tutorial");
}

// The title's pages stand side by side: the main one, Options to its right, the shop to its left.
void slideLeft(UiButton& b) {
    playSelect(b.world());
    pageSlide(b.world(), -1);
}

void slideRight(UiButton& b) {
    playSelect(b.world());
    pageSlide(b.world(), +1);
}

void quit(UiButton& b) {
    playSelect(b.world());
    b.world().endProgram();
}

void tutorial(UiButton& b) {
    playSelect(b.world());
    b.world().gotoRoom("tutorial");
}

void stepSfxVolume(UiButton& b) {
    if (int l = levelOfLabel(kSfxLabels, b.buttonText); l >= 0) {
        int next = kNextLevel[l];
        b.buttonText = kSfxLabels[next];
        globals(b).sfxVolume = b.sfxPreset[std::size_t(next)];
    }
    playSelect(b.world()); // already at the new volume
    b.timers[UiButton::DelayedSave] = 1;
}

void stepMusicVolume(UiButton& b) {
    World& w = b.world();
    if (int l = levelOfLabel(kMusicLabels, b.buttonText); l >= 0) {
        int next = kNextLevel[l];
        b.buttonText = kMusicLabels[next];
        globals(w).musicVolume = b.musicPreset[std::size_t(next)];
    }
    // The running song takes the new volume at once, without restarting.
    if (Jukebox* j = w.first<Jukebox>(); j && w.audio().isPlaying(j->songCurrent))
        w.audio().setGain(j->songCurrent, globals(w).musicVolume);
    playSelect(w);
    b.timers[UiButton::DelayedSave] = 1;
}

void switchWindowModeButton(UiButton& b) { switchWindowMode(b.world(), &b); }

void stepPixelScale(UiButton& b) {
    World& w = b.world();
    // "4x Pixels" and "null" come only from a hand-edited settings file; they stay put.
    for (int s = 1; s <= 3; ++s) {
        if (b.buttonText == pixelLabel(s)) {
            int next = s % 3 + 1;
            b.buttonText = pixelLabel(next);
            globals(w).pixels = next;
            break;
        }
    }
    playSelect(w);
    armDisplayRefresh(w, 1);
    b.timers[UiButton::DelayedSave] = 1; // saved like every other option, so Quit or a closed window keeps it
}

const ButtonKind kKinds[] = {
    {.id = ButtonId::Play, .name = "Play", .press = play},
    {.id = ButtonId::Options, .name = "Options", .press = slideLeft},
    {.id = ButtonId::Quit, .name = "Quit", .press = quit},
    {.id = ButtonId::SfxVolume, .name = "SFX", .press = stepSfxVolume, .refreshLabel = refreshSfxLabel},
    {.id = ButtonId::MusicVolume,
     .name = "Music",
     .press = stepMusicVolume,
     .refreshLabel = refreshMusicLabel},
    {.id = ButtonId::Back, .name = "Back", .press = slideRight, .back = true},
    {.id = ButtonId::WindowMode,
     .name = "Window mode",
     .press = switchWindowModeButton,
     .refreshLabel = refreshWindowLabel},
    {.id = ButtonId::Tutorial, .name = "?", .press = tutorial},
    {.id = ButtonId::Powerups, .name = "Powerups", .press = slideRight},
    {.id = ButtonId::PixelScale,
     .name = "Pixels",
     .press = stepPixelScale,
     .refreshLabel = refreshPixelLabel},
    // The shop's way back, a page slide like the others.
    {.id = ButtonId::ShopBack, .name = "Back", .press = slideLeft, .back = true},
};

} // namespace

std::span<const ButtonKind> titleButtonKinds() { return kKinds; }

// The switch, from the button or from anywhere (F11): the button's label says the mode it
// stands for, and its delayed save keeps the choice; without it the setting says the mode and
// the choice is saved at once.
void switchWindowMode(World& w, UiButton* button) {
    Globals& g = globals(w);
    const std::string shown = button ? button->buttonText : (g.fullscreen != 0 ? "Full" : "Window");
    if (shown == "Full" || shown == "Window") {
        const bool on = shown == "Window";
        if (button) button->buttonText = on ? "Full" : "Window";
        g.fullscreen = on ? 1 : 0;
        w.window().setFullscreen(on);
    }
    if (button) button->timers[UiButton::DelayedSave] = 5;
    armDisplayRefresh(w, 5);
    playSelect(w);
    if (!button) optionsSave(w);
}

void switchWindowMode(World& w) {
    UiButton* button = nullptr;
    w.forEach<UiButton>([&](UiButton& b) {
        if (!button && b.button_id == ButtonId::WindowMode) button = &b;
    });
    // A label only a hand-edited settings file gives stands for no mode: the setting decides.
    if (button && button->buttonText != "Full" && button->buttonText != "Window") button = nullptr;
    switchWindowMode(w, button);
}
