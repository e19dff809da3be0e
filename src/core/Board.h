#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

#include "core/MoveList.h"
#include "core/Piece.h"
#include "core/Position.h"
#include "core/Setup.h"
#include "core/Zobrist.h"

namespace chess {

class BoardListener;

// The kinds a pawn may become on the far row, fixed when a board is made: the queen alone (the
// classic rules, on which the classic player's search and its pinned figures rest), or every
// kind the board's variant allows. The rules board and every compact copy of it follow it.
enum class Promotions : std::uint8_t
{
    QUEEN,
    ALL
};

// A byte per square, kept in step with the grid by every change, for readers that must not chase
// piece pointers (the attack test, the evaluation). An empty square is EMPTY; a piece is 1 + its
// kind, plus WHITE or BLACK. A border of BORDER off-board squares on every side holds OFF, so
// knight jumps and lines stop there without bounds checks.
struct SquareCode
{
    static constexpr std::uint8_t EMPTY = 0;
    static constexpr std::uint8_t KIND_MASK = 0x0F;
    static constexpr std::uint8_t WHITE = 0x20;
    static constexpr std::uint8_t BLACK = 0x40;
    static constexpr std::uint8_t OFF = 0x80;
    static constexpr int BORDER = 2;

    static constexpr std::uint8_t sideBit(Side side) { return side == Side::WHITE ? WHITE : BLACK; }
    static constexpr std::uint8_t of(PieceKind kind, Side side)
    {
        return static_cast<std::uint8_t>((static_cast<int>(kind) + 1) | sideBit(side));
    }
    static constexpr PieceKind kindOf(std::uint8_t code)
    {
        return static_cast<PieceKind>((code & KIND_MASK) - 1);
    }
};

// Board::codeWord reads eight square codes as one word whose lowest byte is the leftmost square.
static_assert(
    std::endian::native == std::endian::little, "square codes are read as little-endian words");

// The grid, the history of applied moves and the change listeners. A board starts from a
// set-up record (Setup: placement, side to move, castling rights as move counters, en passant
// square, clocks); after that it changes only through the transactions move and undo, and
// copy() rebuilds it as that record plus the history. Undo stops at the set-up position.
//
// Pieces put on the board by setPiece or place while its history is empty become part of its
// set-up position (that is how tests and editors set positions up); a piece put there after a
// move is not reproduced by copies.
//
// Threads: one thread at a time may change a board; reads may overlap each other but not a
// change. The one board read while it changes is a game board with listeners (the view paints
// it): for such a board every move, undo and legality trial holds the board's recursive mutex,
// which a painter takes through lock(). Listeners are added before the board is shared; a board
// without listeners takes no lock at all.
class Board
{
public:
    virtual ~Board();
    Board(const Board&) = delete;
    Board& operator=(const Board&) = delete;

    virtual BoardKind kind() const = 0;

    Promotions promotions() const { return m_promotions; }
    // The kinds a pawn of this board becomes on the far row, in the order its moves list them:
    // the queen first.
    std::span<const PieceKind> promotionKinds() const
    {
        return m_promotions == Promotions::QUEEN ? std::span<const PieceKind>(QUEEN_ONLY)
                                                 : allPromotionKinds();
    }

    int getWidth() const { return m_width; }
    int getHeight() const { return m_height; }

    void clear();
    // Puts `p` (or nothing) on a square without a transaction; the piece learns its square and
    // board. Only for setting a board up: p must be owned by this board (see place).
    void setPiece(Position pos, Piece* p)
    {
        if (m_history.isEmpty())
            m_setupChanged = true;
        putPiece(pos, p);
    }
    void setPiece(int x, int y, Piece* p) { setPiece(Position(x, y), p); }
    // Adopts a new piece into this board's storage and sets it on a square.
    Piece* place(Position pos, std::unique_ptr<Piece> piece);
    Piece* getPiece(Position pos) const { return m_grid[index(pos)]; }

    // Replaces everything (pieces, history, set-up record) by the position `setup` describes.
    // Its size must suit this board's kind (any size for an empty board); listeners are not
    // told. The record is kept and shared with copies.
    void setUp(std::shared_ptr<const Setup> setup);
    // The position this board started from: its set-up record, or the pieces placed on it
    // since, while it has no history.
    [[nodiscard]] std::shared_ptr<const Setup> setup() const;
    // The side whose move it is: the set-up side, flipped by every move of the history.
    Side sideToMove() const
    {
        return m_history.size() % 2 == 0 ? m_setup->sideToMove
                                         : Piece::opposite(m_setup->sideToMove);
    }
    // The number of the move to be made, as FEN counts it.
    int moveNumber() const
    {
        const int plies = moveCount() + (m_setup->sideToMove == Side::BLACK ? 1 : 0);
        return m_setup->moveNumber + plies / 2;
    }
    // The en passant square the set-up position allows, while no move has been made.
    std::optional<Position> setupEnPassant() const
    {
        return m_history.isEmpty() ? m_setup->enPassant : std::nullopt;
    }
    // A Zobrist hash of the pieces on the grid (kind, side, square), kept up to date by every
    // change: equal placements hash equal on boards of one size. Side to move, castling rights
    // and en passant are not in it (see positionKey).
    std::uint64_t hash() const { return m_hash; }

    void move(const Move& move);
    void undo();
    // move and undo without telling the listeners, for a legality trial that takes its move
    // back at once under guardTransaction: the board ends as it began, so a view has nothing to
    // repaint.
    void trialMove(const Move& move);
    void trialUndo();
    const Move* last() const { return m_history.peek(); }
    int moveCount() const { return static_cast<int>(m_history.size()); }
    const MoveList& history() const { return m_history; }

    bool inRange(Position pos) const
    {
        return pos.x >= 0 && pos.y >= 0 && pos.x < m_width && pos.y < m_height;
    }
    bool isEmpty(Position pos) const { return getPiece(pos) == nullptr; }
    bool isEmpty(Position pos, Side side) const
    {
        const Piece* p = getPiece(pos);
        return p == nullptr || p->getSide() != side;
    }
    bool isFree(Position pos) const { return inRange(pos) && isEmpty(pos); }
    bool isFree(Position pos, Side side) const { return inRange(pos) && isEmpty(pos, side); }

    // An independent board of the same kind, size and set-up position with the same history,
    // replayed move by move into a fresh board: its own pieces, no listeners.
    [[nodiscard]] std::unique_ptr<Board> copy() const { return copy(m_promotions); }
    // The same with the promotions of `promotions` (the history is replayed as it was played).
    [[nodiscard]] std::unique_ptr<Board> copy(Promotions promotions) const;

    void addBoardListener(BoardListener* listener);

    std::optional<Position> findKing(Side side) const;
    [[nodiscard]] MoveList allMoves(Side side, bool check);
    // The same moves into `list`, which must be bound to this board; its old contents go and
    // its storage is reused, so a search can keep one list per ply without allocating.
    void allMoves(Side side, bool check, MoveList& list);

    // True when a piece of `attacker` could capture on `pos` were an enemy piece standing
    // there: pawns diagonally forward, knights and the knight part of compounds by their
    // jumps, kings by their steps, line pieces along open lines. This is exactly the set of
    // destinations the attacker's moves reach without the check test, castling aside.
    bool isAttacked(Position pos, Side attacker) const;

    virtual bool stalemate(Side side) = 0;
    virtual bool checkmate(Side side) = 0;
    virtual bool check(Side side) = 0;
    bool check() { return check(Side::WHITE) || check(Side::BLACK); }
    bool checkmate() { return checkmate(Side::WHITE) || checkmate(Side::BLACK); }
    bool stalemate() { return stalemate(Side::WHITE) || stalemate(Side::BLACK); }

    // For a reader on another thread (the view's paint): while held, no transaction or trial
    // of this board is half-done.
    [[nodiscard]] std::unique_lock<std::recursive_mutex> lock() const
    {
        return std::unique_lock(m_mutex);
    }
    // The square codes, row-major with codeStride() bytes a row; square (x, y) is at
    // codeIndex(x, y). Valid until the next clear().
    const std::uint8_t* squareCodes() const { return m_codes.data(); }
    int codeStride() const { return m_width + 2 * SquareCode::BORDER; }
    int codeIndex(int x, int y) const
    {
        return (y + SquareCode::BORDER) * codeStride() + x + SquareCode::BORDER;
    }
    // The codes of squares x0 to x0 + 7 of row y as one word, the byte of square x0 lowest and
    // the bytes of columns past the board's width zero; x0 is 0, 8, 16, ... below the width. The
    // border after each row and above the top row keeps the read inside the codes.
    std::uint64_t codeWord(int x0, int y) const
    {
        std::uint64_t word;
        std::memcpy(&word, m_codes.data() + codeIndex(x0, y), sizeof word);
        if (m_width - x0 < 8)
            word &= (std::uint64_t { 1 } << (8 * (m_width - x0))) - 1;
        return word;
    }
    // Offsets in the codes: the eight knight jumps in the knight's order, and the eight line
    // steps, rook lines first, then bishop lines, each in the movers' order.
    const std::array<int, 8>& jumpOffsets() const { return m_jumpOffsets; }
    const std::array<int, 8>& lineOffsets() const { return m_lineOffsets; }

    // Calls fn(piece) for every piece of `side` in scan order (rows from 0, then columns from
    // 0), visiting only the occupied squares, eight at a time.
    template <class Fn> void forEachPiece(Side side, Fn&& fn) const
    {
        // The side's bit of each square code, moved down to the low bit of its byte.
        const int shift = std::countr_zero(SquareCode::sideBit(side));
        for (int y = 0; y < m_height; ++y) {
            for (int x0 = 0; x0 < m_width; x0 += 8) {
                std::uint64_t own = (codeWord(x0, y) >> shift) & 0x0101010101010101ULL;
                while (own != 0) {
                    const int x = x0 + (std::countr_zero(own) >> 3);
                    own &= own - 1;
                    fn(*m_grid[index(Position(x, y))]);
                }
            }
        }
    }

    // Held by every change of a board with listeners; free on a private board.
    [[nodiscard]] std::unique_lock<std::recursive_mutex> guardTransaction() const
    {
        return m_listeners.empty() ? std::unique_lock<std::recursive_mutex>()
                                   : std::unique_lock(m_mutex);
    }

protected:
    explicit Board(Promotions promotions);
    // Every promotion the variant allows, the queen first: queen, rook, bishop, knight.
    virtual std::span<const PieceKind> allPromotionKinds() const;
    void setWidth(int width) { m_width = width; }
    void setHeight(int height) { m_height = height; }

private:
    static constexpr PieceKind QUEEN_ONLY[] = { PieceKind::QUEEN };

    std::size_t index(Position pos) const
    {
        return static_cast<std::size_t>(pos.y) * static_cast<std::size_t>(m_width)
            + static_cast<std::size_t>(pos.x);
    }
    void execMove(Move& move);
    void execUndo(Move& move);
    void callListeners();
    // setPiece without touching the set-up record: the transactions' way of moving pieces.
    void putPiece(Position pos, Piece* p);
    // Every write to the grid goes through here, which keeps the codes, the king count and the
    // hash in step.
    void putSquare(Position pos, Piece* p)
    {
        const std::size_t at = index(pos);
        Piece*& square = m_grid[at];
        if (square && square->kind() == PieceKind::KING)
            --m_kingCount[kingSlot(square->getSide())];
        square = p;
        std::uint8_t code = SquareCode::EMPTY;
        if (p) {
            code = SquareCode::of(p->kind(), p->getSide());
            if (p->kind() == PieceKind::KING) {
                ++m_kingCount[kingSlot(p->getSide())];
                m_kingSquare[kingSlot(p->getSide())] = pos;
            }
        }
        std::uint8_t& cell = m_codes[static_cast<std::size_t>(codeIndex(pos.x, pos.y))];
        if (cell != SquareCode::EMPTY)
            m_hash ^= zobrist::pieceKey(at, hashSlot(cell));
        if (code != SquareCode::EMPTY)
            m_hash ^= zobrist::pieceKey(at, hashSlot(code));
        cell = code;
    }
    static std::size_t kingSlot(Side side) { return side == Side::WHITE ? 0 : 1; }
    // A piece's code as a zobrist slot: its kind, plus 8 for Black.
    static std::size_t hashSlot(std::uint8_t code)
    {
        return static_cast<std::size_t>(((code & SquareCode::KIND_MASK) - 1) | ((code >> 3) & 8));
    }
    // The set-up record with the placement of the grid as it stands now.
    Setup placedSetup() const;

    std::vector<Piece*> m_grid;
    std::vector<std::uint8_t> m_codes;
    // Knight jumps and line steps as offsets in m_codes, knights' order first; set by clear().
    std::array<int, 8> m_jumpOffsets {};
    std::array<int, 8> m_lineOffsets {};
    int m_width = 0;
    int m_height = 0;
    MoveList m_history;
    std::vector<BoardListener*> m_listeners;
    // The board's arena: every piece that was ever placed or created here and is not dropped.
    // Captured pieces stay, so undo can put them back; a promotion's queen is always the last
    // element while it exists, since transactions undo in reverse order.
    std::vector<std::unique_ptr<Piece>> m_pieces;
    // Kings on the grid per side (WHITE first), and the square where one last arrived: with a
    // single king, findKing need not scan.
    std::array<int, 2> m_kingCount {};
    std::array<Position, 2> m_kingSquare {};
    std::uint64_t m_hash = 0;
    // Where the board started; pieces placed since, with an empty history, change it (read
    // from the grid until the first move makes it a new record).
    std::shared_ptr<const Setup> m_setup;
    bool m_setupChanged = false;
    Promotions m_promotions;
    mutable std::recursive_mutex m_mutex;
};

} // namespace chess
