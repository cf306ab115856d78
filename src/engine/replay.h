#pragma once
// A replay: what a run needs to start exactly as it started, the input the engine saw at each
// of its steps (changes only), and a checksum of the game's state every 60 steps, so that
// playing it again proves the game still plays the same.
//
// The file, all numbers little-endian (the README tells it in full):
//   "EBREPLAY", u16 format version, then the body, then the CRC-32 of everything before it.
// Reading checks the size, the magic, the version, the CRC and the game's rules revision, in
// that order, and every length against what is left; anything wrong is a ReplayError with a
// clear message. Format 1 (no rules revision, no checksum after the last step) still reads.
#include "engine/interfaces.h"
#include "engine/random.h"
#include "engine/types.h"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class World;
class Entity;

struct ReplayError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

inline constexpr std::uint16_t kReplayFormatVersion = 2;
inline constexpr std::int64_t kReplayChecksumEvery = 60; // steps, and after the last one
// No run needs more: twenty hours of steps, and the bytes so many records could take.
inline constexpr std::int64_t kReplayMaxSteps = 20LL * 60 * 60 * 60;
inline constexpr std::size_t kReplayMaxBytes = std::size_t(64) << 20;

struct ReplayStart {
    std::string gameVersion; // the program's, for reference
    int rules = 0;           // the game's rules revision: a replay plays wherever it is the same
    std::uint64_t seed = 0;  // the session's seed, for reference only
    Random::State gameRandom{}, drawRandom{};
    std::uint64_t engineStep = 0; // the world's step count as the run began
    EntityId nextId = 1;          // the id the run's first new entity gets
    int surfaceWidth = 96, surfaceHeight = 160;
    std::string room;          // the room the run starts in
    nlohmann::json globals;    // the game's state beside the entities, by name, as the room began
    nlohmann::json firstStep;  // the same as the run's first step began (a tool may set a level)
    nlohmann::json persistent; // the entities that outlive rooms (entityState)
};

struct Replay {
    ReplayStart start;
    std::int64_t steps = 0;
    std::string ended; // "gameover", "menu", "quit" or "end"
    int level = -1;    // the highest reached
    // Step (from 0, the run's first) and the input from that step on, until the next change.
    std::vector<std::pair<std::int64_t, InputState>> inputs;
    // After which step, and the checksum taken then.
    std::vector<std::pair<std::int64_t, std::uint64_t>> checksums;

    // The input the engine saw at a step (cursor: an index into `inputs` that only moves on).
    InputState inputAt(std::int64_t step, std::size_t& cursor) const;
};

std::string encodeReplay(const Replay& r);
std::uint32_t replayCrc32(std::string_view bytes); // the file's check value (zlib's CRC-32)
// Refuses a replay of other rules than `rules` (ReplayError).
Replay decodeReplay(std::string_view bytes, int rules);

// The engine's state of an entity with its kind's fields (but `skipFields`), as JSON.
nlohmann::json entityState(const Entity& e, const std::set<std::string, std::less<>>& skipFields = {});
// Sets what entityState wrote back onto an entity of the same kind.
void restoreEntityState(Entity& e, const nlohmann::json& state);

// A checksum of what decides how the game goes on: the game's generator, the game's state
// and every entity of the room. Fields in `skipFields` (handles of sounds or images, which
// the backends hand out as they like) are left out.
std::uint64_t stateChecksum(const World& w, const std::set<std::string, std::less<>>& skipFields);
