#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "core/Board.h"

namespace chess {

// Fresh boards in their starting setup, by exact kind.
class BoardFactory
{
public:
    BoardFactory() = delete;
    static std::unique_ptr<Board> create(BoardKind kind);

    // "standard", "gothic" or "empty"; absent for any other name.
    static std::optional<BoardKind> kindFromName(std::string_view name);
};

} // namespace chess
