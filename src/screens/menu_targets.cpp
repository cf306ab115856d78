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
        // The pause button is Escape's and Start's; under the pause overlay it only waits.
        if (b.button_id == ButtonId::PauseButton) return;
        out.push_back({b.x, b.y, b.button_id == ButtonId::Back || b.button_id == ButtonId::ShopBack, b.id()});
    });
    return out;
}
