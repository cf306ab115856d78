#include "screens/menu_targets.h"

#include "engine/world.h"
#include "player/paddle.h"
#include "screens/ui_button.h"

bool WorldMenuTargets::steering() const { return world_.first<Paddle>() != nullptr; }

std::vector<MenuTarget> WorldMenuTargets::targets() const {
    std::vector<MenuTarget> out;
    const double w = world_.roomWidth(), h = world_.roomHeight();
    world_.forEach<UiButton>([&](UiButton& b) {
        if (!b.visible || b.x < 0 || b.x >= w || b.y < 0 || b.y >= h) return;
        const ButtonKind* kind = buttonKind(b.button_id);
        if (kind && !kind->focus) return;
        out.push_back({b.x, b.y, kind && kind->back, b.id()});
    });
    return out;
}

std::string litButtonName(World& world) {
    std::string name;
    const double w = world.roomWidth(), h = world.roomHeight();
    world.forEach<UiButton>([&](UiButton& b) {
        if (!name.empty() || !b.visible || b.frame != 1 || b.x < 0 || b.x >= w || b.y < 0 || b.y >= h) return;
        const ButtonKind* kind = buttonKind(b.button_id);
        name = kind ? std::string(kind->name) : "button " + std::to_string(b.button_id);
    });
    return name;
}
