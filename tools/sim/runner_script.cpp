/*
 * Turns a text script into a list of timed input events and feeds one such event to a scripted
 * input. parseScript reads line by line: it cuts the comment, splits the rest into words, checks
 * them and appends one ScriptEvent, so the list keeps file order with steps that never decrease.
 * The first bad line throws UsageError and no list is returned. applyEvent ignores the step, so
 * its caller decides when an event is due.
 */
#include "backends/headless/headless.h"
#include "engine/numbers.h"
#include "engine/types.h"
#include "tools/sim/runner.h"

#include <charconv>
#include <cmath>
#include <istream>
#include <sstream>
#include <string_view>

namespace {
// One notion of blank for the trimming and the word split: a line of a form feed alone is
// blank, not a line of no words.
constexpr std::string_view kBlank = " \t\r\f\v";

std::vector<std::string> words(std::string_view text) {
    std::vector<std::string> out;
    for (std::size_t at = text.find_first_not_of(kBlank); at != std::string_view::npos;) {
        const std::size_t end = text.find_first_of(kBlank, at);
        out.emplace_back(text.substr(at, end == std::string_view::npos ? end : end - at));
        // After the last word end is npos, and a search starting there finds nothing, which ends
        // the loop.
        at = text.find_first_not_of(kBlank, end);
    }
    return out;
}

// The whole text must be one decimal integer: "12x" stops short of the end, "+5" is refused by
// from_chars, and a value too large for 64 bits sets ec.
bool number(const std::string& text, std::int64_t& value) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && ec == std::errc() && end == text.data() + text.size();
}

bool number(const std::string& text, double& value) { return parseReal(text, value); }

std::string trimmed(std::string_view s) {
    const auto first = s.find_first_not_of(kBlank);
    if (first == std::string_view::npos) return {};
    return std::string(s.substr(first, s.find_last_not_of(kBlank) - first + 1));
}

// The line as an error message quotes it: control bytes written as \xNN, and a long line cut
// short, so the message stays one readable line whatever the script holds.
std::string shown(std::string_view line) {
    constexpr std::size_t kMaxShown = 80;
    std::string out;
    for (std::size_t i = 0; i < line.size() && i < kMaxShown; ++i) {
        // Unsigned, so that a byte of 0x80 or more passes the range test and is copied as it
        // stands; 0x1b becomes \x1b.
        const auto c = static_cast<unsigned char>(line[i]);
        if (c >= 0x20 && c != 0x7f) {
            out += char(c);
            continue;
        }
        constexpr char kHex[] = "0123456789abcdef";
        out += {'\\', 'x', kHex[c >> 4], kHex[c & 15]};
    }
    if (line.size() > kMaxShown) out += "...";
    return "\"" + out + "\"";
}
} // namespace

std::vector<ScriptEvent> parseScript(std::istream& in, const std::string& source) {
    std::vector<ScriptEvent> events;
    std::string raw;
    std::int64_t lastStep = 0;
    for (std::int64_t lineNo = 1; std::getline(in, raw); ++lineNo) {
        // Without a '#', find gives npos and substr keeps the whole line.
        const std::string line = trimmed(std::string_view(raw).substr(0, raw.find('#')));
        if (line.empty()) continue;
        // Always throws, so the code after a failed check can rely on it. It quotes raw, with the
        // comment still in place.
        auto fail = [&](const std::string& why) {
            throw UsageError(source + ":" + std::to_string(lineNo) + ": " + why + ": " + shown(trimmed(raw)));
        };
        const std::vector<std::string> w = words(line);
        ScriptEvent e;
        e.line = lineNo;
        // w[0] exists because line is not empty and words splits on the same blanks that trimmed
        // strips.
        if (!number(w[0], e.step) || e.step < 0) fail("a line starts with its step number, 0 or more");
        // An equal step is allowed, so several events can share one: 5, 5, 7 passes, 5, 4 fails.
        if (e.step < lastStep)
            fail("steps must not go back (" + w[0] + " after " + std::to_string(lastStep) + ")");
        if (w.size() < 2) fail("no event after the step number");
        const std::string& what = w[1];
        if (what == "pointer") {
            if (w.size() != 4 || !number(w[2], e.x) || !number(w[3], e.y) || !std::isfinite(e.x) ||
                !std::isfinite(e.y))
                fail("pointer wants two numbers, X and Y");
            e.type = ScriptEvent::Type::Pointer;
        } else if (what == "down" || what == "up") {
            if (w.size() != 2) fail(what + " takes nothing after it");
            e.type = what == "down" ? ScriptEvent::Type::Down : ScriptEvent::Type::Up;
        } else if (what == "key") {
            if (w.size() != 4 || (w[2] != "escape" && w[2] != "backspace") ||
                (w[3] != "down" && w[3] != "up"))
                fail("key wants escape or backspace, then down or up");
            e.type = ScriptEvent::Type::Key;
            e.key = w[2] == "escape" ? Key::Escape : Key::Backspace;
            e.down = w[3] == "down";
        } else {
            fail("unknown event " + shown(what) + " (pointer, down, up or key)");
        }
        lastStep = e.step;
        events.push_back(e);
    }
    // getline ends the loop the same way at the end of the input and on a read error; only bad()
    // tells a script cut short from a complete one.
    if (in.bad()) throw UsageError(source + ": cannot be read");
    return events;
}

void applyEvent(ScriptedInput& input, const ScriptEvent& e) {
    switch (e.type) {
    case ScriptEvent::Type::Pointer:
        input.pointer(e.x, e.y);
        break;
    case ScriptEvent::Type::Down:
        input.press();
        break;
    case ScriptEvent::Type::Up:
        input.release();
        break;
    case ScriptEvent::Type::Key:
        input.key(e.key, e.down);
        break;
    }
}
