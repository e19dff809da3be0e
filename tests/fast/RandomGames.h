#pragma once

#include <random>

#include "boards/BoardFactory.h"
#include "boards/Notation.h"

namespace chess::test {

// Calls `visit` with every position of seeded random games on `kind` (the start included); a
// game stops when the side to move has no legal move. A few hundred plies of random play reach
// castles, captures, promotions, en passant, pins and checks.
template <class Visit>
void forEachRandomGamePosition(BoardKind kind, int games, int plies, unsigned seed, Visit&& visit)
{
    std::mt19937 random(seed);
    for (int game = 0; game < games; ++game) {
        std::unique_ptr<Board> board = BoardFactory::create(kind);
        visit(*board);
        for (int ply = 0; ply < plies; ++ply) {
            const MoveList legal = board->allMoves(sideToMove(*board), true);
            if (legal.isEmpty())
                break;
            board->move(legal.get(random() % legal.size()));
            visit(*board);
        }
    }
}

} // namespace chess::test
