#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "core/Board.h"

namespace chess {

// Fresh boards in their starting setup, by exact kind, or from a set-up record.
class BoardFactory
{
public:
    BoardFactory() = delete;
    static std::unique_ptr<Board> create(BoardKind kind);
    // A board of the setup's kind set up from it (the size must suit the kind).
    static std::unique_ptr<Board> create(std::shared_ptr<const Setup> setup);

    // "standard", "gothic" or "empty"; absent for any other name.
    static std::optional<BoardKind> kindFromName(std::string_view name);
};

} // namespace chess
