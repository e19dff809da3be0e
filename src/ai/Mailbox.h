#pragma once

#include <array>
#include <cstdint>

#include "ai/Evaluation.h"
#include "core/Board.h"
#include "core/Piece.h"

namespace chess::fast {
class CodeBoard;
}

namespace chess::ai {

// The evaluation's view of a board: it walks the board's own square codes (a byte per square in
// a frame of off-board squares), so the counters follow lines and jumps without bounds tests or
// piece lookups. Loading lists the pieces, sums the material in scan order and finds the kings,
// all in one pass.
//
// Lives on the stack of the evaluating thread; allocates nothing. Valid while the board does not
// change.
class Mailbox
{
public:
    // Loads the board: lists nothing, but in one pass sums the material, counts both sides'
    // moves and finds the kings.
    void load(const Board& board, const PieceValues& values);
    // The same from a search's compact board.
    void load(const fast::CodeBoard& board, const PieceValues& values);

    // Sum of value times side (+1 White, -1 Black), added in scan order.
    double material() const { return m_material; }
    // As Board::allMoves(side, false).size().
    int countMoves(Side side) const { return m_moveCount[side == Side::WHITE ? 0 : 1]; }
    // The king exposure of `side`: squares a queen on its king's square reaches; -1 without
    // a king.
    int kingLines(Side side) const;

private:
    int lines(int from, std::uint8_t enemy, const int* dirs, int count) const;
    int jumps(int from, std::uint8_t own, const int* dirs, int count) const;
    int pawn(int from, bool unmoved, Side side, int stride) const;
    template <class Source> void loadFrom(const Source& board, const PieceValues& values);
    // The scan behind load; STRIDE is the code stride, or 0 for one known only at run time.
    template <int STRIDE, class Source> void scan(const Source& board, const PieceValues& values);
    void findPassantPawns(const Board& board);
    void findPassantPawns(const fast::CodeBoard& board);
    void addPassantPawns(int target, int direction);

    const int* m_lineOffsets = nullptr;
    const std::uint8_t* m_cells = nullptr;
    int m_stride = 0;
    std::array<int, 2> m_moveCount {}; // White's first
    std::array<int, 2> m_king {}; // cell of the first king in scan order, or -1
    // The pawns that may take en passant (at most two, beside the pawn that just advanced two
    // squares); none when the last move was no such advance.
    std::array<int, 2> m_passantPawns {};
    int m_passantCount = 0;
    double m_material = 0.0;
};

} // namespace chess::ai
