/*
 * Counts the leaves of the legal move tree by making and undoing each move in place. At depth 1
 * the list size is used without playing the moves.
 */
#include "boards/Perft.h"

namespace chess {

std::uint64_t perft(Board& board, Side side, int depth)
{
    if (depth <= 0)
        return 1;
    const MoveList moves = board.allMoves(side, true);
    if (depth == 1)
        return moves.size();
    std::uint64_t nodes = 0;
    for (const Move& move : moves) {
        board.move(move);
        nodes += perft(board, Piece::opposite(side), depth - 1);
        board.undo();
    }
    return nodes;
}

} // namespace chess
