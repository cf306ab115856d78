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

void pressTile(UiButton& b) {
    World& w = b.world();
    playSelect(w);
    if (!validPowerup(b.powerupID)) return;
    const PowerupCatalogue& c = globals(w).struct_powerups;
    if (NameLabel* name = w.first<NameLabel>()) {
        name->myString = c.name[idx(b.powerupID)];
        name->powerupID = b.powerupID;
        name->cost = b.cost;
    }
    if (DescriptionLabel* desc = w.first<DescriptionLabel>())
        desc->myString = c.description[idx(b.powerupID)];
}

void endStepTile(UiButton& b) {
    if (!validPowerup(b.powerupID)) return;
    const PowerupCatalogue& c = globals(b).struct_powerups;
    // The label follows last step's look, so a change shows in the label one step later.
    b.buttonText = tileLabel(b.powerupID, b.locked);
    if (!c.unlocked[idx(b.powerupID)]) {
        b.textAlpha = 0.5;
        b.locked = true;
    } else if (c.enabled[idx(b.powerupID)]) {
        b.textAlpha = 1;
        b.locked = false;
    } else {
        b.textAlpha = 0.5;
        b.locked = true;
    }
}

// Bought but switched off wears the greyed label like a powerup not yet bought; its own colours
// laid faintly over it tell the two apart at a glance (and from a lit one at full colour).
// Drawing only: the label, its alpha and `locked` stay as the shop's rules set them.
void drawTileOwnedLook(UiButton& b, Draw& d) {
    if (!validPowerup(b.powerupID)) return;
    const PowerupCatalogue& c = globals(b).struct_powerups;
    if (!c.unlocked[idx(b.powerupID)] || c.enabled[idx(b.powerupID)]) return;
    d.sprite(kTileSprites[idx(b.powerupID)], 0, b.x, b.y + 1, 1, 1, 0, b.colorBlend, 0.5);
}

void pressBuy(UiButton& b) {
    if (!b.visible) return;
    World& w = b.world();
    NameLabel* sel = w.first<NameLabel>();
    if (!sel || !validPowerup(sel->powerupID)) return;
    Globals& g = globals(w);
    if (g.currency >= sel->cost) {
        g.currency -= sel->cost;
        playSound(w, "snd_purchase", 0.85, 1.1);
        g.struct_powerups.unlocked[idx(sel->powerupID)] = true;
        g.struct_powerups.enabled[idx(sel->powerupID)] = true;
        b.timers[UiButton::DelayedSave] = 5;
    } else {
        playSound(w, "snd_buzzer", 0.9, 1.1);
    }
}

void endStepBuy(UiButton& b) {
    const NameLabel* sel = b.world().first<NameLabel>();
    if (!sel) {
        b.visible = false;
        return;
    }
    const Globals& g = globals(b);
    b.visible = validPowerup(sel->powerupID) && !g.struct_powerups.unlocked[idx(sel->powerupID)];
    b.colorBlend = g.currency >= sel->cost ? kWhite : Color::hex(0xFF0000);
    b.buttonText = "[spr_payment]" + wholeNumber(sel->cost);
}

void pressOnOff(UiButton& b) {
    if (!b.visible) return;
    World& w = b.world();
    NameLabel* sel = w.first<NameLabel>();
    if (!sel || !validPowerup(sel->powerupID)) return;
    playSelect(w);
    auto& enabled = globals(w).struct_powerups.enabled[idx(sel->powerupID)];
    enabled = !enabled;
    b.buttonText = enabled ? "ON" : "OFF";
    b.timers[UiButton::DelayedSave] = 5;
}

void endStepOnOff(UiButton& b) {
    const NameLabel* sel = b.world().first<NameLabel>();
    if (!sel || !validPowerup(sel->powerupID)) {
        b.visible = false;
        return;
    }
    const PowerupCatalogue& c = globals(b).struct_powerups;
    b.buttonText = c.enabled[idx(sel->powerupID)] ? "ON" : "OFF";
    b.visible = c.unlocked[idx(sel->powerupID)] || c.enabled[idx(sel->powerupID)];
}

const ButtonKind kKinds[] = {
    {.id = ButtonId::PowerupTile,
     .name = "powerup",
     .press = pressTile,
     .endStep = endStepTile,
     .drawOver = drawTileOwnedLook},
    {.id = ButtonId::Buy, .name = "Buy", .press = pressBuy, .endStep = endStepBuy},
    {.id = ButtonId::OnOff, .name = "On/Off", .press = pressOnOff, .endStep = endStepOnOff},
};

} // namespace

std::span<const ButtonKind> shopButtonKinds() { return kKinds; }
