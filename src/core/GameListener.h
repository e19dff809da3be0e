#pragma once

namespace chess {

class Game;

// Told after a game begins and after every move; asks the game for the details. Called on the
// thread that made the move, with no lock of the game held, so it may call back into the game.
class GameListener
{
public:
    virtual ~GameListener() = default;
    virtual void gameEvent(Game& game) = 0;
};

} // namespace chess
