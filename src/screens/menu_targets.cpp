/*
 * Answers which buttons the virtual pointer may go to and which one is lit, by walking the world's
 * UiButtons afresh on each call. Both share onScreen, so a hidden button or one on a page slid
 * aside is neither a target nor lit.
 */
#include "screens/menu_targets.h"

#include "engine/world.h"
#include "player/paddle.h"
#include "screens/ui_button.h"

namespace {
// Shown, and its centre in the room: a button on a page slid aside is not.
bool onScreen(const World& w, const UiButton& b) {
    return b.visible && b.x >= 0 && b.x < w.roomWidth() && b.y >= 0 && b.y < w.roomHeight();
}
} // namespace

bool WorldMenuTargets::steering() const { return world_.first<Paddle>() != nullptr; }

std::vector<MenuTarget> WorldMenuTargets::targets() const {
    std::vector<MenuTarget> out;
    world_.forEach<UiButton>([&](UiButton& b) {
        if (!onScreen(world_, b)) return;
        const ButtonKind* kind = buttonKind(b.button_id);
        // A button whose id has no ButtonKind stays a target, with its back mark false.
        if (kind && !kind->focus) return;
        out.push_back({b.x, b.y, kind && kind->back, b.id()});
    });
    return out;
}

std::string litButtonName(World& world) {
    std::string name;
    world.forEach<UiButton>([&](UiButton& b) {
        // The first lit button found gives the name; later ones are passed over.
        if (!name.empty() || b.frame != 1 || !onScreen(world, b)) return;
        const ButtonKind* kind = buttonKind(b.button_id);
        name = kind ? std::string(kind->name) : "button " + std::to_string(b.button_id);
    });
    return name;
}
