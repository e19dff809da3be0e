#pragma once

namespace chess {

class MoveList;
class Piece;

// The line and jump generators every piece kind reuses. Each offers moves from the square of
// `piece` through list.addCapture, in the fixed direction order the search relies on. `piece`
// may be of any kind: the evaluation runs the line generators with a king to measure its
// exposure.
namespace movers {

    // Directions (-1,0), (+1,0), (0,-1), (0,+1).
    void rookLines(const Piece& piece, MoveList& list);
    // Directions (-1,-1), (+1,+1), (-1,+1), (+1,-1).
    void bishopLines(const Piece& piece, MoveList& list);
    // Jumps (+1,+2), (+2,+1), (-2,+1), (-2,-1), (+2,-1), (+1,-2), (-1,-2), (-1,+2).
    void knightJumps(const Piece& piece, MoveList& list);

} // namespace movers
} // namespace chess
