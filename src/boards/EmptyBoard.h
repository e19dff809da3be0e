#pragma once

#include "boards/StandardBoard.h"

namespace chess {

// A board without pieces: what the window shows before the first game, and the base that tests
// set their positions up on. Any size; its copies keep its size and the pieces placed on it.
class EmptyBoard : public StandardBoard
{
public:
    static constexpr int DEFAULT_WIDTH = 8;
    static constexpr int DEFAULT_HEIGHT = 8;

    EmptyBoard()
        : EmptyBoard(DEFAULT_WIDTH, DEFAULT_HEIGHT)
    {}
    EmptyBoard(int width, int height)
        : StandardBoard(emptySetup(width, height))
    {}
    // A board of any size set up from `setup`, whose kind is EMPTY.
    explicit EmptyBoard(std::shared_ptr<const Setup> setup)
        : StandardBoard(std::move(setup))
    {}

    BoardKind kind() const override { return BoardKind::EMPTY; }

private:
    static std::shared_ptr<const Setup> emptySetup(int width, int height)
    {
        auto setup = std::make_shared<Setup>();
        setup->kind = BoardKind::EMPTY;
        setup->width = width;
        setup->height = height;
        return setup;
    }
};

} // namespace chess
