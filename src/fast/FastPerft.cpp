/*
 * Counts perft leaves by walking the legal move tree depth-first on a CodeBoard. Each branch is
 * made and then unmade, so the board returns to its start after every branch.
 */
#include "fast/FastPerft.h"

#include "fast/MoveGen.h"

namespace chess::fast {

std::uint64_t Perft::count(const Board& board, Side side, int depth)
{
    m_board.load(board);
    return count(m_board, side, depth);
}

std::uint64_t Perft::count(CodeBoard& board, Side side, int depth)
{
    if (m_lists.size() < static_cast<std::size_t>(depth) + 1)
        m_lists.resize(static_cast<std::size_t>(depth) + 1);
    return walk(board, side, depth);
}

std::uint64_t Perft::walk(CodeBoard& board, Side side, int depth)
{
    if (depth <= 0)
        return 1;
    if (depth == 1)
        return countLegalMoves(board, side);
    // There is one list per remaining depth, so a deeper call never overwrites the list its caller
    // is still iterating.
    std::vector<CompactMove>& moves = m_lists[static_cast<std::size_t>(depth)];
    legalMoves(board, side, moves);
    const Side next = Piece::opposite(side);
    std::uint64_t nodes = 0;
    for (const CompactMove& move : moves) {
        board.make(move);
        nodes += walk(board, next, depth - 1);
        board.unmake();
    }
    return nodes;
}

} // namespace chess::fast
