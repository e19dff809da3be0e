#pragma once

#include <memory>
#include <string_view>

#include "core/Board.h"

namespace chess::test {

// Builds a position on an EmptyBoard from a text diagram, top row (Black's side) first, one
// character per square: '.' empty, upper case White, lower case Black, P N B R Q K C (chancellor)
// A (archbishop). Rows are separated by '/' or line breaks; blanks are ignored. Pieces start
// unmoved.
std::unique_ptr<Board> diagram(std::string_view rows);

// The squares, row by row from the top, with the same letters; for comparing whole positions.
std::string picture(const Board& board);

} // namespace chess::test
