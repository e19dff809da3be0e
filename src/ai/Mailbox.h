#pragma once

#include <array>
#include <cstdint>

#include "ai/Evaluation.h"
#include "core/Piece.h"

namespace chess {
class Board;
}

namespace chess::ai {

// A snapshot of a board for the evaluation: one byte per square inside a frame of off-board
// squares (two rows above and below, one column each side, which also stops the far leg of a
// knight jump), so the counters walk lines and jumps without bounds tests or piece lookups.
// Loading also sums the material in scan order and finds the kings, all in one pass.
//
// Lives on the stack of the evaluating thread; allocates nothing.
class Mailbox
{
public:
    // Boards up to this many framed squares fit (8x8 and 10x8 do).
    static constexpr int CAPACITY = 256;

    // False when the board is too large; the mailbox is then unusable.
    bool load(const Board& board, const PieceValues& values);

    // Sum of value times side (+1 White, -1 Black), added in scan order.
    double material() const { return m_material; }
    // As Board::allMoves(side, false).size().
    int countMoves(Side side) const;
    // The king exposure of `side`: squares a queen on its king's square reaches; -1 without
    // a king.
    int kingLines(Side side) const;

private:
    static constexpr std::uint8_t EMPTY = 0;
    static constexpr std::uint8_t OFF = 0x80;
    static constexpr std::uint8_t WHITE_BIT = 0x40;
    static constexpr std::uint8_t BLACK_BIT = 0x20;
    static constexpr std::uint8_t KIND_MASK = 0x0f;

    struct Entry
    {
        int cell;
        const Piece* piece;
    };

    static constexpr std::uint8_t bitOf(Side side)
    {
        return side == Side::WHITE ? WHITE_BIT : BLACK_BIT;
    }
    int cell(int x, int y) const { return (y + 2) * m_stride + x + 1; }
    int lines(int from, std::uint8_t enemy, const int* dirs, int count) const;
    int jumps(int from, std::uint8_t blocked, const int* dirs, int count) const;
    int pawn(const Entry& entry, Side side) const;

    std::array<std::uint8_t, CAPACITY> m_cells;
    int m_stride = 0;
    std::array<int, 8> m_queenDirs {}; // the rook's four, then the bishop's four
    std::array<int, 8> m_knightDirs {};
    std::array<std::array<Entry, CAPACITY>, 2> m_pieces; // White's first
    std::array<int, 2> m_pieceCount {};
    std::array<int, 2> m_king {}; // cell of the first king in scan order, or -1
    double m_material = 0.0;
    const Board* m_board = nullptr;
};

} // namespace chess::ai
