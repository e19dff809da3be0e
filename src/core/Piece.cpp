/*
 * Maps piece kinds to their names and back through a single table, and builds a piece's move list
 * on the board it is bound to.
 */
#include "core/Piece.h"

#include <array>

#include "core/MoveList.h"

namespace chess {

namespace {

    // Indexed by the enum's value, so this order must match PieceKind's.
    constexpr std::array<std::string_view, PIECE_KIND_COUNT> KIND_NAMES
        = { "Pawn", "Knight", "Bishop", "Rook", "Queen", "King", "Chancellor", "Archbishop" };

} // namespace

std::string_view kindName(PieceKind kind)
{
    return KIND_NAMES[static_cast<std::size_t>(kind)];
}

std::optional<PieceKind> kindFromName(std::string_view name)
{
    for (std::size_t i = 0; i < KIND_NAMES.size(); ++i) {
        if (KIND_NAMES[i] == name)
            return static_cast<PieceKind>(i);
    }
    return std::nullopt;
}

MoveList Piece::getMoves(bool checkCheck)
{
    MoveList list(*m_board, checkCheck);
    addMoves(list);
    return list;
}

} // namespace chess
