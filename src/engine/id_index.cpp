/*
 * An id splits into a page key, its high bits, and a slot, its low 8: id 600 is slot 88 of page 2.
 * Lookups go through page(), which remembers the last page found.
 */
#include "engine/id_index.h"

IdIndex::Page* IdIndex::page(EntityId key) const {
    if (key == lastKey_) return last_;
    auto it = pages_.find(key);
    if (it == pages_.end()) return nullptr;
    lastKey_ = key, last_ = it->second.get();
    return last_;
}

void IdIndex::insert(EntityId id, Entity* e) {
    const EntityId key = id >> kShift;
    Page* p = page(key);
    if (!p) {
        auto& owned = pages_[key];
        owned = std::make_unique<Page>();
        p = owned.get();
        lastKey_ = key, last_ = p;
    }
    Entity*& slot = p->slots[id & (kSlots - 1)];
    // Only filling an empty slot counts, so live stays the number of non-null slots.
    if (!slot) ++p->live, ++size_;
    slot = e;
}

void IdIndex::erase(EntityId id) {
    const EntityId key = id >> kShift;
    Page* p = page(key);
    if (!p) return;
    Entity*& slot = p->slots[id & (kSlots - 1)];
    if (!slot) return;
    slot = nullptr;
    --size_;
    if (--p->live > 0) return;
    // The remembered page must be forgotten before it is freed, or the next lookup would follow a
    // dangling pointer.
    if (last_ == p) lastKey_ = ~EntityId(0), last_ = nullptr;
    pages_.erase(key);
}

Entity* IdIndex::find(EntityId id) const {
    const Page* p = page(id >> kShift);
    return p ? p->slots[id & (kSlots - 1)] : nullptr;
}
