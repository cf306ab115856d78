#pragma once
// The desktop game's command line: a table of options, each a row that fills a field of
// DesktopOptions. A new option is a new field below and a new row in command_line.cpp.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct DesktopOptions {
    bool help = false;
    bool version = false;
    std::optional<bool> fullscreen; // --fullscreen / --windowed; unset: the saved choice
    int scale = 0;                  // the window's whole multiple of the room; 0: the largest that fits
    std::string dataDir;            // empty: the player's data folder
    bool verbose = false;           // the debug log on standard error
    bool autopilot = false;         // a demo: the built-in player plays until the mouse moves
    bool stats = false;             // frame statistics as JSON, the last line of standard output
    std::string replay;             // a replay file to play back in the window, instead of the game
};

struct OptionRow {
    std::string_view name;      // "--scale"
    std::string_view valueName; // "N"; empty for an option without a value
    std::string_view help;
    // Takes the value (empty for a flag); returns what is wrong with it, or "" when fine.
    std::string (*apply)(DesktopOptions& o, std::string_view value);
};

const std::vector<OptionRow>& desktopOptionTable();

struct ParsedCommandLine {
    DesktopOptions options;
    std::string error; // empty when the arguments are fine
};

// "--scale 3" and "--scale=3" both work. Unknown options, stray arguments, a missing or bad
// value: an error naming the argument.
ParsedCommandLine parseCommandLine(const std::vector<std::string_view>& args);
ParsedCommandLine parseCommandLine(int argc, const char* const* argv); // argv[0] is the program

std::string desktopUsage();
std::string desktopVersion();
