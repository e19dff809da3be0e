#pragma once

#include <string>
#include <vector>

#include "boards/Notation.h"
#include "core/Board.h"

namespace chess::test {

inline std::vector<std::string> texts(const MoveList& list)
{
    std::vector<std::string> out;
    for (const Move& move : list)
        out.push_back(moveText(move));
    return out;
}

// The moves of the piece on `square`, as text, in generation order.
inline std::vector<std::string> movesOf(Board& board, Position square, bool check = true)
{
    return texts(board.getPiece(square)->getMoves(check));
}

} // namespace chess::test
