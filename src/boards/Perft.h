#pragma once

#include <cstdint>

#include "core/Board.h"

namespace chess {

// Leaf count of the legal move tree `depth` plies deep, with `side` to move. The board is
// walked in place and left as it was.
std::uint64_t perft(Board& board, Side side, int depth);

} // namespace chess
