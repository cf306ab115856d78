#pragma once
// The parts of eyebounce-sim that main.cpp shares with its replay mode.
#include "tools/sim/runner.h"

#include <iosfwd>
#include <string>

// One trace line as the runner writes it.
void writeTraceLine(std::ostream& out, const nlohmann::ordered_json& line);
// --replay: plays the file's run headless, checking every checksum. Exit status: 0 when all
// match (one summary line on standard output), 3 when one differs (naming its step), 2 for a
// file that is no replay of this version.
int replayMode(const SimOptions& o, std::ostream* trace);
// --record: writes a run's replay atomically (a temporary file renamed over the name).
bool writeReplayFile(const std::string& path, const std::string& bytes);
