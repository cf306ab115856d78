/*
 * Turns short argument lists into options or an error text and checks both, without starting the
 * game. The parser reports through its error string: empty when the options can be used, otherwise
 * a message the tests match only in part, so the words around that part may change. The usage text
 * is checked against the option table itself, so a new row is covered without a new test.
 */
#include "apps/desktop/command_line.h"

#include <gtest/gtest.h>

namespace {
// The views point at string literals, so they stay valid after the vector is gone.
ParsedCommandLine parse(std::vector<std::string_view> args) { return parseCommandLine(args); }
} // namespace

TEST(DesktopCommandLine, OptionsFillTheirFields) {
    // A value may follow as its own word or after "="; the space in the folder name does not split
    // it.
    ParsedCommandLine p = parse({"--fullscreen", "--scale", "3", "--data-dir=/tmp/x y", "--verbose"});
    ASSERT_EQ(p.error, "");
    EXPECT_EQ(p.options.fullscreen, true);
    EXPECT_EQ(p.options.scale, 3);
    EXPECT_EQ(p.options.dataDir, "/tmp/x y");
    EXPECT_TRUE(p.options.verbose);
    EXPECT_FALSE(p.options.help);

    // Nothing given: the saved mode and the largest window that fits.
    p = parse({});
    EXPECT_EQ(p.error, "");
    // An optional, so that not given differs from --windowed, which sets false.
    EXPECT_FALSE(p.options.fullscreen.has_value());
    // 0 lies outside the 1 to 6 a user may give, so it can mean not given.
    EXPECT_EQ(p.options.scale, 0);
    // The last of --fullscreen and --windowed wins.
    EXPECT_EQ(parse({"--fullscreen", "--windowed"}).options.fullscreen, false);
    EXPECT_EQ(parse({"--scale=6"}).options.scale, 6);
    EXPECT_EQ(parse({"--replay", "run.ebr", "--scale", "2"}).options.replay, "run.ebr");
    // A file alone is a replay, as a file manager opens one.
    EXPECT_EQ(parse({"--scale", "2", "friend.ebr"}).options.replay, "friend.ebr");
}

TEST(DesktopCommandLine, BadArgumentsAreNamed) {
    struct Case {
        std::vector<std::string_view> args;
        std::string_view errorHas;
    } cases[] = {
        {{"--frobnicate"}, "unknown option \"--frobnicate\""},
        {{"-h"}, "unknown option \"-h\""},
        {{"a.ebr", "level3"}, "unexpected argument \"level3\""},
        {{"--replay=a.ebr", "b.ebr"}, "unexpected argument \"b.ebr\""},
        {{"--scale"}, "--scale needs a value"},
        {{"--scale", "0"}, "from 1 to 6"},
        {{"--scale", "7"}, "from 1 to 6"},
        {{"--scale", "2x"}, "not \"2x\""},
        {{"--scale="}, "not \"\""},
        {{"--data-dir="}, "--data-dir needs a folder"},
        {{"--help=yes"}, "--help takes no value"},
        {{"--verbose", "--scale", "3", "--nope"}, "\"--nope\""},
        {{"--replay"}, "--replay needs a value"},
        {{"--replay="}, "--replay needs a replay file"},
        {{"--replay", "run.ebr", "--autopilot"}, "--autopilot does not go with --replay"},
        {{"--stats", "--replay=run.ebr"}, "--stats does not go with --replay"},
    };
    for (const Case& c : cases) {
        ParsedCommandLine p = parse(c.args);
        // The message prints args[0], so every case needs at least one argument.
        EXPECT_NE(p.error.find(c.errorHas), std::string::npos) << c.args[0] << ": " << p.error;
    }
}

TEST(DesktopCommandLine, UsageListsEveryRowOfTheTable) {
    const std::string usage = desktopUsage();
    for (const OptionRow& r : desktopOptionTable()) {
        EXPECT_NE(usage.find(r.name), std::string::npos) << r.name;
        // The help text must appear unbroken: wrapping it inside the usage would fail here.
        EXPECT_NE(usage.find(r.help), std::string::npos) << r.name;
    }
    EXPECT_NE(usage.find("--scale N"), std::string::npos);
    EXPECT_NE(usage.find("--data-dir DIR"), std::string::npos);
}
