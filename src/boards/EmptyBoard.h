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

    explicit EmptyBoard(Promotions promotions = Promotions::ALL)
        : EmptyBoard(DEFAULT_WIDTH, DEFAULT_HEIGHT, promotions)
    {}
    EmptyBoard(int width, int height, Promotions promotions = Promotions::ALL)
        : StandardBoard(emptySetup(width, height), promotions)
    {}
    // A board of any size set up from `setup`, whose kind is EMPTY.
    explicit EmptyBoard(std::shared_ptr<const Setup> setup, Promotions promotions = Promotions::ALL)
        : StandardBoard(std::move(setup), promotions)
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
