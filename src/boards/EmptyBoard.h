#pragma once

#include "boards/StandardBoard.h"

namespace chess {

// A board without pieces: what the window shows before the first game, and the base that tests
// set their positions up on. Its copies start from an empty 8x8 board, whatever its own size.
class EmptyBoard : public StandardBoard
{
public:
    static constexpr int DEFAULT_WIDTH = 8;
    static constexpr int DEFAULT_HEIGHT = 8;

    EmptyBoard()
        : StandardBoard(DEFAULT_WIDTH, DEFAULT_HEIGHT)
    {}
    EmptyBoard(int width, int height)
        : StandardBoard(width, height)
    {}

    BoardKind kind() const override { return BoardKind::EMPTY; }
};

} // namespace chess
