#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/Board.h"

namespace chess {

// Moves as the analysis tools write them: origin and destination squares ("e2e4"), with the
// letter of the new piece on a promotion ("e7e8q", "e7e8n", "e7e8c" for a chancellor, "e7e8a"
// for an archbishop); a castle is written as the king's move ("e1g1").
std::string moveText(const Move& move);

// The lower-case letter of a kind a pawn may become, and back ('q' r b n c a); absent for any
// other letter.
char promotionLetter(PieceKind kind);
std::optional<PieceKind> promotionKind(char letter);

// The board's side to move (Board::sideToMove).
Side sideToMove(const Board& board);

// The first legal move of the side to move whose text is `text` (the letter may be left off a
// promotion to a queen); absent when none matches.
std::optional<Move> findLegalMove(Board& board, std::string_view text);

// A board of the given kind with the moves of `line` (blank-separated) replayed through
// Board::move. On a bad move, `error` gets a one-line reason naming the move and its ply.
std::unique_ptr<Board> replay(BoardKind kind, std::string_view line, std::string& error,
    Promotions promotions = Promotions::ALL);

// The same onto a board as it stands. On a bad move the board keeps the moves before it, the
// result is false and `error` has the reason; a promotion the board does not allow is an illegal
// move.
bool playLine(Board& board, std::string_view line, std::string& error);

} // namespace chess
