/*
 * Turns a kind name or a PieceKind into a newly allocated piece of the matching class. The name
 * overload resolves the name through kindFromName and then defers to the kind overload, so both
 * share one switch.
 */
#include "pieces/PieceFactory.h"

#include "pieces/Archbishop.h"
#include "pieces/Bishop.h"
#include "pieces/Chancellor.h"
#include "pieces/King.h"
#include "pieces/Knight.h"
#include "pieces/Pawn.h"
#include "pieces/Queen.h"
#include "pieces/Rook.h"

namespace chess {

std::unique_ptr<Piece> PieceFactory::create(std::string_view name, Side side)
{
    const std::optional<PieceKind> kind = kindFromName(name);
    // A name that matches no kind yields nullptr rather than a piece.
    return kind ? create(*kind, side) : nullptr;
}

std::unique_ptr<Piece> PieceFactory::create(PieceKind kind, Side side)
{
    switch (kind) {
    case PieceKind::PAWN:
        return std::make_unique<Pawn>(side);
    case PieceKind::KNIGHT:
        return std::make_unique<Knight>(side);
    case PieceKind::BISHOP:
        return std::make_unique<Bishop>(side);
    case PieceKind::ROOK:
        return std::make_unique<Rook>(side);
    case PieceKind::QUEEN:
        return std::make_unique<Queen>(side);
    case PieceKind::KING:
        return std::make_unique<King>(side);
    case PieceKind::CHANCELLOR:
        return std::make_unique<Chancellor>(side);
    case PieceKind::ARCHBISHOP:
        return std::make_unique<Archbishop>(side);
    }
    // Reached only for a PieceKind value outside the listed enumerators, such as one cast from an
    // integer; the caller then gets nullptr.
    return nullptr;
}

} // namespace chess
