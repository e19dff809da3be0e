#include "ai/FastSearch.h"

#include "ai/Evaluation.h"
#include "ai/Search.h"
#include "fast/MoveGen.h"

namespace chess::ai {

FastSearch::FastSearch(
    fast::CodeBoard& board, const Evaluation& evaluation, const std::atomic<bool>* stop)
    : m_board(board)
    , m_evaluation(evaluation)
    , m_stop(stop)
{}

void FastSearch::shareBound(const std::atomic<double>* bound, Side rootSide)
{
    m_bound = bound;
    m_rootSide = rootSide;
}

double FastSearch::search(int depth, Side side, double alpha, double beta)
{
    // Relaxed: the flag carries no data, and a late look only costs the next interval.
    if ((++m_nodes & (Search::STOP_POLL_INTERVAL - 1)) == 0 && m_stop
        && m_stop->load(std::memory_order_relaxed)) {
        m_stopped = true;
        return alpha;
    }
    if (depth == 0)
        return m_evaluation.valuate(m_board);

    if (m_bound) {
        // Under a root move searched against the bound B, every node of the root side's
        // opponent has beta <= -B and every node of the root side alpha >= B. A bound raised
        // since the window was passed down tightens it the same way; the worker that raised it
        // has already reported the better root move. An unchanged bound changes nothing, so a
        // single worker searches exactly as without sharing.
        const double bound = m_bound->load(std::memory_order_relaxed);
        if (side == m_rootSide) {
            if (bound > alpha)
                alpha = bound;
        } else if (-bound < beta) {
            beta = -bound;
        }
    }

    const Side opps = Piece::opposite(side);
    double best = alpha;
    while (m_lists.size() <= static_cast<std::size_t>(depth))
        m_lists.emplace_back().reserve(128);
    std::vector<fast::CompactMove>& moves = m_lists[static_cast<std::size_t>(depth)];
    fast::legalMoves(m_board, side, moves);

    for (const fast::CompactMove& move : moves) {
        m_board.make(move);
        const double v = search(depth - 1, opps, -beta, -best);
        m_board.unmake();
        // Only a strictly larger value replaces best, so equal values keep the earlier move's.
        if (-v > best)
            best = -v;
        if (beta <= best || m_stopped)
            return best;
    }
    return best;
}

} // namespace chess::ai
