#pragma once

#include "ai/strong/SearchBoard.h"

namespace chess::ai::strong {

// The strong search's static evaluation in centipawns for the side to move: material and
// piece-square terms, mobility, pawn structure (passed, doubled, isolated), king shelter and
// attacks on the king's zone, rooks on open columns, the bishop pair, and in won endings against
// a lone king a drive of that king to the edge. Weights come from WEIGHTS. Stateless and
// thread-safe.
int evaluate(const SearchBoard& board);

// True when neither side can mate whatever happens: kings alone, or a king and one knight or
// bishop against a bare king.
bool insufficientMaterial(const SearchBoard& board);

} // namespace chess::ai::strong
