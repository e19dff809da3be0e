#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "core/Position.h"

namespace chess {

class Board;
class MoveList;

// The eight kinds of piece. Their names ("Pawn", ..., "Archbishop") also key the piece
// pictures and the piece values of the engine configuration.
enum class PieceKind : std::uint8_t
{
    PAWN,
    KNIGHT,
    BISHOP,
    ROOK,
    QUEEN,
    KING,
    CHANCELLOR,
    ARCHBISHOP
};

inline constexpr int PIECE_KIND_COUNT = 8;

std::string_view kindName(PieceKind kind);
std::optional<PieceKind> kindFromName(std::string_view name);

// One piece on one board. The board owns it; others hold a Piece* that is valid while that
// board lives. Never shared between boards: copy() builds new pieces. A piece taken off the
// board keeps its last square and board until an undo puts it back.
class Piece
{
public:
    enum class Side : int
    {
        WHITE = 1,
        BLACK = -1
    };

    Piece(Side owner, PieceKind kind)
        : m_side(owner)
        , m_kind(kind)
    {}
    virtual ~Piece() = default;
    Piece(const Piece&) = delete;
    Piece& operator=(const Piece&) = delete;

    // Moves from the current square, in the order the rules fix: the search keeps that order.
    // With checkCheck, moves that would leave the own side in check are left out (by trials on
    // the board, so the board must not be read by another thread meanwhile).
    [[nodiscard]] MoveList getMoves(bool checkCheck);

    // Appends this piece's moves to a list bound to its board; the list's check flag decides
    // whether they are tried for legality. getMoves is this on a fresh list.
    virtual void addMoves(MoveList& list) = 0;

    Side getSide() const { return m_side; }
    void setSide(Side owner) { m_side = owner; }
    PieceKind kind() const { return m_kind; }
    std::string_view getName() const { return kindName(m_kind); }
    Position getPosition() const { return m_pos; }
    void setPosition(Position pos) { m_pos = pos; }
    Board* getBoard() const { return m_board; }
    void setBoard(Board* surface) { m_board = surface; }

    bool moved() const { return m_moved != 0; }
    int moveCounter() const { return m_moved; }
    void incMoved() { ++m_moved; }
    void decMoved() { --m_moved; }
    // For setting a position up: how many moves this piece counts as having made.
    void setMoveCounter(int moved) { m_moved = moved; }

    static constexpr Side opposite(Side s) { return s == Side::BLACK ? Side::WHITE : Side::BLACK; }
    static constexpr int value(Side s) { return static_cast<int>(s); }
    static std::string_view sideName(Side s) { return s == Side::WHITE ? "WHITE" : "BLACK"; }

private:
    Side m_side;
    PieceKind m_kind;
    int m_moved = 0;
    Position m_pos;
    Board* m_board = nullptr;
};

using Side = Piece::Side;

} // namespace chess
