// Fixed-depth searches of the engine's bench suite: one worker and a fixed shuffle, so each
// iteration searches the same tree and the counter "nodes/s" is the search's own speed.

#include <string>

#include <benchmark/benchmark.h>

#include "ai/BenchSuite.h"
#include "ai/Minimax.h"
#include "boards/Notation.h"

namespace {

void searchPosition(benchmark::State& state, const chess::ai::BenchPosition& position)
{
    // The packed configuration searches 4 plies deep, the depth the suite is meant for.
    chess::ai::Minimax player(nullptr, chess::ai::Minimax::getConfig("default"));
    player.setConsole(nullptr);
    player.setWorkerCount(static_cast<int>(state.range(0)));
    std::string error;
    const std::unique_ptr<chess::Board> board = chess::replay(position.kind, position.moves, error);
    const chess::Side side = chess::sideToMove(*board);
    std::uint64_t nodes = 0;
    for (auto _ : state) {
        player.setSeed(1);
        nodes += player.think(board->copy(), side).nodes;
    }
    state.counters["nodes/s"]
        = benchmark::Counter(static_cast<double>(nodes), benchmark::Counter::kIsRate);
}

const int REGISTERED = [] {
    for (const chess::ai::BenchPosition& position : chess::ai::benchSuite()) {
        benchmark::RegisterBenchmark(("Search/" + std::string(position.name)).c_str(),
            [&position](benchmark::State& state) { searchPosition(state, position); })
            ->Arg(1)
            ->Arg(2)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
    return 0;
}();

} // namespace
