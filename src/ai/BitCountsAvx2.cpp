// Compiled with AVX2 and POPCNT; called only on processors that have both.

#include "ai/BitSets.h"

namespace chess::ai {

namespace {

    // White's sets in the lower half, Black's in the upper.
    Pair sides(Set all, const BoardSets& sets)
    {
        // Splits a piece set into each side's own pieces, one per 128-bit half.
        return Pair::of(all & sets.white, all & sets.black);
    }

    template <bool WIDE> void count(const fast::CodeBoard& board, BitCounts& counts)
    {
        const BoardSets sets(board);
        const Pair own = Pair::of(sets.white, sets.black);
        const Pair open = Pair::of(sets.open, sets.open);
        const Pair squares = Pair::of(sets.squares, sets.squares);
        // Packing both sides lets each direction's fill run once for White and Black together.
        // Each half is masked only by that side's own pieces.
        const PairCount moves = lineMoves<WIDE>(sides(sets.straight, sets), sides(sets.diagonal, sets),
                                    open, own, squares)
            + jumpMoves(sides(sets.jumpers, sets), own, squares);
        counts.moves = { moves.white + sets.shortMoves(Side::WHITE),
            moves.black + sets.shortMoves(Side::BLACK) };

        // With no king, first() gives an empty half, so its lane counts zero lines, and that count
        // is replaced by -1 below.
        const Set whiteKing = (sets.kings & sets.white).first();
        const Set blackKing = (sets.kings & sets.black).first();
        const Pair kings = Pair::of(whiteKing, blackKing);
        const PairCount lines = lineMoves<WIDE>(kings, kings, open, own, squares);
        counts.kingLines
            = { whiteKing.empty() ? -1 : lines.white, blackKing.empty() ? -1 : lines.black };
    }

} // namespace

[[gnu::flatten]] void countPairs(const fast::CodeBoard& board, BitCounts& counts, bool wide)
{
    // The wide version adds a fourth fill round along rows, for boards wider than eight columns.
    if (wide)
        count<true>(board, counts);
    else
        count<false>(board, counts);
}

} // namespace chess::ai
