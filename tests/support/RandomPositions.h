#pragma once

#include <random>

#include "boards/BoardFactory.h"
#include "boards/Notation.h"

namespace chess::test {

// Calls `visit` with every position of seeded random games on `kind` (the start included),
// walking one board per game; a game stops when the side to move has no legal move. Random
// play reaches castles, captures, promotions and en passant within a few hundred plies.
template <class Visit>
void forEachRandomPosition(BoardKind kind, int games, int plies, unsigned seed, Visit&& visit,
    Promotions promotions = Promotions::ALL)
{
    std::mt19937 random(seed);
    for (int game = 0; game < games; ++game) {
        std::unique_ptr<Board> board = BoardFactory::create(kind, promotions);
        visit(*board);
        for (int ply = 0; ply < plies; ++ply) {
            const MoveList legal = board->allMoves(board->sideToMove(), true);
            if (legal.isEmpty())
                break;
            board->move(legal.get(random() % legal.size()));
            visit(*board);
        }
    }
}

inline std::unique_ptr<Board> position(BoardKind kind, const std::string& line)
{
    std::string error;
    return replay(kind, line, error);
}

} // namespace chess::test
