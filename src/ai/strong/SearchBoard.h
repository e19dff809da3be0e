#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/Board.h"
#include "core/Move.h"

namespace chess::ai::strong {

// A move of the strong search packed into 32 bits: origin cell, destination cell, what else
// happens and, for a promotion, the kind the pawn becomes. Zero is no move (cell 0 is off the
// board).
struct PackedMove
{
    enum Flag : std::uint32_t
    {
        PLAIN = 0, // a step or a capture
        DOUBLE = 1, // a pawn's double advance
        PASSANT = 2,
        CASTLE = 3, // the king's move; the rook follows
        PROMOTE = 4 // to the kind in bits 19 to 21
    };

    static constexpr std::uint32_t make(int from, int to, Flag flag = PLAIN)
    {
        return static_cast<std::uint32_t>(from) | (static_cast<std::uint32_t>(to) << 8)
            | (static_cast<std::uint32_t>(flag) << 16);
    }
    static constexpr std::uint32_t promote(int from, int to, PieceKind kind)
    {
        return make(from, to, PROMOTE) | (static_cast<std::uint32_t>(kind) << 19);
    }
    static constexpr int from(std::uint32_t m) { return static_cast<int>(m & 0xFF); }
    static constexpr int to(std::uint32_t m) { return static_cast<int>((m >> 8) & 0xFF); }
    static constexpr Flag flag(std::uint32_t m) { return static_cast<Flag>((m >> 16) & 0x7); }
    // The kind a promotion makes (only for PROMOTE).
    static constexpr PieceKind promotion(std::uint32_t m)
    {
        return static_cast<PieceKind>((m >> 19) & 0x7);
    }
};

using MoveCode = std::uint32_t;

// The strong search's own board: square codes (the rules board's format) in a fixed 16-wide
// frame with two off-board cells on every side, piece lists, the unmoved flags the rules read
// (double advance, castling), the en passant square and an incrementally kept Zobrist key. It
// plays exactly the rules of the rules board it was built from, which a perft comparison pins;
// make and unmake are a few array writes where the rules board allocates move chains.
//
// Owned by one search thread; copies are independent.
class SearchBoard
{
public:
    static constexpr int STRIDE = 16;
    static constexpr int BORDER = 2;
    static constexpr int MAX_WIDTH = STRIDE - 2 * BORDER;
    static constexpr int MAX_HEIGHT = 12;
    static constexpr int CELLS = STRIDE * (MAX_HEIGHT + 2 * BORDER);
    static constexpr int MAX_PIECES = 64; // per side
    // The most moves one piece can have: a queen in the middle of the 10x8 board.
    static constexpr int MAX_PIECE_MOVES = 30;
    // The capacity of a move list. generate() never writes past it: in a set-up position with
    // more moves than that (dozens of queens), the pieces that do not fit are left out.
    static constexpr int MAX_MOVES = 512;
    // Plies without capture or pawn move after which the game is drawn.
    static constexpr int FIFTY_MOVE_PLIES = 100;

    static constexpr int cell(int x, int y) { return (y + BORDER) * STRIDE + x + BORDER; }
    static constexpr int column(int c) { return c % STRIDE - BORDER; }
    static constexpr int row(int c) { return c / STRIDE - BORDER; }

    // The position of `board` with `side` to move, with what its set-up record adds (a FEN's
    // castling rights, en passant square and halfmove clock) and its history walked back for
    // repetitions (by undoing moves and making them again: `board` ends as it was, but must not
    // be shared meanwhile). Absent for a board this search cannot hold: too large, more than
    // MAX_PIECES pieces a side, or not exactly one king a side.
    static std::optional<SearchBoard> from(Board& board, Side side);

    int width() const { return m_width; }
    int height() const { return m_height; }
    std::uint8_t at(int c) const { return m_cells[static_cast<std::size_t>(c)]; }
    // 0 for White, 1 for Black.
    int toMove() const { return m_side; }
    std::uint64_t key() const { return m_key; }
    int kingCell(int side) const { return m_king[static_cast<std::size_t>(side)]; }
    int pieceCount(int side) const { return m_count[static_cast<std::size_t>(side)]; }
    int pieceCell(int side, int i) const
    {
        return m_list[static_cast<std::size_t>(side)][static_cast<std::size_t>(i)];
    }
    // Plies since the last capture or pawn move, counted up to FIFTY_MOVE_PLIES at the root.
    int halfmoveClock() const { return m_halfmove; }
    int passantCell() const { return m_passant; }
    bool unmoved(int c) const { return m_unmoved[static_cast<std::size_t>(c)]; }

    // Pseudo-legal moves (a move may leave the own king attacked; castling is fully tested),
    // with a move for every kind the rules board allowed a promotion to; or with `tactical`
    // only captures, en passant and the promotions that matter there: to a queen, and to a
    // knight when the knight gives check. Returns the count.
    int generate(MoveCode* out, bool tactical) const;
    // The kinds a pawn may become, as on the rules board this board was built from.
    std::span<const PieceKind> promotionKinds() const
    {
        return { m_promotionKinds.data(), m_promotionCount };
    }
    // Applies a pseudo-legal move. Returns false, with the move already taken back, when it
    // leaves the mover's king attacked.
    bool make(MoveCode move);
    void unmake();
    void makeNull();
    void unmakeNull();

    bool attacked(int c, int bySide) const;
    bool inCheck() const { return attacked(kingCell(m_side), m_side ^ 1); }
    // Whether the current position occurred before since the last capture or pawn move.
    bool repeated() const;
    // The piece that moves, or EMPTY for no move.
    bool isCapture(MoveCode m) const
    {
        return at(PackedMove::to(m)) != SquareCode::EMPTY
            || PackedMove::flag(m) == PackedMove::PASSANT;
    }

    // The rules board's move with the same origin, destination and promotion among `board`'s
    // legal moves for `side`; absent when there is none.
    static std::optional<Move> toRulesMove(Board& board, Side side, MoveCode move);
    // "e2e4" in the rules' square names, with the new piece's letter on a promotion ("e7e8n").
    static std::string text(MoveCode move);

    // Knight jumps and king steps / line directions in the frame.
    static constexpr std::array<int, 8> KNIGHT = { 2 * STRIDE + 1, STRIDE + 2, STRIDE - 2,
        -STRIDE - 2, -STRIDE + 2, -2 * STRIDE + 1, -2 * STRIDE - 1, 2 * STRIDE - 1 };
    static constexpr std::array<int, 8> LINES
        = { -1, 1, -STRIDE, STRIDE, -1 - STRIDE, 1 + STRIDE, -1 + STRIDE, 1 - STRIDE };

private:
    struct Undo
    {
        MoveCode move;
        std::uint64_t key;
        std::uint8_t captured;
        std::uint8_t capturedCell;
        bool capturedUnmoved;
        bool fromUnmoved;
        std::uint8_t passant;
        std::uint16_t halfmove;
        std::uint8_t listSlot; // the captured piece's slot in its side's list
    };

    void put(int c, std::uint8_t code, bool unmoved);
    void lift(int c);
    void shift(int from, int to);
    void addPiece(int side, int c);
    void removePiece(int side, int c);

    std::array<std::uint8_t, CELLS> m_cells {};
    std::array<bool, CELLS> m_unmoved {};
    std::array<std::uint8_t, CELLS> m_slot {};
    std::array<std::array<std::uint8_t, MAX_PIECES>, 2> m_list {};
    std::array<int, 2> m_count {};
    std::array<int, 2> m_king {};
    std::array<PieceKind, PIECE_KIND_COUNT> m_promotionKinds {};
    std::size_t m_promotionCount = 0;
    int m_width = 0;
    int m_height = 0;
    int m_side = 0;
    int m_passant = 0;
    int m_halfmove = 0;
    std::uint64_t m_key = 0;
    std::vector<Undo> m_undo;
    // Keys of the positions before each move of the game and the search, oldest first.
    std::vector<std::uint64_t> m_keys;
};

} // namespace chess::ai::strong
