/*
 * Drives a game from outside, one step at a time. Before a step the session sets up powerups if
 * the start level calls for it, then lays the pilot's pointer and button over the caller's input.
 * After the step its log observes the world.
 */
#include "autopilot/autoplay.h"

#include "engine/world.h"
#include "game/globals.h"

#include <charconv>
#include <sstream>

namespace autopilot {

std::optional<std::array<bool, 12>> parsePowerupSet(const std::string& text) {
    std::array<bool, 12> set{};
    if (text == "all") set.fill(true);
    if (text == "all" || text == "none") return set;
    std::stringstream in(text);
    std::string item;
    bool any = false;
    while (std::getline(in, item, ',')) {
        int index = -1;
        auto [end, ec] = std::from_chars(item.data(), item.data() + item.size(), index);
        // One bad item refuses the whole list: "3,,5", "3 " and "12" all fail, while "3,3" just
        // sets index 3 twice.
        if (item.empty() || ec != std::errc() || end != item.data() + item.size() || index < 0 || index > 11)
            return std::nullopt;
        set[std::size_t(index)] = any = true;
    }
    // Empty text has no items and is refused; an empty set must be asked for as "none".
    if (!any) return std::nullopt;
    return set;
}

Session::Session(const SessionSetup& setup)
    : setup_(setup), pilot_(autopilotSeed(setup.seed), setup.skill), startLevel_(setup.startLevel) {}

void Session::beforeStep(World& w, InputState& input) {
    if (startLevel_.beforeStep(w)) {
        Globals& g = globals(w);
        if (setup_.powerups) {
            // Unlocks are only added, whereas the enabled set is replaced outright.
            for (std::size_t i = 0; i < 12; ++i)
                g.struct_powerups.unlocked[i] = g.struct_powerups.unlocked[i] || (*setup_.powerups)[i];
            g.struct_powerups.enabled = *setup_.powerups;
        }
    }
    if (!setup_.autopilot) return;
    const InputState s = pilot_.decide(w);
    input.pointerX = s.pointerX;
    input.pointerY = s.pointerY;
    // A press holds the button down until the pilot lets it go.
    if (s.pressed) input.buttonHeld = input.pressed = true;
    else if (!s.buttonHeld)
        input.buttonHeld = false;
}

void Session::afterStep(World& w) { log_.observe(w); }

} // namespace autopilot
