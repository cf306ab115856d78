#pragma once
// The collision phase's broad phase: a uniform grid over the boxes of one list of entities
// (one kind, or one category), each member known by its index in that list. It is kept from
// step to step and told what moved: a member whose box still covers the same cells costs
// nothing, and one that left the list drops out of its cells alone. Whatever was told in
// whatever order, the cells hold what a grid built afresh from the same boxes would.
#include "engine/geometry.h"
#include "engine/types.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

class BroadPhaseGrid {
  public:
    static constexpr double kCell = 16;   // px
    static constexpr double kMargin = 64; // beyond the room, before boxes clamp into the edge cells

    // Fits the cells to a room; a new size empties the grid.
    void fitRoom(int roomWidth, int roomHeight);

    // Takes up the list as it stands now, members 0..count-1 with these ids: members still
    // there keep their cells (renumbered past those gone), new ones start absent.
    template <class IdOf> void follow(std::size_t count, IdOf idOf) {
        bool same = members_.size() <= count;
        for (std::size_t i = 0; same && i < members_.size(); ++i) same = members_[i].id == idOf(i);
        if (!same) {
            scratchIds_.resize(count);
            for (std::size_t i = 0; i < count; ++i) scratchIds_[i] = idOf(i);
            renumber(scratchIds_);
        }
        const std::size_t known = std::min(members_.size(), count);
        members_.resize(count);
        for (std::size_t i = known; i < count; ++i) members_[i].id = idOf(i);
    }
    // Member i's box now (null: it takes no part: removed, suspended, without mask or area).
    void place(std::uint32_t i, const Box* box);

    // The members above `after` (all when it is UINT32_MAX) and below `count` whose cells the
    // box meets, in list order, each once.
    void gather(const Box& box, std::uint32_t after, std::size_t count,
                std::vector<std::uint32_t>& out) const;

    std::size_t size() const { return members_.size(); }

  private:
    struct Cells {
        int c0 = 0, c1 = -1, r0 = 0, r1 = -1; // none
        bool operator==(const Cells&) const = default;
    };
    struct Member {
        EntityId id = 0;
        bool present = false;
        Box box;     // as last placed, while present
        Cells cells; // those it is listed in
    };
    Cells cellsOf(const Box& b) const;
    void list(std::uint32_t i, const Cells& c);
    void unlist(std::uint32_t i, const Cells& c);
    void renumber(const std::vector<EntityId>& ids);

    int cols_ = 0, rows_ = 0;
    std::vector<std::vector<std::uint32_t>> cells_; // member indices, in no particular order
    std::vector<Member> members_;
    std::vector<EntityId> scratchIds_;
    std::vector<std::uint32_t> scratchMap_;
    std::vector<Member> scratchMembers_; // the members kept, while renumbering
};
