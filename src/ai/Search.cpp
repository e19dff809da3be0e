#include "ai/Search.h"

#include "ai/Evaluation.h"
#include "core/Board.h"

namespace chess::ai {

Search::Search(Board& board, const Evaluation& evaluation)
    : m_board(board)
    , m_evaluation(evaluation)
{}

double Search::search(int depth, Side side, double alpha, double beta)
{
    ++m_nodes;
    if (depth == 0)
        return m_evaluation.valuate(m_board);
    const Side opps = Piece::opposite(side);
    double best = alpha;

    // One list per remaining depth: the children of this node use the lists below it.
    while (m_lists.size() <= static_cast<std::size_t>(depth))
        m_lists.emplace_back(m_board, true);
    MoveList& list = m_lists[static_cast<std::size_t>(depth)];
    m_board.allMoves(side, true, list);

    for (const Move& move : list) {
        m_board.move(move);
        const double v = search(depth - 1, opps, -beta, -best);
        // Only a strictly larger value replaces best, so equal values keep the earlier move's.
        if (-v > best)
            best = -v;
        m_board.undo();
        if (beta <= best)
            return best;
    }
    return best;
}

} // namespace chess::ai
