#pragma once
// The pieces of eyebounce-sim that need no game: its command line, its input script and the
// JSON trace of one step. tools/sim/main.cpp puts them together with the game.
#include "backends/headless/headless.h"

#include <cstdint>
#include <iosfwd>
#include <nlohmann/json_fwd.hpp>
#include <stdexcept>
#include <string>
#include <vector>

// A bad command line or script; the runner prints it and exits with status 2.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct SimOptions {
    std::uint64_t seed = 1;
    std::int64_t steps = 600;
    std::string dataDir; // empty: a fresh temporary folder
    std::string input;   // empty: no script
    std::string trace;   // empty: no trace; "-": standard output
    std::int64_t every = 1;
    bool help = false;
    bool version = false;
    bool verbose = false; // the debug log also goes to standard error
    // The autopilot and the tools built on it (tests and balance only).
    bool autopilot = false;
    double skill = 1;             // 0..1
    std::int64_t startLevel = -1; // -1: the game's own start
    std::string powerups;         // empty: the saved catalogue as it is
    std::string summary;          // empty: none; "-": standard output
    std::int64_t runs = 0;        // stop once this many runs have ended; 0: no limit
    std::string record;           // empty: no replay written
    std::string replay;           // a replay to play and check instead of a session
};

extern const char* const kSimUsage;

// Accepts "--name value" and "--name=value". Throws UsageError.
SimOptions parseSimArgs(const std::vector<std::string>& args);

struct ScriptEvent {
    enum class Type { Pointer, Down, Up, Key };
    std::int64_t step = 0;
    Type type = Type::Pointer;
    double x = 0, y = 0;   // Pointer
    Key key = Key::Escape; // Key
    bool down = false;     // Key
    std::int64_t line = 0; // where it was written
};

// One event a line: "STEP pointer X Y", "STEP down", "STEP up", "STEP key escape|backspace
// down|up"; '#' starts a comment; steps never go back. Throws UsageError naming the line
// (its number and its text); `source` names the script in that message.
std::vector<ScriptEvent> parseScript(std::istream& in, const std::string& source);
void applyEvent(ScriptedInput& input, const ScriptEvent& event);

// The trace line of the step just run: step, room, globals, entities, sounds, playing, log,
// window, surface, view, layers. Non-finite numbers come out as null.
nlohmann::ordered_json traceStep(HeadlessRig& rig, std::int64_t step);
nlohmann::ordered_json traceSounds(const std::vector<PlayedSound>& played); // its "sounds"
