#pragma once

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
class Search
{
public:
    Search(Board& board, const Evaluation& evaluation);

    // The value of the board for `side` to move within [alpha, beta]; the board is left as it
    // was. `depth` is at least 0.
    double search(int depth, Side side, double alpha, double beta);

    std::uint64_t nodes() const { return m_nodes; }

    // The moves allMoves(side, true) lists, in its order, together with the ones its legality
    // trials would leave out; the caller tests each as it applies it. The list's check flag
    // is off.
    void generate(Side side, MoveList& list);

private:
    Board& m_board;
    const Evaluation& m_evaluation;
    std::vector<MoveList> m_lists; // by remaining depth
    std::uint64_t m_nodes = 0;
};

} // namespace chess::ai
