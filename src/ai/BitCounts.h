#pragma once

#include <array>

#include "fast/CodeBoard.h"

namespace chess::ai {

// The evaluation's counts of a compact board, from its bit sets instead of walking squares.
struct BitCounts
{
    // As Mailbox::countMoves (White first): every piece's moves without the check test.
    std::array<int, 2> moves {};
    // As Mailbox::kingLines (White first): the squares a queen on the side's first king (in
    // scan order) would reach; -1 without a king.
    std::array<int, 2> kingLines {};
};

// Counts the board through its bit sets: each line direction for all of a side's line pieces
// at once (their rays in one direction never overlap, so the size of the union is the sum of
// the moves), each jump and step direction as one shifted set. False for a board without bit
// sets (or a processor without 128-bit registers), which the Mailbox then counts.
bool countWithBits(const fast::CodeBoard& board, BitCounts& counts);

} // namespace chess::ai
