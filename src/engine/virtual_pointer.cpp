#include "engine/virtual_pointer.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kSameRow = 3;    // px between centres still read as one row
constexpr double kOnTarget = 0.5; // px: the pointer stands on a button it was moved to
// While steering the pointer sits at the foot of the field: clear of the pause button at the top
// and of every button the pause and game-over screens bring, so none of them opens lit.
constexpr double kFieldFromBottom = 4;

// The first button a menu offers: the first in reading order that is not the way back.
long firstFocus(const std::vector<MenuTarget>& order) {
    for (std::size_t i = 0; i < order.size(); ++i)
        if (!order[i].back) return long(i);
    return 0;
}

long wrap(long i, long n) { return ((i % n) + n) % n; }

// The button nearest in x to `from`'s in the row `rows` rows away (reading order, wrapping).
long rowMove(const std::vector<MenuTarget>& order, long from, int rows) {
    std::vector<long> starts; // the first index of each row, as readingOrder made them
    for (std::size_t i = 0; i < order.size(); ++i)
        if (starts.empty() || order[i].y - order[std::size_t(starts.back())].y > kSameRow)
            starts.push_back(long(i));
    const long nRows = long(starts.size());
    long row = nRows - 1;
    while (starts[std::size_t(row)] > from) --row;
    const long to = wrap(row + rows, nRows);
    const long begin = starts[std::size_t(to)],
               end = to + 1 < nRows ? starts[std::size_t(to + 1)] : long(order.size());
    long best = begin;
    for (long i = begin; i < end; ++i)
        if (std::abs(order[std::size_t(i)].x - order[std::size_t(from)].x) <
            std::abs(order[std::size_t(best)].x - order[std::size_t(from)].x))
            best = i;
    return best;
}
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

// The focused button in this step's order: the same button (by its key, or by its place when it
// has none) still standing where the pointer is; -1 when the menu in front is another one.
long VirtualPointer::focusedIn(const std::vector<MenuTarget>& order) const {
    if (!focus_.on) return -1;
    for (std::size_t i = 0; i < order.size(); ++i) {
        const MenuTarget& t = order[i];
        const bool same = focus_.key != 0
                              ? t.key == focus_.key
                              : std::abs(t.x - x_) <= kOnTarget && std::abs(t.y - y_) <= kOnTarget;
        if (same) return long(i);
    }
    return -1;
}

VirtualPointer::Result VirtualPointer::step(const DeviceIntent& in, const MenuTargets* shown, int roomW,
                                            int roomH) {
    if (!shown || shown->steering()) {
        repeatsWalk_ = false;
        focus_ = {};
        x_ = std::clamp(x_ + std::clamp(in.steer, -1.0, 1.0) * kTopSpeed, 0.0, double(std::max(0, roomW)));
        y_ = roomH - kFieldFromBottom;
        return {x_, y_, in.press};
    }
    const std::vector<MenuTarget> order = readingOrder(shown->targets());
    if (order.empty()) { // a page turned by a press anywhere
        focus_ = {};
        return {x_, y_, in.press};
    }
    bool press = in.press;
    long at = focusedIn(order);
    if (in.moves != 0 || in.rowMoves != 0) repeatsWalk_ = true;
    const int moves = in.moves + (repeatsWalk_ ? in.repeatMoves : 0);
    const int rowMoves = in.rowMoves + (repeatsWalk_ ? in.repeatRowMoves : 0);
    if (at < 0) {
        // A menu just come into view: the focus starts on its first button, shown before any
        // press can land.
        at = firstFocus(order);
        press = false;
    } else {
        if (rowMoves != 0) at = rowMove(order, at, rowMoves);
        if (moves != 0) at = wrap(at + moves, long(order.size()));
    }
    focus(order[std::size_t(at)]);
    if (in.back) {
        for (const MenuTarget& t : order)
            if (t.back) {
                focus(t);
                press = true;
                break;
            }
    }
    return {x_, y_, press};
}
