#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "core/MoveList.h"

namespace chess {
class Board;
}

namespace chess::ai {

class Evaluation;

// Negamax with alpha-beta cut-offs over one worker's private board, moves in generation order,
// leaves scored by the evaluation. Keeps one move list per ply, so a search allocates nothing
// once its lists have grown. Counts every call as a searched position.
//
// A search may be told to stop through a flag that another thread raises: it looks at the flag
// once every STOP_POLL_INTERVAL positions (about a millisecond), then unwinds at once, undoing
// its moves, and stays stopped.
class Search
{
public:
    // Positions searched between two looks at the stop flag: a power of two.
    static constexpr std::uint64_t STOP_POLL_INTERVAL = 1024;

    // `stop` may be null (the search always finishes); otherwise it must outlive the search.
    Search(Board& board, const Evaluation& evaluation, const std::atomic<bool>* stop = nullptr);

    // The value of the board for `side` to move within [alpha, beta]; the board is left as it
    // was. `depth` is at least 0. Meaningless once stopped() is true.
    double search(int depth, Side side, double alpha, double beta);

    std::uint64_t nodes() const { return m_nodes; }
    // Whether the stop flag ended a search: its value, and that of any later search, is not
    // to be used.
    bool stopped() const { return m_stopped; }

    // The moves allMoves(side, true) lists, in its order, together with the ones its legality
    // trials would leave out; the caller tests each as it applies it. The list's check flag
    // is off.
    void generate(Side side, MoveList& list);

private:
    Board& m_board;
    const Evaluation& m_evaluation;
    std::vector<MoveList> m_lists; // by remaining depth
    std::uint64_t m_nodes = 0;
    const std::atomic<bool>* const m_stop;
    bool m_stopped = false;
};

} // namespace chess::ai
