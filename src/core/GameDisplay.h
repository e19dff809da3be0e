#pragma once

#include <string>

namespace chess {

class StatusDisplay;

// What a game shows its progress on (the main window). Called from turn threads and from the
// event thread, sometimes with the game's lock held: every operation returns at once.
class GameDisplay
{
public:
    virtual ~GameDisplay() = default;
    virtual void setStatus(const std::string& text) = 0;
    virtual StatusDisplay& getProgress() = 0;
    // The game has finished by checkmate, stalemate, a draw rule or a forfeit.
    virtual void endGame() = 0;
};

} // namespace chess
