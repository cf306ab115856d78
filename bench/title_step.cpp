// The title room on the headless backends, as the runner and the tests run it: every label
// laid out and drawn, every draw call recorded.
#include "backends/headless/headless.h"
#include "engine/world.h"
#include "game/game.h"

#include <benchmark/benchmark.h>

namespace {

void BM_TitleRoomStep(benchmark::State& state) {
    HeadlessRig rig(1);
    startGame(rig.world);
    rig.pointer(48, 20); // over no button
    while (rig.world.roomName() != "title") rig.run(1);
    rig.run(120); // the page has settled
    for (auto _ : state) rig.run(1);
}
BENCHMARK(BM_TitleRoomStep)->Unit(benchmark::kMicrosecond)->Repetitions(3)->ReportAggregatesOnly(true);

} // namespace
