#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/Piece.h"

namespace chess {

class Board;
class Game;

// Numbers the turns of the games. A move is accepted only with the number of the turn that is
// still running, so a player that answers after an undo or an end is ignored. No number is
// given twice in a process, so neither is an answer meant for another game.
using TurnId = std::uint64_t;

// One side's mover: the computer player or the board view for a human.
class Player
{
public:
    virtual ~Player() = default;

    // It is this player's turn: `board` is a fresh copy of the game board, now the player's own.
    // The player answers, now or later and from any thread, with game.move(move, turn), the
    // move taken from the legal moves of this copy.
    virtual void setActive(std::unique_ptr<Board> board, Side side, TurnId turn) = 0;
    // The game this player belongs to; it stays alive while it can still call this player.
    virtual void setGame(Game* game) = 0;
    // A board to keep or show without a turn: the game's own board once the game has finished,
    // and a human's while an undo or redo has handed the turn to the computer. It stays valid
    // while the game lives.
    virtual void setBoard(Board& board) = 0;
    // The answer to the turn this player may be thinking about is no longer wanted (an undo or
    // an end overtook it, or whoever drives the player said so): end it soon. Any thread, any
    // time, never with the game's lock held; a turn that begins afterwards is not affected.
    virtual void stop() {}
    // Whether a person moves for this player: the game's take-back and redo steps are measured
    // in the moves of its human side.
    virtual bool isHuman() const { return false; }
    // How a saved game names this player (its White or Black tag).
    virtual std::string name() const { return isHuman() ? "Human" : "Computer"; }
};

} // namespace chess
