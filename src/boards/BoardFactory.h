#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "core/Board.h"

namespace chess {

// Fresh boards in their starting setup, by exact kind, or from a set-up record; every promotion
// unless the caller asks for the classic queen-only rules.
class BoardFactory
{
public:
    BoardFactory() = delete;
    static std::unique_ptr<Board> create(BoardKind kind, Promotions promotions = Promotions::ALL);
    // A board of the setup's kind set up from it (the size must suit the kind).
    static std::unique_ptr<Board> create(
        std::shared_ptr<const Setup> setup, Promotions promotions = Promotions::ALL);

    // "standard", "gothic" or "empty"; absent for any other name.
    static std::optional<BoardKind> kindFromName(std::string_view name);
};

} // namespace chess
