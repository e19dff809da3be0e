#pragma once

namespace chess {

// Told after every change of the board it is registered with. Called on the thread that made
// the change, inside move and undo and so during every legality trial: return at once and never
// change the board.
class BoardListener
{
public:
    virtual ~BoardListener() = default;
    virtual void boardChange() = 0;
};

} // namespace chess
