// Perft speed on the two starting positions (the compact generator that chess-tool perft uses,
// and the rules' own walk it is checked against), and the cost of copying a board (a replay of
// its whole history) after 40 and 80 half-moves.

#include <random>

#include <benchmark/benchmark.h>

#include "boards/BoardFactory.h"
#include "boards/Notation.h"
#include "boards/Perft.h"
#include "fast/FastPerft.h"

namespace chess {
namespace {

    void perftFromStart(benchmark::State& state, BoardKind kind, int depth)
    {
        auto board = BoardFactory::create(kind);
        fast::Perft perft;
        std::uint64_t nodes = 0;
        for (auto _ : state)
            nodes += perft.count(*board, Side::WHITE, depth);
        state.counters["nodes/s"]
            = benchmark::Counter(static_cast<double>(nodes), benchmark::Counter::kIsRate);
    }
    BENCHMARK_CAPTURE(perftFromStart, standard_depth5, BoardKind::STANDARD, 5)
        ->Unit(benchmark::kMillisecond);
    BENCHMARK_CAPTURE(perftFromStart, gothic_depth4, BoardKind::GOTHIC, 4)
        ->Unit(benchmark::kMillisecond);

    void plainPerftFromStart(benchmark::State& state, BoardKind kind, int depth)
    {
        auto board = BoardFactory::create(kind);
        std::uint64_t nodes = 0;
        for (auto _ : state)
            nodes += perft(*board, Side::WHITE, depth);
        state.counters["nodes/s"]
            = benchmark::Counter(static_cast<double>(nodes), benchmark::Counter::kIsRate);
    }
    BENCHMARK_CAPTURE(plainPerftFromStart, standard_depth4, BoardKind::STANDARD, 4)
        ->Unit(benchmark::kMillisecond);

    // A game of `plies` half-moves chosen by a fixed-seed generator among the legal moves (a game
    // that ends sooner starts over from a new seed), so every run copies the same board.
    std::unique_ptr<Board> playedBoard(BoardKind kind, int plies)
    {
        for (unsigned seed = 1;; ++seed) {
            std::mt19937 random(seed);
            auto board = BoardFactory::create(kind);
            while (board->moveCount() < plies) {
                const MoveList legal = board->allMoves(sideToMove(*board), true);
                if (legal.isEmpty())
                    break;
                board->move(legal.get(
                    std::uniform_int_distribution<std::size_t>(0, legal.size() - 1)(random)));
            }
            if (board->moveCount() == plies)
                return board;
        }
    }

    void copyAfter(benchmark::State& state, BoardKind kind)
    {
        const auto board = playedBoard(kind, static_cast<int>(state.range(0)));
        for (auto _ : state)
            benchmark::DoNotOptimize(board->copy());
    }
    BENCHMARK_CAPTURE(copyAfter, standard, BoardKind::STANDARD)->Arg(40)->Arg(80);
    BENCHMARK_CAPTURE(copyAfter, gothic, BoardKind::GOTHIC)->Arg(40)->Arg(80);

} // namespace
} // namespace chess
