// The runner's input script: any bytes give events or one usage error naming the line.
#include "tools/sim/runner.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    try {
        const std::vector<ScriptEvent> events = parseScript(in, "s");
        std::int64_t last = 0;
        ScriptedInput input;
        for (const ScriptEvent& e : events) {
            if (e.step < last || e.line < 1) std::abort(); // steps never go back
            last = e.step;
            applyEvent(input, e);
        }
    } catch (const UsageError& e) {
        const std::string message = e.what();
        // "s:LINE: why: text", on one line without control bytes.
        if (message.rfind("s:", 0) != 0 || std::any_of(message.begin(), message.end(),
                                                       [](unsigned char c) { return c < 0x20 || c == 0x7f; }))
            std::abort();
    }
    return 0;
}
