#pragma once

#include <cstdint>
#include <vector>

#include "core/Board.h"
#include "fast/CodeBoard.h"

namespace chess::fast {

// perft on a compact copy: the same leaf counts as chess::perft, the last ply counted without
// listing its moves. Keeps one move list per ply, so after the first walk it allocates nothing.
class Perft
{
public:
    // Leaf count of the legal move tree `depth` plies deep from `board` with `side` to move.
    std::uint64_t count(const Board& board, Side side, int depth);
    // The same from a compact board, which is left as it was.
    std::uint64_t count(CodeBoard& board, Side side, int depth);

private:
    std::uint64_t walk(CodeBoard& board, Side side, int depth);

    CodeBoard m_board;
    std::vector<std::vector<CompactMove>> m_lists; // by remaining depth
};

} // namespace chess::fast
