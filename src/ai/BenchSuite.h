#pragma once

#include <span>

#include "core/Board.h"

namespace chess::ai {

// A position of the engine's benchmark: a board kind and the moves from its starting setup.
struct BenchPosition
{
    const char* name;
    BoardKind kind;
    const char* moves;
};

// The fixed benchmark suite: openings, middlegames and endgames of both boards, taken from
// computer games. Searched at a fixed depth with one worker and a fixed shuffle, its node
// count changes only when what the engine computes changes.
std::span<const BenchPosition> benchSuite();

} // namespace chess::ai
