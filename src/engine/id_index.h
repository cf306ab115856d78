#pragma once
// The room's entities by id. Ids are handed out in rising order and most entities die young,
// so the live ones crowd into a few runs of nearby ids: the index keeps a page of slots for
// each run of 256 ids that has a live entity. Finding one reads its page and, when that is
// not the page last used, a small table of pages; nothing is allocated for each entity, and
// a full room's index stays small enough to stay in the caches.
#include "engine/types.h"

#include <array>
#include <cstddef>
#include <memory>
#include <unordered_map>

class Entity;

class IdIndex {
  public:
    void insert(EntityId id, Entity* e); // id not already in
    void erase(EntityId id);             // nothing when it is not in
    Entity* find(EntityId id) const;     // null when not in
    std::size_t size() const { return size_; }
    std::size_t pages() const { return pages_.size(); }

  private:
    static constexpr unsigned kShift = 8;
    static constexpr EntityId kSlots = EntityId(1) << kShift;
    struct Page {
        std::array<Entity*, kSlots> slots{};
        std::size_t live = 0;
    };
    Page* page(EntityId key) const;
    std::unordered_map<EntityId, std::unique_ptr<Page>> pages_; // by id >> kShift
    mutable EntityId lastKey_ = ~EntityId(0);
    mutable Page* last_ = nullptr;
    std::size_t size_ = 0;
};
