#pragma once

#include <optional>

#include "core/Board.h"
#include "core/Player.h"

namespace chess::ai::strong {

// Whether the computer `player`, playing `side`, accepts a draw offered on `board`: when its
// own evaluation sees the game as level or worse for it. A strong level accepts at a score
// within a pawn of level or below; the classic player (Standard) when its evaluation is not in
// its favour. Tries nothing on the board but may copy it; `board` must not change meanwhile.
bool acceptsDraw(const Player& player, Board& board, Side side);

// The centipawns a strong level's evaluation gives `side` on `board`; nothing for a board
// its search cannot hold.
std::optional<int> strongScore(Board& board, Side side);

// Above this score for itself a strong level plays on.
inline constexpr int DRAW_ACCEPT_CENTIPAWNS = 100;

} // namespace chess::ai::strong
