#include "pieces/PieceFactory.h"

#include "pieces/Queen.h"

namespace chess {

std::unique_ptr<Piece> PieceFactory::create(std::string_view name, Side side)
{
    if (name == "Queen")
        return std::make_unique<Queen>(side);
    return nullptr;
}

} // namespace chess
