#pragma once

#include <optional>

#include "core/Board.h"
#include "core/Outcome.h"

namespace chess {

// The rules that end a game: checkmate and stalemate of the side to move, and the three draws
// (threefold repetition, the fifty-move rule, insufficient material). One place for the game
// driver, the tools and the formats. They try moves on the board, so the board must not be read
// by another thread meanwhile; it is left as it was.

// Whether neither side can ever mate: kings alone, a king with one bishop or one knight
// against a bare king, or kings with bishops that all stand on squares of one colour. Pawns,
// rooks, queens, chancellors and archbishops are always mating material.
bool insufficientMaterial(const Board& board);

// Whether `side` could never checkmate, by any series of legal moves, with what is on the
// board: it has a bare king, or neither side has mating material. When the other side's time
// runs out, the game is then a draw instead of a win. Chancellors and archbishops mate.
bool cannotEverMate(const Board& board, Side side);

// How often the current position (positionKey) has stood on the board, now included: the
// history is searched back to the last capture or pawn move. Positions before a set-up
// position are unknown and not counted.
int repetitions(const Board& board);

// The draw the position has reached, if any: a third occurrence of the position, 100 plies
// without capture or pawn move, or insufficient material (asked in that order).
std::optional<Outcome::Reason> drawReason(const Board& board);

// How the game stands for the side to move: checkmate or stalemate, or with `drawRules` one of
// the draws; nothing while play goes on. Mate on the move that completes a draw counts as mate.
std::optional<Outcome> gameOutcome(Board& board, bool drawRules = true);

} // namespace chess
