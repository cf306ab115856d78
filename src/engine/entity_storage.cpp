#include "engine/entity_storage.h"

#include <atomic>
#include <cstdint>
#include <cstring>
#include <new>

namespace entity_storage {
namespace {

// Each entity starts on a cache line of its own, so that its head is one line to every walk.
constexpr std::size_t kAlign = 64;
constexpr std::size_t roundUp(std::size_t n, std::size_t to) { return (n + to - 1) / to * to; }

// `refs` counts the chunk's entities, and one more while a thread is still filling it. Each
// entity's slot ends with the address of its chunk.
struct alignas(kAlign) Chunk {
    std::atomic<std::uint32_t> refs{1};
};
constexpr std::size_t kFirst = roundUp(sizeof(Chunk), kAlign);
constexpr std::size_t slotOf(std::size_t size) { return roundUp(size + sizeof(Chunk*), kAlign); }
constexpr std::size_t kLargest = kChunkBytes - kFirst; // bigger slots go to the general allocator

std::atomic<std::size_t> held{0};

Chunk* newChunk() {
    void* raw = ::operator new(kChunkBytes, std::align_val_t(kAlign));
    held.fetch_add(1, std::memory_order_relaxed);
    return new (raw) Chunk;
}

void unref(Chunk* c) noexcept {
    if (c->refs.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
    c->~Chunk();
    ::operator delete(static_cast<void*>(c), std::align_val_t(kAlign));
    held.fetch_sub(1, std::memory_order_relaxed);
}

// The chunk this thread is filling.
struct Filling {
    Chunk* chunk = nullptr;
    std::size_t used = 0;
    Filling() = default;
    Filling(const Filling&) = delete;
    Filling& operator=(const Filling&) = delete;
    ~Filling() { // the thread ends: its chunk goes with its last entity
        if (chunk) unref(chunk);
        chunk = nullptr;
    }
};
thread_local Filling filling;

} // namespace

void* allocate(std::size_t size) {
    const std::size_t slot = slotOf(size);
    if (slot > kLargest) return ::operator new(size);
    Filling& f = filling;
    // Every entity of the chunk gone: none can be reached through it, so it is filled anew.
    if (f.chunk && f.chunk->refs.load(std::memory_order_acquire) == 1) f.used = kFirst;
    if (!f.chunk || f.used + slot > kChunkBytes) {
        Chunk* const fresh = newChunk();
        if (f.chunk) unref(f.chunk);
        f.chunk = fresh;
        f.used = kFirst;
    }
    f.chunk->refs.fetch_add(1, std::memory_order_relaxed);
    char* const p = reinterpret_cast<char*>(f.chunk) + f.used;
    f.used += slot;
    std::memcpy(p + slot - sizeof(Chunk*), &f.chunk, sizeof(Chunk*));
    return p;
}

void release(void* p, std::size_t size) noexcept {
    if (!p) return;
    const std::size_t slot = slotOf(size);
    if (slot > kLargest) {
        ::operator delete(p);
        return;
    }
    Chunk* c;
    std::memcpy(&c, static_cast<char*>(p) + slot - sizeof(Chunk*), sizeof(Chunk*));
    unref(c);
}

std::size_t chunksHeld() { return held.load(std::memory_order_relaxed); }

} // namespace entity_storage
