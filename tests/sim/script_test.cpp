/*
 * Checks the script reader and the command-line reader of the simulator without starting a run.
 * Script text becomes a list of events, which applyEvent feeds into a ScriptedInput that is then
 * polled for the input state. Bad scripts and bad arguments must both end in a UsageError, and a
 * script's message must also name the file and line.
 */
#include "backends/headless/headless.h"
#include "engine/world.h"
#include "tools/sim/runner.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <sstream>

namespace {
std::vector<ScriptEvent> parse(const std::string& text) {
    // The text is read as a stream under the name "play.txt", which is why the expected messages
    // begin with it.
    std::istringstream in(text);
    return parseScript(in, "play.txt");
}
} // namespace

TEST(SimScript, ReadsEveryEventAndSkipsCommentsAndBlankLines) {
    auto events = parse("# a short game\n"
                        "\n"
                        "0 pointer 48 140.5   # over the paddle\n"
                        "  3 down\r\n"
                        "3 up\n"
                        "7 key escape down\n"
                        "9 key backspace up\n"
                        "9 pointer -4 1e2\n");
    // Eight lines go in, and the comment and the blank line give no event. Two events on step 9
    // are fine, as steps may repeat but not go back.
    ASSERT_EQ(events.size(), 6u);
    EXPECT_EQ(events[0].type, ScriptEvent::Type::Pointer);
    EXPECT_DOUBLE_EQ(events[0].x, 48);
    EXPECT_DOUBLE_EQ(events[0].y, 140.5);
    EXPECT_EQ(events[0].line, 3);
    EXPECT_EQ(events[1].type, ScriptEvent::Type::Down);
    EXPECT_EQ(events[1].step, 3);
    EXPECT_EQ(events[2].type, ScriptEvent::Type::Up);
    EXPECT_EQ(events[3].key, Key::Escape);
    EXPECT_TRUE(events[3].down);
    EXPECT_EQ(events[4].key, Key::Backspace);
    EXPECT_FALSE(events[4].down);
    EXPECT_DOUBLE_EQ(events[5].x, -4);
    EXPECT_DOUBLE_EQ(events[5].y, 100);
}

TEST(SimScript, AMalformedLineIsNamedByNumberAndText) {
    struct Case {
        const char* line;
        const char* why;
    } cases[] = {
        {"pointer 1 2", "step number"},
        {"-1 down", "step number"},
        {"2.5 down", "step number"},
        {"4", "no event"},
        {"4 jump", "unknown event"},
        {"4 down now", "nothing after"},
        {"4 pointer 1", "two numbers"},
        {"4 pointer 1 y", "two numbers"},
        {"4 pointer 1 2 3", "two numbers"},
        {"4 pointer nan 2", "two numbers"},
        {"4 key enter down", "escape or backspace"},
        {"4 key escape", "escape or backspace"},
        {"4 key escape held", "escape or backspace"},
        {"1 down", "go back"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        try {
            parse("# header\n2 down\n" + std::string(c.line) + "\n5 up\n");
            ADD_FAILURE() << "accepted";
        } catch (const UsageError& e) {
            const std::string msg = e.what();
            EXPECT_NE(msg.find("play.txt:3:"), std::string::npos) << msg;
            EXPECT_NE(msg.find(c.line), std::string::npos) << msg;
            EXPECT_NE(msg.find(c.why), std::string::npos) << msg;
        }
    }
}

TEST(SimScript, AnyBytesGiveEventsOrAnErrorNamingTheLine) {
    using std::string_literals::operator""s;
    const std::string longLine(100000, '7');
    struct Case {
        // This is a std::string because some texts hold a zero byte. As a plain C string, "1
        // do\0wn" would end after "1 do".
        std::string text;
        int badLine; // 0: the script is good
        std::size_t events;
    } cases[] = {
        {"\f", 0, 0},
        {"\v\r\f\t \n\f# comment\f\n", 0, 0},
        {"3\fdown\v\n3\tpointer\f1\v2\n", 0, 2}, // every blank separates words
        {"\0"s, 1, 0},
        {"1 do\0wn"s, 1, 0},
        {"\x01 down", 1, 0},
        {"2 \x7f", 1, 0},
        {"\n\n" + longLine, 3, 0},
        {"1 down " + longLine, 1, 0},
        {"99999999999999999999 down", 1, 0},
        {"-9223372036854775808 down", 1, 0},
        {"9223372036854775807 down", 0, 1},
        {"0 pointer 1e400 0", 1, 0},
        {"0 pointer 0 -inf", 1, 0},
        {"\xff\xfe\x00\x01", 1, 0},
    };
    // The number cases sit at the limits: 9223372036854775807, the largest signed 64-bit value, is
    // accepted as a step, a longer number is refused, and 1e400 is too large for a double.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text.substr(0, 40)));
        try {
            EXPECT_EQ(parse(c.text).size(), c.events);
            EXPECT_EQ(c.badLine, 0) << "accepted";
        } catch (const UsageError& e) {
            const std::string msg = e.what();
            // Searching backwards from position 0 can match only at the very start, so this tests
            // for a prefix.
            EXPECT_EQ(msg.rfind("play.txt:" + std::to_string(c.badLine) + ": ", 0), 0u) << msg;
            // One line of bounded length without control bytes (UTF-8 text passes as it is).
            EXPECT_LT(msg.size(), 300u) << msg;
            // Taking each byte as unsigned keeps those from 0x80 up from turning negative and
            // failing the comparison with 0x20.
            EXPECT_TRUE(std::all_of(msg.begin(), msg.end(), [](unsigned char ch) {
                return ch >= 0x20 && ch != 0x7f;
            })) << msg;
        }
    }
}

TEST(SimScript, EventsDriveTheScriptedInput) {
    ScriptedInput in;
    for (const ScriptEvent& e : parse("0 pointer 10 20\n0 down\n0 key escape down\n")) applyEvent(in, e);
    InputState s = in.poll();
    EXPECT_DOUBLE_EQ(s.pointerX, 10);
    EXPECT_TRUE(s.pressed && s.buttonHeld && s.escapeHeld);
    // The second script is parsed by itself but applied to the same input, so whatever it does not
    // mention must carry over from the first.
    for (const ScriptEvent& e : parse("1 up\n1 key escape up\n")) applyEvent(in, e);
    s = in.poll();
    EXPECT_FALSE(s.buttonHeld || s.escapeHeld);
    EXPECT_DOUBLE_EQ(s.pointerY, 20); // the pointer stays where it was put
}

TEST(SimArgs, ReadsEveryOptionInBothForms) {
    // A value may follow as the next argument or after an equals sign. A lone "-" is taken as the
    // value of --trace and not as another option.
    SimOptions o = parseSimArgs({"--seed", "42", "--steps=7", "--data-dir", "/tmp/d", "--input=s.txt",
                                 "--trace", "-", "--every", "3"});
    EXPECT_EQ(o.seed, 42u);
    EXPECT_EQ(o.steps, 7);
    EXPECT_EQ(o.dataDir, "/tmp/d");
    EXPECT_EQ(o.input, "s.txt");
    EXPECT_EQ(o.trace, "-");
    EXPECT_EQ(o.every, 3);
    EXPECT_FALSE(o.help);

    // With no arguments every option must have its default.
    SimOptions d = parseSimArgs({});
    EXPECT_EQ(d.seed, 1u);
    EXPECT_EQ(d.steps, 600);
    EXPECT_EQ(d.every, 1);
    EXPECT_TRUE(d.trace.empty() && d.input.empty() && d.dataDir.empty());
    EXPECT_TRUE(parseSimArgs({"--help"}).help);
}

TEST(SimArgs, RefusesWhatItCannotUse) {
    // The list covers a missing value, an empty one, text or trailing letters in a number, numbers
    // out of range, an unknown option and a stray word. A seed of -3 must be refused and not
    // wrapped into a large unsigned number.
    const std::vector<std::vector<std::string>> bad = {
        {"--steps"},      {"--steps", "ten"}, {"--steps", "-1"}, {"--every", "0"}, {"--seed", "1x"},
        {"--frobnicate"}, {"stray"},          {"--trace="},      {"--seed", "-3"}, {"--every"},
    };
    for (const auto& args : bad) {
        SCOPED_TRACE(args[0] + (args.size() > 1 ? " " + args[1] : ""));
        EXPECT_THROW(parseSimArgs(args), UsageError);
    }
}
