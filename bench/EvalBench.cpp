// The evaluation of each position of the engine's bench suite with the packed configuration:
// on the search's compact board (what every leaf of a search costs) and on the board itself.

#include <string>

#include <benchmark/benchmark.h>

#include "ai/BenchSuite.h"
#include "ai/Evaluation.h"
#include "ai/Minimax.h"
#include "boards/Notation.h"
#include "fast/CodeBoard.h"

namespace {

void evaluate(benchmark::State& state, const chess::ai::BenchPosition& position, bool compact)
{
    const chess::ai::Minimax player(nullptr, chess::ai::Minimax::getConfig("default"));
    std::string error;
    const std::unique_ptr<chess::Board> board = chess::replay(position.kind, position.moves, error);
    const chess::ai::Evaluation evaluation(
        player.getValues(), player.getWeights(), chess::sideToMove(*board));
    const chess::fast::CodeBoard codes(*board);
    for (auto _ : state) {
        benchmark::DoNotOptimize(compact ? evaluation.valuate(codes) : evaluation.valuate(*board));
    }
}

const int REGISTERED = [] {
    for (const chess::ai::BenchPosition& position : chess::ai::benchSuite()) {
        benchmark::RegisterBenchmark(("Evaluate/" + std::string(position.name)).c_str(),
            [&position](benchmark::State& state) { evaluate(state, position, true); });
        benchmark::RegisterBenchmark(("EvaluateBoard/" + std::string(position.name)).c_str(),
            [&position](benchmark::State& state) { evaluate(state, position, false); });
    }
    return 0;
}();

} // namespace
