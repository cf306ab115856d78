/*
 * Turns the program's arguments into DesktopOptions by walking them once and looking each option
 * up in one table, whose rows check and store their own values. The same table feeds the usage
 * text, so parsing and help list the same options. Errors travel as strings, an empty one meaning
 * success, and the first one ends the walk. Nothing is printed here, so the caller has to look at
 * the error before it uses the options.
 */
#include "apps/desktop/command_line.h"

#include <charconv>

namespace {

// The pointer to member lets the plain switches share one body; the empty string returned means no
// error.
std::string setFlag(bool DesktopOptions::*field, DesktopOptions& o) {
    o.*field = true;
    return {};
}

std::string parseScale(DesktopOptions& o, std::string_view v) {
    int n = 0;
    auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
    // from_chars stops at the first character it cannot use, so the end check turns away "3x" and
    // "2.5", which would otherwise pass as 3 and 2. An empty value fails through ec. 0 is refused
    // as well, since in DesktopOptions it stands for the largest size that fits.
    if (ec != std::errc() || end != v.data() + v.size() || n < 1 || n > 6)
        return "--scale takes a whole number from 1 to 6, not \"" + std::string(v) + "\"";
    o.scale = n;
    return {};
}

const std::vector<OptionRow> kTable = {
    {"--help", "", "print this help and exit",
     [](DesktopOptions& o, std::string_view) { return setFlag(&DesktopOptions::help, o); }},
    {"--version", "", "print the version and exit",
     [](DesktopOptions& o, std::string_view) { return setFlag(&DesktopOptions::version, o); }},
    {"--fullscreen", "", "start in fullscreen (and keep it as the window-mode setting)",
     [](DesktopOptions& o, std::string_view) {
         // The field is optional, so false from --windowed stays distinct from unset; when both
         // options are given, the later one wins.
         o.fullscreen = true;
         return std::string();
     }},
    {"--windowed", "", "start in a window (and keep it as the window-mode setting)",
     [](DesktopOptions& o, std::string_view) {
         o.fullscreen = false;
         return std::string();
     }},
    {"--scale", "N", "make the window N times the room (1 to 6; default: the largest that fits)", parseScale},
    {"--data-dir", "DIR", "keep the saved files in DIR instead of the player's data folder",
     [](DesktopOptions& o, std::string_view v) {
         // "--data-dir=" gets here with an empty value, which is refused because an empty dataDir
         // already means the player's own folder.
         if (v.empty()) return std::string("--data-dir needs a folder");
         o.dataDir = std::string(v);
         return std::string();
     }},
    {"--verbose", "", "write the debug log to standard error (so does EYEBOUNCE_VERBOSE=1)",
     [](DesktopOptions& o, std::string_view) { return setFlag(&DesktopOptions::verbose, o); }},
    {"--autopilot", "", "a demo: the game plays itself until the mouse moves or a button is pressed",
     [](DesktopOptions& o, std::string_view) { return setFlag(&DesktopOptions::autopilot, o); }},
    {"--stats", "", "at exit, print frame statistics as one line of JSON (steps, frames, late frames, times)",
     [](DesktopOptions& o, std::string_view) { return setFlag(&DesktopOptions::stats, o); }},
    {"--replay", "FILE",
     "play the recorded run in FILE back (Space pauses, Right steps, 1/2/4 set the speed, Escape ends); "
     "best or last: the best or the newest kept run",
     [](DesktopOptions& o, std::string_view v) {
         if (v.empty()) return std::string("--replay needs a replay file");
         o.replay = std::string(v);
         return std::string();
     }},
};

const OptionRow* findRow(std::string_view name) {
    for (const OptionRow& r : kTable)
        if (r.name == name) return &r;
    return nullptr;
}

} // namespace

const std::vector<OptionRow>& desktopOptionTable() { return kTable; }

ParsedCommandLine parseCommandLine(const std::vector<std::string_view>& args) {
    ParsedCommandLine out;
    for (std::size_t i = 0; i < args.size() && out.error.empty(); ++i) {
        std::string_view arg = args[i], name = arg, value;
        std::size_t eq = arg.find('=');
        // Only arguments starting with -- are split, so a replay file called a=b.ebr keeps its
        // whole name. The split is at the first =, so --data-dir=/x=y gives the value /x=y.
        bool inlineValue = arg.starts_with("--") && eq != std::string_view::npos;
        if (inlineValue) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
        }
        const OptionRow* row = arg.starts_with("--") ? findRow(name) : nullptr;
        // A file named alone is a replay to play, as a file manager opens one.
        if (!row && !arg.starts_with("-") && out.options.replay.empty()) {
            out.options.replay = std::string(arg);
            continue;
        }
        if (!row) {
            out.error = arg.starts_with("-") ? "unknown option \"" + std::string(arg) + "\""
                                             : "unexpected argument \"" + std::string(arg) + "\"";
            break;
        }
        if (row->valueName.empty()) {
            // Decided by the = and not by the value, so "--help=" is an error too.
            if (inlineValue) out.error = std::string(name) + " takes no value";
        } else if (!inlineValue) {
            if (i + 1 >= args.size()) {
                out.error = std::string(name) + " needs a value (" + std::string(row->valueName) + ")";
                break;
            }
            // Takes the next argument whatever it looks like, and moves i on so that it is not
            // parsed again as an option.
            value = args[++i];
        }
        if (out.error.empty()) out.error = row->apply(out.options, value);
    }
    // A replay brings its own input and keeps nothing.
    if (out.error.empty() && !out.options.replay.empty() && (out.options.autopilot || out.options.stats))
        out.error =
            std::string(out.options.autopilot ? "--autopilot" : "--stats") + " does not go with --replay";
    return out;
}

ParsedCommandLine parseCommandLine(int argc, const char* const* argv) {
    std::vector<std::string_view> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return parseCommandLine(args);
}

std::string desktopUsage() {
    std::string s = "Usage: eyebounce [OPTION]... [REPLAY.ebr]\nThe Eyebounce arcade game; with a replay "
                    "file, that run played back.\n\n";
    for (const OptionRow& r : kTable) {
        std::string left = "  " + std::string(r.name);
        if (!r.valueName.empty()) left += " " + std::string(r.valueName);
        // "--scale N" with its indent is 11 characters long and is padded to 18, where the help
        // texts line up; a longer entry just gets two spaces.
        if (left.size() < 18) left.resize(18, ' ');
        else
            left += "  ";
        s += left + std::string(r.help) + "\n";
    }
    return s;
}

std::string desktopVersion() { return "eyebounce " EYEBOUNCE_VERSION "\n"; }
