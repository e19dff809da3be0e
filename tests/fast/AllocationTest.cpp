// Counts every allocation of the process through a replaced global operator new, to show that
// perft and the search allocate nothing per position once their buffers have grown.

#include <atomic>
#include <cstdlib>
#include <limits>
#include <new>

#include <gtest/gtest.h>

#include "ai/Evaluation.h"
#include "ai/FastSearch.h"
#include "boards/BoardFactory.h"
#include "boards/Notation.h"
#include "fast/FastPerft.h"

namespace {

std::atomic<long> g_allocations { 0 };

} // namespace

void* operator new(std::size_t size)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t /*size*/) noexcept
{
    std::free(p);
}

namespace chess {
namespace {

    // Runs `work` once to grow its buffers (which the counter sees), then counts the
    // allocations of a second run.
    template <class Work> long allocationsOfSecondRun(Work&& work)
    {
        const long start = g_allocations.load();
        work();
        const long before = g_allocations.load();
        EXPECT_GT(before, start) << "the first run grows its buffers";
        work();
        return g_allocations.load() - before;
    }

    TEST(Allocation, PerftAllocatesNothingPerPosition)
    {
        for (const BoardKind kind : { BoardKind::STANDARD, BoardKind::GOTHIC }) {
            auto board = BoardFactory::create(kind);
            fast::CodeBoard codes(*board);
            fast::Perft perft;
            std::uint64_t nodes = 0;
            EXPECT_EQ(allocationsOfSecondRun([&] { nodes = perft.count(codes, Side::WHITE, 4); }), 0)
                << nodes << " leaves";
        }
    }

    TEST(Allocation, SearchAllocatesNothingPerPosition)
    {
        std::string error;
        auto board = replay(BoardKind::STANDARD, "e2e4 e7e5 g1f3 b8c6 f1c4 g8f6 d2d3 f8c5", error);
        ASSERT_TRUE(board) << error;
        const ai::Evaluation evaluation(
            { 1.0, 3.0, 3.0, 5.0, 9.0, 1000.0, 8.5, 6.0 }, { 1.0, 0.15, 0.01 }, Side::WHITE);
        fast::CodeBoard codes(*board);
        ai::FastSearch search(codes, evaluation);
        constexpr double INF = std::numeric_limits<double>::infinity();
        EXPECT_EQ(allocationsOfSecondRun([&] { search.search(4, Side::WHITE, -INF, INF); }), 0)
            << search.nodes() << " positions";
    }

} // namespace
} // namespace chess
