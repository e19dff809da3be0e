#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "boards/Notation.h"
#include "core/Board.h"
#include "protocols/Brain.h"

namespace chess::protocols {

// How a game that the rules have ended is announced: "1-0" with "White mates", and so on.
struct GameEnd
{
    std::string result; // "1-0", "0-1" or "1/2-1/2"
    std::string reason;
};

// The legal move of the side to move written `text` in the protocols' coordinate form (e2e4,
// e7e8q, castling as the king's move e1g1, files a to j on the Gothic board); absent when no
// legal move is written so.
std::optional<Move> readMove(Board& board, std::string_view text);
std::string writeMove(const Move& move);

// Whether the game on `board` is over by the rules, and how.
std::optional<GameEnd> gameEnd(Board& board);

// A score as xboard's thinking output gives it: centipawns, or 100000 + N for a mate in N moves
// and -100000 - N for being mated in N.
int xboardScore(const Score& score);
inline constexpr int XBOARD_MATE = 100'000;

} // namespace chess::protocols
