// Replay files: any bytes are a replay or one ReplayError with a reason; a replay read back
// writes the same bytes again.
#include "fuzz_replay.h"
#include "runs/replay_run.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes = replayBytes(data, size);
    try {
        const Replay r = decodeReplay(bytes, kGameRules);
        std::size_t cursor = 0;
        for (const auto& in : r.inputs)
            if (in.first < 0 || in.first >= r.steps) std::abort();
        if (!r.inputs.empty()) (void)r.inputAt(r.steps - 1, cursor);
        // JSON texts are written back in their own form, so only the second writing is fixed.
        const std::string again = encodeReplay(r);
        if (encodeReplay(decodeReplay(again, kGameRules)) != again) std::abort();
    } catch (const ReplayError& e) {
        if (std::string(e.what()).empty()) std::abort();
    }
    return 0;
}
