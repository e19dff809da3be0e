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

    // The counts lean on population counts: compiled a second time for processors with the
    // instruction, picked when the program loads, with everything inlined into each copy.
    [[gnu::target_clones("popcnt", "default"), gnu::flatten]] void countNarrow(
        const fast::CodeBoard& board, BitCounts& counts)
    {
        count<false>(board, counts);
    }

    [[gnu::target_clones("popcnt", "default"), gnu::flatten]] void countWide(
        const fast::CodeBoard& board, BitCounts& counts)
    {
        count<true>(board, counts);
    }

#if defined(CHESS_AVX2_COUNTS)
    bool hasAvx2()
    {
        static const bool has = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt");
        return has;
    }
#endif

} // namespace

bool countWithBits(const fast::CodeBoard& board, BitCounts& counts)
{
    if (!board.hasBits())
        return false;
#if defined(CHESS_AVX2_COUNTS)
    if (hasAvx2())
        countPairs(board, counts, board.width() > 8);
    else
#endif
        if (board.width() <= 8)
        countNarrow(board, counts);
    else
        countWide(board, counts);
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
