#pragma once

#include <memory>
#include <string_view>

#include "core/Piece.h"

namespace chess {

// Makes the piece a promotion creates. Promotion is always to a queen, so "Queen" (exactly)
// is the one name it knows.
class PieceFactory
{
public:
    PieceFactory() = delete;
    static std::unique_ptr<Piece> create(std::string_view name, Side side);
    // A piece of any kind, for boards that set a position up.
    static std::unique_ptr<Piece> create(PieceKind kind, Side side);
};

} // namespace chess
