#include "ai/BitCounts.h"

#if defined(__SSE2__)
#include "ai/BitSets.h"
#endif

namespace chess::ai {

#if defined(__SSE2__)

#if defined(CHESS_AVX2_COUNTS)
// BitCountsAvx2.cpp: both sides at once in 256-bit registers.
void countPairs(const fast::CodeBoard& board, BitCounts& counts, bool wide);
#endif

namespace {

    // WIDE: rows of more than eight squares.
    template <bool WIDE> void count(const fast::CodeBoard& board, BitCounts& counts)
    {
        const BoardSets sets(board);
        for (const Side side : { Side::WHITE, Side::BLACK }) {
            const std::size_t s = fast::CodeBoard::slot(side);
            const Set own = side == Side::WHITE ? sets.white : sets.black;
            counts.moves[s] = lineMoves<WIDE>(
                                  sets.straight & own, sets.diagonal & own, sets.open, own, sets.squares)
                + jumpMoves(sets.jumpers & own, own, sets.squares) + sets.shortMoves(side);
            const Set king = (sets.kings & own).first();
            counts.kingLines[s]
                = king.empty() ? -1 : lineMoves<WIDE>(king, king, sets.open, own, sets.squares);
        }
    }

    // The counts lean on population counts: each is compiled twice, for processors with the
    // instruction and for those without, with everything inlined into each copy. The choice is
    // made on the first call rather than by the loader, which runs its choosers before a
    // sanitizer's runtime is ready.
    [[gnu::target("popcnt"), gnu::flatten]] void countNarrowPopcnt(
        const fast::CodeBoard& board, BitCounts& counts)
    {
        count<false>(board, counts);
    }

    [[gnu::target("popcnt"), gnu::flatten]] void countWidePopcnt(
        const fast::CodeBoard& board, BitCounts& counts)
    {
        count<true>(board, counts);
    }

    [[gnu::flatten]] void countNarrowPlain(const fast::CodeBoard& board, BitCounts& counts)
    {
        count<false>(board, counts);
    }

    [[gnu::flatten]] void countWidePlain(const fast::CodeBoard& board, BitCounts& counts)
    {
        count<true>(board, counts);
    }

    enum class Counter
    {
        PLAIN,
        POPCNT,
        AVX2, // with POPCNT
    };

    Counter bestCounter()
    {
        static const Counter best = [] {
            __builtin_cpu_init();
#if defined(CHESS_AVX2_COUNTS)
            if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt"))
                return Counter::AVX2;
#endif
            return __builtin_cpu_supports("popcnt") ? Counter::POPCNT : Counter::PLAIN;
        }();
        return best;
    }

} // namespace

bool countWithBits(const fast::CodeBoard& board, BitCounts& counts)
{
    if (!board.hasBits())
        return false;
    const bool wide = board.width() > 8;
    switch (bestCounter()) {
    case Counter::AVX2:
#if defined(CHESS_AVX2_COUNTS)
        countPairs(board, counts, wide);
        break;
#endif
    case Counter::POPCNT:
        wide ? countWidePopcnt(board, counts) : countNarrowPopcnt(board, counts);
        break;
    case Counter::PLAIN:
        wide ? countWidePlain(board, counts) : countNarrowPlain(board, counts);
        break;
    }
    // En passant: the pawns beside the one that has just advanced two squares, when the square
    // it passed over is empty.
    const int victim = board.passantVictim();
    if (victim >= 0) {
        const Side taker = board.passantTaker();
        const int passed = victim + (taker == Side::WHITE ? 1 : -1) * board.codeStride();
        const std::uint8_t capturer = SquareCode::of(PieceKind::PAWN, taker);
        if (board.code(passed) == SquareCode::EMPTY) {
            counts.moves[fast::CodeBoard::slot(taker)]
                += (board.code(victim - 1) == capturer) + (board.code(victim + 1) == capturer);
        }
    }
    return true;
}

#else

bool countWithBits(const fast::CodeBoard&, BitCounts&)
{
    return false; // the Mailbox counts on processors without these registers
}

#endif

} // namespace chess::ai
