#pragma once

#include <memory>
#include <string_view>

#include "core/Piece.h"

namespace chess {

// Makes the pieces that boards set up and promotions create.
class PieceFactory
{
public:
    PieceFactory() = delete;
    // By the kind's exact name ("Queen", "Knight", ...; see kindName); none for another name.
    static std::unique_ptr<Piece> create(std::string_view name, Side side);
    // A piece of any kind.
    static std::unique_ptr<Piece> create(PieceKind kind, Side side);
};

} // namespace chess
