#include "engine/virtual_pointer.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kSameRow = 3;          // px between centres still read as one row
constexpr double kOnTarget = 0.5;       // px: the pointer stands on a button it was moved to
constexpr double kFieldFromBottom = 12; // while steering the pointer sits low, clear of the pause button
} // namespace

std::vector<MenuTarget> VirtualPointer::readingOrder(std::vector<MenuTarget> t) {
    std::stable_sort(t.begin(), t.end(), [](const MenuTarget& a, const MenuTarget& b) { return a.y < b.y; });
    for (std::size_t row = 0; row < t.size();) {
        std::size_t end = row + 1;
        while (end < t.size() && t[end].y - t[row].y <= kSameRow) ++end;
        std::stable_sort(t.begin() + long(row), t.begin() + long(end),
                         [](const MenuTarget& a, const MenuTarget& b) { return a.x < b.x; });
        row = end;
    }
    return t;
}

VirtualPointer::Result VirtualPointer::step(const DeviceIntent& in, const MenuTargets* shown, int roomW,
                                            int roomH) {
    Result r;
    if (!shown || shown->steering()) {
        repeatsWalk_ = false;
        x_ = std::clamp(x_ + std::clamp(in.steer, -1.0, 1.0) * kTopSpeed, 0.0, double(std::max(0, roomW)));
        y_ = roomH - kFieldFromBottom; // so a menu opening over the field has nothing in focus yet
        r = {x_, y_, in.press};
        return r;
    }
    const std::vector<MenuTarget> order = readingOrder(shown->targets());
    auto onTarget = [&]() -> long {
        for (std::size_t i = 0; i < order.size(); ++i)
            if (std::abs(order[i].x - x_) <= kOnTarget && std::abs(order[i].y - y_) <= kOnTarget)
                return long(i);
        return -1;
    };
    auto go = [&](const MenuTarget& t) { x_ = t.x, y_ = t.y; };
    bool press = in.press;
    long at = onTarget();
    if (in.moves != 0) repeatsWalk_ = true;
    const int moves = in.moves + (repeatsWalk_ ? in.repeatMoves : 0);
    if (!order.empty()) {
        const long n = long(order.size());
        if (moves != 0) {
            // From nowhere, the first step forward lands on the first button, back on the last.
            long next = at < 0 ? (moves > 0 ? moves - 1 : n + moves) : at + moves;
            at = ((next % n) + n) % n;
            go(order[std::size_t(at)]);
        } else if (press && at < 0) {
            // A press with no button in focus only shows where the focus starts.
            go(order.front());
            press = false;
        }
        if (in.back) {
            for (const MenuTarget& t : order)
                if (t.back) {
                    go(t);
                    press = true;
                    break;
                }
        }
    }
    r = {x_, y_, press};
    return r;
}
