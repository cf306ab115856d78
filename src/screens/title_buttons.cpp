// The title screen's buttons: starting a run, the page slides, the volume steps, the window
// mode and the pixel scale.
#include "screens/ui_button.h"

#include "engine/world.h"
#include "game/globals.h"
#include "level/jukebox.h"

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
} // namespace

void UiButton::refreshLabel() {
    Globals& g = globals(*this);
    switch (button_id) {
    case ButtonId::SfxVolume:
        if (int l = levelOfValue(sfxPreset, g.sfxVolume, {kLow, kOff, kHigh, kNormal}); l >= 0)
            buttonText = kSfxLabels[l];
        break;
    case ButtonId::MusicVolume:
        if (int l = levelOfValue(musicPreset, g.musicVolume, {kHigh, kNormal, kLow, kOff}); l >= 0)
            buttonText = kMusicLabels[l];
        break;
    case ButtonId::WindowMode:
        buttonText = g.fullscreen != 0 ? "Full" : "Window";
        visible = false; // a secret switch: it keeps its area and still takes presses
        break;
    case ButtonId::PixelScale:
        for (int s = 1; s <= 4; ++s)
            if (g.pixels == s) buttonText = pixelLabel(s);
        playSelect(world());
        timers[DelayedSave] = 1;
        break;
    default:
        break;
    }
}

void UiButton::pressTitle() {
    World& w = world();
    switch (button_id) {
    case ButtonId::Play:
        playSelect(w);
        w.gotoRoom(globals(w).forceTutorial == 0 ? "game" : "tutorial");
        break;
    case ButtonId::Options:
    case ButtonId::ShopBack:
        playSelect(w);
        pageSlide(w, -1);
        break;
    case ButtonId::Quit:
        playSelect(w);
        w.endProgram();
        break;
    case ButtonId::SfxVolume:
        stepSfxVolume();
        break;
    case ButtonId::MusicVolume:
        stepMusicVolume();
        break;
    case ButtonId::Back:
    case ButtonId::Powerups:
        playSelect(w);
        pageSlide(w, +1);
        break;
    case ButtonId::WindowMode:
        switchWindowMode();
        break;
    case ButtonId::Tutorial:
        playSelect(w);
        w.gotoRoom("tutorial");
        break;
    case ButtonId::PixelScale:
        stepPixelScale();
        break;
    default:
        break;
    }
}

void UiButton::stepSfxVolume() {
    if (int l = levelOfLabel(kSfxLabels, buttonText); l >= 0) {
        int next = kNextLevel[l];
        buttonText = kSfxLabels[next];
        globals(*this).sfxVolume = sfxPreset[std::size_t(next)];
    }
    playSelect(world()); // already at the new volume
    timers[DelayedSave] = 1;
}

void UiButton::stepMusicVolume() {
    World& w = world();
    if (int l = levelOfLabel(kMusicLabels, buttonText); l >= 0) {
        int next = kNextLevel[l];
        buttonText = kMusicLabels[next];
        globals(w).musicVolume = musicPreset[std::size_t(next)];
    }
    // The running song takes the new volume at once, without restarting.
    if (Jukebox* j = w.first<Jukebox>(); j && w.audio().isPlaying(j->songCurrent))
        w.audio().setGain(j->songCurrent, globals(w).musicVolume);
    playSelect(w);
    timers[DelayedSave] = 1;
}

void UiButton::switchWindowMode() {
    World& w = world();
    Globals& g = globals(w);
    if (buttonText == "Full") {
        buttonText = "Window";
        g.fullscreen = 0;
        w.window().setFullscreen(false);
    } else if (buttonText == "Window") {
        buttonText = "Full";
        g.fullscreen = 1;
        w.window().setFullscreen(true);
    }
    timers[DelayedSave] = 5;
    armDisplayRefresh(w, 5);
    playSelect(w);
}

void UiButton::stepPixelScale() {
    World& w = world();
    // "4x Pixels" and "null" come only from a hand-edited settings file; they stay put.
    for (int s = 1; s <= 3; ++s) {
        if (buttonText == pixelLabel(s)) {
            int next = s % 3 + 1;
            buttonText = pixelLabel(next);
            globals(w).pixels = next;
            break;
        }
    }
    playSelect(w);
    armDisplayRefresh(w, 1);
    timers[DelayedSave] = 1; // saved like every other option, so Quit or a closed window keeps it
}
