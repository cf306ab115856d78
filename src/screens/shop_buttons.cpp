// The shop's buttons: a tile per powerup, the buy button and the on-off switch. They update
// their looks in the end step, once the press gate has opened again.
#include "screens/labels.h"
#include "screens/ui_button.h"

#include "engine/world.h"
#include "game/globals.h"

#include <string_view>

namespace {
constexpr std::string_view kTileSprites[12] = {
    "spr_pu_plus", "spr_pu_ghost",  "spr_pu_block",     "spr_pu_fireball", "spr_pu_magnet", "spr_pu_slowmo",
    "spr_pu_glue", "spr_pu_bubble", "spr_pu_boomerang", "spr_pu_assist",   "spr_pu_big",    "spr_pu_parry"};

bool validPowerup(int id) { return id >= 0 && id < 12; }
std::size_t idx(int id) { return std::size_t(id); }

std::string tileLabel(int id, bool greyed) {
    return "[" + std::string(kTileSprites[idx(id)]) + (greyed ? "_1]" : "]");
}
} // namespace

void UiButton::pressTile() {
    World& w = world();
    playSelect(w);
    if (!validPowerup(powerupID)) return;
    const PowerupCatalogue& c = globals(w).struct_powerups;
    if (NameLabel* name = w.first<NameLabel>()) {
        name->myString = c.name[idx(powerupID)];
        name->powerupID = powerupID;
        name->cost = cost;
    }
    if (DescriptionLabel* desc = w.first<DescriptionLabel>()) desc->myString = c.description[idx(powerupID)];
}

void UiButton::endStepTile() {
    if (!validPowerup(powerupID)) return;
    const PowerupCatalogue& c = globals(*this).struct_powerups;
    // The label follows last step's look, so a change shows in the label one step later.
    buttonText = tileLabel(powerupID, locked);
    if (!c.unlocked[idx(powerupID)]) {
        textAlpha = 0.5;
        locked = true;
    } else if (c.enabled[idx(powerupID)]) {
        textAlpha = 1;
        locked = false;
    } else {
        textAlpha = 0.5;
        locked = true;
    }
}

// Bought but switched off wears the greyed label like a powerup not yet bought; its own colours
// laid faintly over it tell the two apart at a glance (and from a lit one at full colour).
// Drawing only: the label, its alpha and `locked` stay as the shop's rules set them.
void UiButton::drawTileOwnedLook(Draw& d) {
    if (!validPowerup(powerupID)) return;
    const PowerupCatalogue& c = globals(*this).struct_powerups;
    if (!c.unlocked[idx(powerupID)] || c.enabled[idx(powerupID)]) return;
    d.sprite(kTileSprites[idx(powerupID)], 0, x, y + 1, 1, 1, 0, colorBlend, 0.5);
}

void UiButton::pressBuy() {
    if (!visible) return;
    World& w = world();
    NameLabel* sel = w.first<NameLabel>();
    if (!sel || !validPowerup(sel->powerupID)) return;
    Globals& g = globals(w);
    if (g.currency >= sel->cost) {
        g.currency -= sel->cost;
        playSound(w, "snd_purchase", 0.85, 1.1);
        g.struct_powerups.unlocked[idx(sel->powerupID)] = true;
        g.struct_powerups.enabled[idx(sel->powerupID)] = true;
        timers[DelayedSave] = 5;
    } else {
        playSound(w, "snd_buzzer", 0.9, 1.1);
    }
}

void UiButton::endStepBuy() {
    const NameLabel* sel = world().first<NameLabel>();
    if (!sel) {
        visible = false;
        return;
    }
    const Globals& g = globals(*this);
    visible = validPowerup(sel->powerupID) && !g.struct_powerups.unlocked[idx(sel->powerupID)];
    colorBlend = g.currency >= sel->cost ? kWhite : Color::hex(0xFF0000);
    buttonText = "[spr_payment]" + wholeNumber(sel->cost);
}

void UiButton::pressOnOff() {
    if (!visible) return;
    World& w = world();
    NameLabel* sel = w.first<NameLabel>();
    if (!sel || !validPowerup(sel->powerupID)) return;
    playSelect(w);
    auto& enabled = globals(w).struct_powerups.enabled[idx(sel->powerupID)];
    enabled = !enabled;
    buttonText = enabled ? "ON" : "OFF";
    timers[DelayedSave] = 5;
}

void UiButton::endStepOnOff() {
    const NameLabel* sel = world().first<NameLabel>();
    if (!sel || !validPowerup(sel->powerupID)) {
        visible = false;
        return;
    }
    const PowerupCatalogue& c = globals(*this).struct_powerups;
    buttonText = c.enabled[idx(sel->powerupID)] ? "ON" : "OFF";
    visible = c.unlocked[idx(sel->powerupID)] || c.enabled[idx(sel->powerupID)];
}
