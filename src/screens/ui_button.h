#pragma once
// UiButton: the one button kind behind every menu. Its button_id decides what its label shows
// and what a press does: a row of a table (ButtonKind) in the file of the screen it is on.
#include "engine/entity.h"
#include "game/categories.h"

#include <array>
#include <span>
#include <string>
#include <string_view>

// Which button a UiButton is: the numbers the room files give.
namespace ButtonId {
inline constexpr int Play = 0;
inline constexpr int Options = 1;
inline constexpr int Quit = 2;
inline constexpr int SfxVolume = 3;
inline constexpr int MusicVolume = 4;
inline constexpr int Back = 5;
inline constexpr int WindowMode = 6;
inline constexpr int Tutorial = 7;
inline constexpr int Powerups = 8;
inline constexpr int PowerupTile = 9;
inline constexpr int ShopBack = 10;
inline constexpr int Buy = 11;
inline constexpr int OnOff = 12;
inline constexpr int Resume = 13;
inline constexpr int Menu = 14;
inline constexpr int PlayAgain = 15;
inline constexpr int PixelScale = 16;
inline constexpr int PauseButton = 17;
} // namespace ButtonId

class UiButton : public Entity {
    EB_KIND(UiButton)
  public:
    static constexpr unsigned categories = Category::UiElement;

    // Timer slots.
    enum Timer : int {
        LabelRefresh = 0, // the label shows the setting it stands for
        DelayedSave = 1,  // a purchase or a setting is saved a few steps after the press
    };

    UiButton() {
        frameSpeed = 0;           // the frame follows the pointer, never the clock
        timers[LabelRefresh] = 2; // two steps in
    }

    int button_id = 0;
    std::string buttonText = "null";
    bool acceptInputs = true;
    int powerupID = -1;
    int cost = 69;
    // Set by the creation handler.
    std::array<double, 4> sfxPreset{};   // high, normal, low, off
    std::array<double, 4> musicPreset{}; // high, normal, low, off
    double textAlpha = 1;
    bool locked = false;
    Color colorBlend = kWhite;

    void onCreate() override;
    void onTimer(int n) override;
    void onPointerEnter() override { frame = 1; }
    void onPointerLeave() override { frame = 0; }
    void onPointerPress() override;
    void onEndStep() override;
    void onRoomEnd() override;                         // a delayed save still waiting is written now
    void onPreDraw() override { acceptInputs = true; } // a button seen on screen takes presses
    void onDraw(Draw& d) override;
    void fields(Fields& f) override;
};

// What a button of one id is and does. A new button is a row in its screen's table.
struct ButtonKind {
    int id = -1;
    std::string_view name;                        // what the player calls it ("Play Again")
    void (*press)(UiButton&) = nullptr;           // a press on it, its gate open
    void (*endStep)(UiButton&) = nullptr;         // its look, once the press gate has opened again
    void (*refreshLabel)(UiButton&) = nullptr;    // two steps in: the label shows the setting
    void (*drawOver)(UiButton&, Draw&) = nullptr; // drawn over the button and its label
    bool back = false;                            // the page's way back (Escape, a pad's east button)
    bool focus = true;                            // the keys' focus may stand on it
};
// The tables: the title's pages (title_buttons.cpp), the shop (shop_buttons.cpp), the game
// room's screens (screen_buttons.cpp).
std::span<const ButtonKind> titleButtonKinds();
std::span<const ButtonKind> shopButtonKinds();
std::span<const ButtonKind> screenButtonKinds();
// The row of an id; null for an id no table has.
const ButtonKind* buttonKind(int id);

// Moves every active UiElement one room width left (-1) or right (+1) and closes every
// button's press gate until the end of the step, so the same press acts on nothing else.
void pageSlide(World& w, int direction);
// "snd_select" at a menu's pitch.
void playSelect(World& w);
// Arms Init's display refresh, when Init is there.
void armDisplayRefresh(World& w, double steps);
// Removes every active UiElement, sparing a button of `keepId` (-1: none).
void removeUiElements(World& w, int keepId = -1);
// Between a window and fullscreen, as the title's window-mode button does, from anywhere (F11
// and Alt+Enter): the setting, the button's label when it is in the room, the display refresh
// and the save.
void switchWindowMode(World& w);
void switchWindowMode(World& w, UiButton* button); // the button's own, or none
// A whole number as the game writes it in texts.
std::string wholeNumber(double v);
