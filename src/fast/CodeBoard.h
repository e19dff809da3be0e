#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "core/Board.h"
#include "core/Piece.h"

namespace chess::fast {

// What a compact move does beyond taking its piece from `from` to `to`.
enum class MoveType : std::uint8_t
{
    NORMAL, // a step, a line move, a jump or a single pawn advance; captures included
    DOUBLE, // a pawn's double advance, which opens en passant for one reply
    PROMOTION, // a pawn reaching the far row; `aux` is the kind it becomes
    PASSANT, // an en passant capture; `aux` is the taken pawn's cell
    CASTLE, // the king's move; `aux` is the rook's corner cell
};

// A set of squares: bit 16 * y + x, a 16-bit lane per row, for boards of up to 16 columns and
// 8 rows. Moving a set one row is a two-byte shift, one column a shift within the lanes, and
// neither wraps into another row.
__extension__ using SquareBits = unsigned __int128;

// A move as cells of a CodeBoard: eight bytes, no links. Equal to the chained Move that the
// rules build for the same turn (see toMove).
struct CompactMove
{
    std::uint16_t from = 0;
    std::uint16_t to = 0;
    std::uint16_t aux = 0;
    MoveType type = MoveType::NORMAL;

    constexpr bool operator==(const CompactMove&) const = default;
};

// A private, compact copy of a board for fast move generation, perft and the search: the
// board's square codes in the same bordered layout (SquareCode), a moved flag per cell, the
// kings' cells and the en passant state, changed by make and unmake without touching pieces,
// history or listeners. Loaded from a Board, whose state it then no longer follows.
//
// Threads: one thread at a time; a loaded board shares nothing with its source.
class CodeBoard
{
public:
    CodeBoard() = default;
    explicit CodeBoard(const Board& board) { load(board); }

    // Copies the grid, the pieces' moved counters (as moved or not), the en passant state and
    // the promotions of `board`. Storage is reused, so reloading a board of the same size
    // allocates nothing.
    void load(const Board& board);

    // The kinds a pawn becomes on the far row, as Board::promotionKinds.
    std::span<const PieceKind> promotionKinds() const
    {
        return { m_promotionKinds.data(), m_promotionCount };
    }

    int width() const { return m_width; }
    int height() const { return m_height; }
    int codeStride() const { return m_stride; }
    int codeIndex(int x, int y) const
    {
        return (y + SquareCode::BORDER) * m_stride + x + SquareCode::BORDER;
    }
    const std::uint8_t* squareCodes() const { return m_cells.data(); }
    std::uint8_t code(int cell) const { return m_cells[static_cast<std::size_t>(cell)]; }
    // As Board::codeWord.
    std::uint64_t codeWord(int x0, int y) const
    {
        std::uint64_t word;
        std::memcpy(&word, m_cells.data() + codeIndex(x0, y), sizeof word);
        if (m_width - x0 < 8)
            word &= (std::uint64_t { 1 } << (8 * (m_width - x0))) - 1;
        return word;
    }
    // Column and row of a cell on the board.
    int column(int cell) const { return m_column[static_cast<std::size_t>(cell)]; }
    int row(int cell) const { return m_row[static_cast<std::size_t>(cell)]; }
    const std::array<int, 8>& jumpOffsets() const { return m_jumpOffsets; }
    const std::array<int, 8>& lineOffsets() const { return m_lineOffsets; }

    // Whether the piece on `cell` has ever moved (its counter is not zero).
    bool moved(int cell) const { return m_moved[static_cast<std::size_t>(cell)] != 0; }

    // Kings of `side` on the board, and the cell of one when there is exactly one.
    int kingCount(Side side) const { return m_kingCount[slot(side)]; }
    int kingCell(Side side) const { return m_kingCell[slot(side)]; }
    // The king Board::check looks at: the only one, or the first in scan order; -1 for none.
    int checkedKing(Side side) const;

    // The pawn that may be taken en passant (it has just advanced two squares), or -1; and the
    // side whose pawns may take it: the one moving against the taken pawn's advance.
    int passantVictim() const { return m_passantVictim; }
    Side passantTaker() const { return m_passantTaker; }

    // As Board::isAttacked: a piece of `attacker` could capture on `cell`.
    bool isAttacked(int cell, Side attacker) const;
    // The same with the piece on `lifted` taken off for the test (a king that steps away).
    bool isAttackedWithout(int cell, Side attacker, int lifted)
    {
        const std::uint8_t piece = m_cells[static_cast<std::size_t>(lifted)];
        m_cells[static_cast<std::size_t>(lifted)] = SquareCode::EMPTY;
        const bool attacked = isAttacked(cell, attacker);
        m_cells[static_cast<std::size_t>(lifted)] = piece;
        return attacked;
    }

    // Applies a move generated for this position; unmake takes back the latest one.
    void make(const CompactMove& move);
    void unmake();

    // The squares as bit sets (see SquareBits), kept by make and unmake; only on boards of up
    // to 16 columns and 8 rows (hasBits).
    bool hasBits() const { return m_hasBits; }
    SquareBits sideBits(Side side) const { return m_sideBits[slot(side)]; }
    SquareBits kindBits(PieceKind kind) const { return m_kindBits[static_cast<std::size_t>(kind)]; }
    SquareBits movedBits() const { return m_movedBits; }
    // Pieces of one side and kind on the board (kept with the bit sets).
    int pieceCount(Side side, PieceKind kind) const
    {
        return m_pieceCount[slot(side)][static_cast<std::size_t>(kind)];
    }
    // Every square of the board.
    SquareBits boardBits() const { return m_boardBits; }

    // Moves made and not yet taken back.
    int depth() const { return static_cast<int>(m_undo.size()); }

    static constexpr std::size_t slot(Side side) { return side == Side::WHITE ? 0 : 1; }

private:
    struct Undo
    {
        CompactMove move;
        std::uint8_t captured; // code on `to` (or the en passant victim's) before the move
        std::uint8_t capturedMoved;
        std::uint8_t moverMoved;
        std::uint8_t rookMoved;
        int passantVictim;
        Side passantTaker;
    };

    void setPassant(int victim, Side taker)
    {
        m_passantVictim = victim;
        m_passantTaker = taker;
    }
    // Every change of a cell goes through here, which keeps the bit sets in step.
    void put(std::size_t cell, std::uint8_t code, std::uint8_t moved)
    {
        if (m_hasBits) {
            const SquareBits one = bitOf(cell);
            const std::uint8_t old = m_cells[cell];
            if (old != SquareCode::EMPTY) {
                const std::size_t s = (old & SquareCode::WHITE) ? 0 : 1;
                const auto k = static_cast<std::size_t>(SquareCode::kindOf(old));
                m_sideBits[s] &= ~one;
                m_kindBits[k] &= ~one;
                --m_pieceCount[s][k];
            }
            if (code != SquareCode::EMPTY) {
                const std::size_t s = (code & SquareCode::WHITE) ? 0 : 1;
                const auto k = static_cast<std::size_t>(SquareCode::kindOf(code));
                m_sideBits[s] |= one;
                m_kindBits[k] |= one;
                ++m_pieceCount[s][k];
            }
            m_movedBits = moved ? (m_movedBits | one) : (m_movedBits & ~one);
        }
        m_cells[cell] = code;
        m_moved[cell] = moved;
    }
    // A piece from `from` onto `to` (taking what stands there), and back.
    // The bit sets of a move of `mover` from `from` to `to` taking `captured` (or EMPTY), made or
    // taken back: both toggle the same bits; the captured piece's count changes by the last
    // argument.
    void toggleBits(std::size_t from, std::size_t to, std::uint8_t mover, std::uint8_t captured,
        int capturedCountChange);
    SquareBits bitOf(std::size_t cell) const { return SquareBits { 1 } << m_bitOf[cell]; }
    void relocate(std::size_t from, std::size_t to, std::uint8_t mover);
    void restore(std::size_t from, std::size_t to, std::uint8_t mover, const Undo& undo);
    void noteKingLeaves(std::uint8_t code);
    void noteKingArrives(std::uint8_t code, int cell);

    int m_width = 0;
    int m_height = 0;
    int m_stride = 0;
    std::vector<std::uint8_t> m_cells;
    std::vector<std::uint8_t> m_moved;
    std::vector<std::int8_t> m_column;
    std::vector<std::int8_t> m_row;
    std::array<int, 8> m_jumpOffsets {};
    std::array<int, 8> m_lineOffsets {};
    std::array<int, 2> m_kingCount {};
    std::array<int, 2> m_kingCell { -1, -1 };
    std::array<PieceKind, PIECE_KIND_COUNT> m_promotionKinds {};
    std::size_t m_promotionCount = 0;
    int m_passantVictim = -1;
    Side m_passantTaker = Side::WHITE;
    std::vector<Undo> m_undo;
    bool m_hasBits = false;
    std::vector<std::int8_t> m_bitOf; // bit of each cell on the board
    std::array<SquareBits, 2> m_sideBits {};
    std::array<SquareBits, PIECE_KIND_COUNT> m_kindBits {};
    SquareBits m_movedBits = 0;
    SquareBits m_boardBits = 0;
    std::array<std::array<int, PIECE_KIND_COUNT>, 2> m_pieceCount {};
};

} // namespace chess::fast
