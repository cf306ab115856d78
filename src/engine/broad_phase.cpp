/*
 * Sorts boxes into 16-pixel cells so that a query looks only at members near it. The room must be
 * fitted first, since cell ranges are computed from the grid's size. Each member remembers the
 * cell range it is listed under, and updates, removals and renumbering rely on that record
 * matching the cells exactly.
 */
#include "engine/broad_phase.h"

#include <algorithm>
#include <cmath>

void BroadPhaseGrid::fitRoom(int roomWidth, int roomHeight) {
    // A 96 x 160 room gives (96 + 128) / 16 = 14 columns and (160 + 128) / 16 = 18 rows.
    const int cols = int(std::ceil((roomWidth + 2 * kMargin) / kCell));
    const int rows = int(std::ceil((roomHeight + 2 * kMargin) / kCell));
    if (cols == cols_ && rows == rows_) return;
    cols_ = cols, rows_ = rows;
    cells_.assign(std::size_t(cols * rows), {});
    // The remembered cell ranges belong to the old layout, so members go along with the cells.
    members_.clear();
}

// Boxes beyond the grid clamp into its edge cells; clamping keeps overlapping boxes in a
// shared cell, so the grid never misses a pair.
BroadPhaseGrid::Cells BroadPhaseGrid::cellsOf(const Box& b) const {
    auto cell = [](double v, int count) {
        const double c = std::floor((v + kMargin) / kCell);
        // Clamping happens before the conversion to int, so a far coordinate cannot overflow it.
        return int(std::clamp(c, 0.0, double(count - 1)));
    };
    return {cell(b.left, cols_), cell(b.right, cols_), cell(b.top, rows_), cell(b.bottom, rows_)};
}

void BroadPhaseGrid::list(std::uint32_t i, const Cells& c) {
    for (int r = c.r0; r <= c.r1; ++r)
        for (int col = c.c0; col <= c.c1; ++col) cells_[std::size_t(r * cols_ + col)].push_back(i);
}

void BroadPhaseGrid::unlist(std::uint32_t i, const Cells& c) {
    for (int r = c.r0; r <= c.r1; ++r)
        for (int col = c.c0; col <= c.c1; ++col) {
            std::vector<std::uint32_t>& cell = cells_[std::size_t(r * cols_ + col)];
            // The index must be listed here, as the result is used unchecked. Filling the gap with
            // the last entry changes the order, which gather() restores by sorting.
            const auto it = std::find(cell.begin(), cell.end(), i);
            *it = cell.back();
            cell.pop_back();
        }
}

void BroadPhaseGrid::place(std::uint32_t i, const Box* box) {
    Member& m = members_[i];
    if (!box) {
        if (m.present) unlist(i, m.cells);
        m.present = false;
        return;
    }
    if (m.present && m.box.left == box->left && m.box.right == box->right && m.box.top == box->top &&
        m.box.bottom == box->bottom)
        return;
    const Cells now = cellsOf(*box);
    if (!m.present || now != m.cells) {
        // Unlisting needs the old range, so it comes before m.cells is overwritten.
        if (m.present) unlist(i, m.cells);
        list(i, now);
        m.cells = now;
    }
    m.present = true;
    m.box = *box;
}

// Members are matched to the new list in order by id (a list loses members and gains new
// ones at its end, but keeps its order); one with no match leaves its cells.
void BroadPhaseGrid::renumber(const std::vector<EntityId>& ids) {
    constexpr std::uint32_t gone = UINT32_MAX;
    std::vector<std::uint32_t>& to = scratchMap_;
    to.assign(members_.size(), gone);
    std::vector<Member>& kept = scratchMembers_;
    kept.assign(ids.size(), Member{});
    std::size_t next = 0;
    for (std::size_t j = 0; j < members_.size(); ++j) {
        if (next < ids.size() && members_[j].id == ids[next]) {
            // Ids {5, 7, 9} becoming {5, 9} give the map {0, gone, 1}.
            to[j] = std::uint32_t(next);
            kept[next++] = members_[j];
        } else if (members_[j].present) {
            unlist(std::uint32_t(j), members_[j].cells);
        }
    }
    // Runs after the loop above, because unlist() searches by old index; by now no cell holds a
    // departed member.
    for (auto& cell : cells_)
        for (std::uint32_t& i : cell) i = to[i];
    members_.swap(kept);
}

void BroadPhaseGrid::gather(const Box& box, std::uint32_t after, std::size_t count,
                            std::vector<std::uint32_t>& out) const {
    out.clear();
    const Cells c = cellsOf(box);
    for (int r = c.r0; r <= c.r1; ++r)
        for (int col = c.c0; col <= c.c1; ++col)
            for (std::uint32_t i : cells_[std::size_t(r * cols_ + col)])
                if ((after == UINT32_MAX || i > after) && i < count) out.push_back(i);
    // A member sharing several cells with the box was collected once per cell; sorting puts the
    // repeats together for unique().
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
}
