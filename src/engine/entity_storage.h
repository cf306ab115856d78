#pragma once
// Where entities live. A room's phases walk its entities in creation order, and a full room
// spreads them far beyond the caches; after-images and sparks come and go every few steps, and
// the general allocator would put each new one into whatever gap the last ones left, so the
// walks would jump about memory. Here each thread lays its new entities one after another in
// chunks of its own and never reuses a gap in a chunk: consecutive creations sit side by side.
// A chunk goes back to the system when its last entity goes (on whichever thread), so memory
// stays bounded by what lives: at worst one chunk for each live entity, and one more per thread
// that has made entities.
#include <cstddef>

namespace entity_storage {
inline constexpr std::size_t kChunkBytes = 8 * 1024;
void* allocate(std::size_t size);
void release(void* p, std::size_t size) noexcept;
// Chunks now held by this process, entities' and threads' alike (for the tests).
std::size_t chunksHeld();
} // namespace entity_storage
