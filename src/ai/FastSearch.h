#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "fast/CodeBoard.h"

namespace chess::ai {

class Evaluation;

// The search of Search, on a worker's compact board: negamax with alpha-beta cut-offs, the
// legal moves in generation order, leaves scored by the evaluation, every call counted as a
// searched position. Gives Search's values and counts; it only computes them faster. Keeps one
// move list per ply, so once they have grown a search allocates nothing.
//
// Like Search, it may be told to stop through a flag another thread raises, looked at every
// Search::STOP_POLL_INTERVAL positions; it then unwinds at once, taking its moves back.
//
// Root-parallel workers may share the best root score found so far: every node the search
// starts reads it and narrows its window to what a search started with that bound would have,
// so the first replies of a root move need not run with an open window.
class FastSearch
{
public:
    // `stop` may be null (the search always finishes); otherwise it must outlive the search.
    FastSearch(fast::CodeBoard& board, const Evaluation& evaluation,
        const std::atomic<bool>* stop = nullptr);

    // `bound` (may be null): the best score of `rootSide` over the root moves searched so far,
    // raised by other workers while this one searches. The search is then of a position after
    // a root move, with the root side's opponent to move.
    void shareBound(const std::atomic<double>* bound, Side rootSide);

    // As Search::search.
    double search(int depth, Side side, double alpha, double beta);

    std::uint64_t nodes() const { return m_nodes; }
    // As Search::stopped: the value of a stopped search is not to be used.
    bool stopped() const { return m_stopped; }

private:
    fast::CodeBoard& m_board;
    const Evaluation& m_evaluation;
    const std::atomic<double>* m_bound = nullptr;
    Side m_rootSide = Side::WHITE;
    std::vector<std::vector<fast::CompactMove>> m_lists; // by remaining depth
    std::uint64_t m_nodes = 0;
    const std::atomic<bool>* const m_stop;
    bool m_stopped = false;
};

} // namespace chess::ai
