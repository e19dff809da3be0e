#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "core/Move.h"
#include "fast/CodeBoard.h"

namespace chess::fast {

// The legal moves of one side as compact moves, in exactly the order Board::allMoves(side,
// true) lists them: pieces in scan order, each piece's moves in the order its kind fixes, a
// king's castles after its steps. Legality comes from the position's check and pins, worked out
// once per call, instead of a trial per move; only en passant, positions in check and boards
// with other than one king of the side try moves on the board (and take them back).
//
// `out` is cleared and refilled; its storage is reused. The board is left as it was.
void legalMoves(CodeBoard& board, Side side, std::vector<CompactMove>& out);

// The number of moves legalMoves would list, without listing them.
std::size_t countLegalMoves(CodeBoard& board, Side side);

// The chained Move the rules build for `move`, which must be legal on `board` as it stands.
Move toMove(const CodeBoard& board, const CompactMove& move);

// The legal move of `side` whose head link has the origin and destination of `move`'s, and
// which promotes to the kind `move` creates (the first promotion when `move` creates none).
std::optional<CompactMove> findMove(CodeBoard& board, Side side, const Move& move);

// The fast paths need a castle to move the king at least one square (width 6 or more) and a
// board small enough for 16-bit cells.
bool supportsBoard(int width, int height);

} // namespace chess::fast
