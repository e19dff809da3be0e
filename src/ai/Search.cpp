#include "ai/Search.h"

#include <bit>

#include "ai/Evaluation.h"
#include "core/Board.h"
#include "pieces/King.h"

namespace chess::ai {

static_assert(std::has_single_bit(Search::STOP_POLL_INTERVAL));

Search::Search(Board& board, const Evaluation& evaluation, const std::atomic<bool>* stop)
    : m_board(board)
    , m_evaluation(evaluation)
    , m_stop(stop)
{}

void Search::generate(Side side, MoveList& list)
{
    // allMoves(side, true) without its trials: every piece's moves in scan order, each king's
    // castles right after its steps. A castle is tested before it is offered and always leaves
    // its king safe (the king lands on a square found unattacked, and the rook only closes the
    // line it crossed), so filtering the applied moves by check gives exactly the legal list.
    list.clear();
    m_board.forEachPiece(side, [&list](Piece& p) {
        p.addMoves(list);
        if (p.kind() == PieceKind::KING)
            static_cast<const King&>(p).addCastles(list);
    });
}

double Search::search(int depth, Side side, double alpha, double beta)
{
    // Relaxed: the flag carries no data, and a late look only costs the next interval.
    if ((++m_nodes & (STOP_POLL_INTERVAL - 1)) == 0 && m_stop
        && m_stop->load(std::memory_order_relaxed)) {
        m_stopped = true;
        return alpha;
    }
    if (depth == 0)
        return m_evaluation.valuate(m_board);
    const Side opps = Piece::opposite(side);
    double best = alpha;

    // One list per remaining depth: the children of this node use the lists below it.
    while (m_lists.size() <= static_cast<std::size_t>(depth))
        m_lists.emplace_back(m_board, false);
    MoveList& list = m_lists[static_cast<std::size_t>(depth)];
    generate(side, list);

    for (const Move& move : list) {
        m_board.move(move);
        // The legality trial that allMoves(side, true) would have run, made on the move the
        // search applies anyway, and only for the moves reached before a cut-off.
        if (m_board.check(side)) {
            m_board.undo();
            continue;
        }
        const double v = search(depth - 1, opps, -beta, -best);
        // Only a strictly larger value replaces best, so equal values keep the earlier move's.
        if (-v > best)
            best = -v;
        m_board.undo();
        if (beta <= best || m_stopped)
            return best;
    }
    return best;
}

} // namespace chess::ai
