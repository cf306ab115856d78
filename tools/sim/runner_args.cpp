/*
 * Turns the command line into a SimOptions, or throws a UsageError whose text names the offending
 * argument. One pass over the arguments sets the plain flags, then splits each remaining option
 * into a name and a value and converts the value by its name. Only after the pass are options
 * checked against each other, so their order on the command line does not matter. An option given
 * twice keeps its last value.
 */
#include "tools/sim/runner.h"

#include "engine/numbers.h"

#include <charconv>
#include <string_view>

// The defaults quoted in this text repeat the initial values in SimOptions, so change both
// together. The extern declaration in runner.h gives this const pointer external linkage; without
// it main.cpp could not link to it.
const char* const kSimUsage =
    "usage: eyebounce-sim [--seed N] [--steps N] [--data-dir DIR] [--input FILE] [--trace FILE]\n"
    "                     [--every K] [--autopilot] [--skill S] [--start-level N] [--powerups SET]\n"
    "                     [--summary FILE] [--runs N] [--record FILE] [--replay FILE] [--verbose]\n"
    "                     [--help] [--version]\n"
    "Runs the game on the headless backends, step by step, from the start-up room.\n"
    "  --seed N       seed of the game's random numbers (default 1)\n"
    "  --steps N      steps to run, from step 0; the run ends earlier if the game quits (default 600)\n"
    "  --data-dir DIR folder of the saved files (default: a fresh temporary folder, removed after)\n"
    "  --input FILE   input script, one event a line: STEP pointer X Y | STEP down | STEP up |\n"
    "                 STEP key escape|backspace down|up; '#' starts a comment\n"
    "  --trace FILE   one JSON object a traced step, on its own line; '-' for standard output\n"
    "  --every K      trace every K-th step (default 1: every step)\n"
    "  --autopilot    the built-in player plays (menus, paddle, aim) instead of the script\n"
    "  --skill S      the autopilot's skill, 0 to 1 (default 1: quick and accurate)\n"
    "  --start-level N  the first run begins at level N (a tool for tests and balance)\n"
    "  --powerups SET owned and switched on at every run's start: all, none or indexes 0,3,11\n"
    "  --summary FILE what each run did (level, end, powerups, currency) as JSON; '-' for standard output\n"
    "  --runs N       stop once N runs have ended (default 0: run all the steps)\n"
    "  --record FILE  write the replay of the first run played (game room's start to its end)\n"
    "  --replay FILE  play a replay again and check it: exit 0 and a JSON summary line when the\n"
    "                 game plays as recorded, 3 naming the first step that differs, 2 for a bad file\n"
    "  --verbose      write the game's debug log to standard error as it goes (the trace keeps it\n"
    "                 in its \"log\" either way)\n"
    "  --help         this text\n"
    "  --version      the program's version\n";

namespace {
// Reads the whole text as a decimal number or throws. The error wording knows two lower bounds, 0
// and 1, the only ones passed in this file.
template <class T> T parseInteger(std::string_view option, std::string_view text, T min) {
    T value{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops quietly at the first character it cannot use, so the end is compared too:
    // "12x" gives 12 but stops before the x and is refused. Numbers too large for T come back
    // through ec. For the unsigned seed a minus sign is not accepted at all, while a signed "-5"
    // parses and is then caught by min.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || value < min)
        throw UsageError(std::string(option) + " wants a whole number" +
                         (min > 0 ? " of at least 1" : " of 0 or more") + ", not \"" + std::string(text) +
                         "\"");
    return value;
}
double parseSkill(const std::string& text) {
    double v = -1;
    // Written as a negated range test so that NaN, for which both comparisons are false, is
    // refused as well.
    if (!parseReal(text, v) || !(v >= 0 && v <= 1))
        throw UsageError("--skill wants a number from 0 to 1, not \"" + text + "\"");
    return v;
}
} // namespace

SimOptions parseSimArgs(const std::vector<std::string>& args) {
    SimOptions o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string_view arg = args[i];
        // Flags match only as the whole argument, so "--help=1" falls through and is reported as
        // unknown. Parsing goes on after --help, so a bad argument later in the line still throws.
        if (arg == "--help" || arg == "-h" || arg == "--version") {
            (arg == "--version" ? o.version : o.help) = true;
            continue;
        }
        if (arg == "--autopilot" || arg == "--verbose") {
            (arg == "--autopilot" ? o.autopilot : o.verbose) = true;
            continue;
        }
        std::string name(arg), value;
        bool hasValue = false;
        // Splits at the first '=' only: "--input=a=b" gives the name --input and the value "a=b".
        // hasValue is kept apart from the value because "--seed=" has a value, an empty one, and
        // must not take the next argument instead.
        if (auto eq = arg.find('='); arg.starts_with("--") && eq != std::string_view::npos) {
            name = std::string(arg.substr(0, eq));
            value = std::string(arg.substr(eq + 1));
            hasValue = true;
        }
        // Checked before a value is fetched, so an unknown option at the end of the line is called
        // unknown rather than short of a value. A new option needs an entry here and a branch
        // below; a text option without its own branch would end up in o.summary.
        const bool known = name == "--seed" || name == "--steps" || name == "--data-dir" ||
                           name == "--input" || name == "--trace" || name == "--every" || name == "--skill" ||
                           name == "--start-level" || name == "--powerups" || name == "--summary" ||
                           name == "--runs" || name == "--record" || name == "--replay";
        if (!known) throw UsageError("unknown argument \"" + std::string(arg) + "\"");
        if (!hasValue) {
            if (i + 1 >= args.size()) throw UsageError(name + " wants a value");
            // The next argument is taken whatever it looks like, which lets "--trace -" work; it
            // also means "--input --verbose" names a script called "--verbose" and sets no flag.
            value = args[++i];
        }
        if (name == "--seed") o.seed = parseInteger<std::uint64_t>(name, value, 0);
        else if (name == "--steps")
            o.steps = parseInteger<std::int64_t>(name, value, 0);
        else if (name == "--every")
            o.every = parseInteger<std::int64_t>(name, value, 1);
        else if (name == "--start-level")
            o.startLevel = parseInteger<std::int64_t>(name, value, 0);
        else if (name == "--runs")
            o.runs = parseInteger<std::int64_t>(name, value, 0);
        else if (name == "--skill")
            o.skill = parseSkill(value);
        else {
            // In SimOptions an empty string means the option was not given, so an empty value
            // would be silently ignored if let through.
            if (value.empty()) throw UsageError(name + " wants a non-empty value");
            (name == "--data-dir"   ? o.dataDir
             : name == "--input"    ? o.input
             : name == "--trace"    ? o.trace
             : name == "--powerups" ? o.powerups
             : name == "--record"   ? o.record
             : name == "--replay"   ? o.replay
                                    : o.summary) = value;
        }
    }
    // A replay brings its own seed, input and length.
    if (!o.replay.empty()) {
        // An option counts as given when it differs from its default, so "--start-level 0" is
        // caught, the default being -1. --seed, --steps, --skill and --runs are not in the list
        // and pass without an error. The first entry spells out std::pair to fix the element type
        // for the braces after it.
        for (const auto& [given, option] : {std::pair{!o.input.empty(), "--input"},
                                            {o.autopilot, "--autopilot"},
                                            {o.startLevel >= 0, "--start-level"},
                                            {!o.powerups.empty(), "--powerups"},
                                            {!o.record.empty(), "--record"},
                                            {!o.summary.empty(), "--summary"}})
            if (given) throw UsageError(std::string(option) + " does not go with --replay");
    }
    return o;
}
