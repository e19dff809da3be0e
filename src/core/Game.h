#pragma once

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/Board.h"
#include "core/Outcome.h"
#include "core/Player.h"

namespace chess {

class GameDisplay;
class GameListener;

// One game between two players on one board. Each turn runs on a short-lived thread of its
// own: the game flips the side, shows whose turn it is, copies its board and activates that
// side's player, which answers through move().
//
// Ownership: made with create() and held by shared_ptr; every turn thread holds the game too,
// so it outlives end() while its threads finish. The game owns its board and keeps the players
// it was given alive. The display and the listeners are not owned and must outlive the game's
// threads (join() waits for them).
//
// Threads: move, undo, takeBack, redo, end and the turn switch up to the board copy are
// serialised by one lock, which is never held while a player or a listener is called.
class Game : public std::enable_shared_from_this<Game>
{
public:
    static std::shared_ptr<Game> create(GameDisplay* display, std::unique_ptr<Board> board,
        std::shared_ptr<Player> white, std::shared_ptr<Player> black);
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // Before begin only.
    void addListener(GameListener* listener);
    // Whether threefold repetition, the fifty-move rule and insufficient material end the
    // game as a draw (checkmate and stalemate always end it). On unless turned off; before
    // begin only. The tuning run plays without them, under its own move cap.
    void setDrawRules(bool on) { m_drawRules = on; }

    // Starts the turn cycle with the board's side to move (White on a starting setup).
    // Returns at once.
    void begin();
    // The active player's answer. Dropped when the game is done or `turn` is not the running
    // turn (the player was activated before an undo). The move is not validated.
    void move(const Move& move, TurnId turn);
    // The player of the running turn `turn` breaks off the game (an engine that moved
    // illegally, crashed or did not answer): its opponent wins by forfeit and the display
    // shows `message` followed by the outcome's text. Dropped like move() when `turn` is not
    // the running turn.
    void forfeit(TurnId turn, const std::string& message);
    // Takes back the last move and gives the turn to the side that made it, on this thread.
    // Ignored when there is nothing to take back. A player still thinking is told to stop.
    void undo();
    // The player's "Undo": against the computer, back to before the human's last move (the
    // computer's reply goes with it, and a search for the computer's answer is abandoned);
    // with two humans or two computers, one move. Also after the game has finished, which then
    // goes on. Moves taken back can be redone until a new move is made.
    void takeBack();
    // The player's "Redo": forward again to the next turn of the human (against the computer),
    // or one move (two humans or two computers).
    void redo();
    [[nodiscard]] bool canTakeBack() const;
    [[nodiscard]] bool canRedo() const;
    // Abandons the game: no winner, no further turn, later moves are dropped. A player still
    // thinking is told to stop, so join() soon returns.
    void end();
    // Ends a running game with an outcome the board did not decide: a flag fall, a
    // resignation, a draw by agreement. The display shows its text and the players and
    // listeners are told as after a mate; a player still thinking is told to stop. False when
    // the game was already done. Take-back goes on from it as from any finished game.
    bool conclude(const Outcome& outcome);
    // Waits for every turn thread the game has started. Not from a turn thread or a player.
    void join();

    // Whether `turn` is the turn still running: a player may stop thinking once it is not.
    bool isCurrentTurn(TurnId turn) const;

    Board& getBoard() { return *m_board; }
    bool isDone() const { return m_done.load(); }
    std::optional<Side> getWinner() const;
    // How the game ended; nothing while it runs, after end() or after a take-back.
    std::optional<Outcome> getOutcome() const;
    // The side whose turn the game board's position is: White after an even number of moves.
    Side sideToMove() const;
    // Whether a person plays `side`.
    bool isHuman(Side side) const { return playerOf(side).isHuman(); }
    // Who plays `side`, to describe it (a saved game names the computer's level).
    const Player& getPlayer(Side side) const { return playerOf(side); }
    Player& getPlayer(Side side) { return playerOf(side); }

private:
    Game(GameDisplay* display, std::unique_ptr<Board> board, std::shared_ptr<Player> white,
        std::shared_ptr<Player> black);

    Player& playerOf(Side side) const { return side == Side::WHITE ? *m_white : *m_black; }
    // The side that makes the move with index `ply` of the history (0 = the first move).
    Side moverOf(int ply) const;
    // sideToMove with the lock held.
    Side nextMover() const { return moverOf(m_board->moveCount()); }
    // The human side when exactly one side is human.
    std::optional<Side> loneHuman() const;
    // How many moves takeBack and redo would step over now; 0 when they cannot. With the lock.
    int takeBackPlies() const;
    int redoPlies() const;
    // Takes `plies` moves back on the game board, keeping them for redo, and leaves the turn
    // owed to the side to move; false when it cannot. With the lock.
    bool stepBack(int plies);
    // After a move was applied with the lock held: the status text when it ended the game
    // (checkmate, stalemate or, with the draw rules on, a draw), which is then recorded;
    // nullptr otherwise.
    const char* judge(Side mover);
    // Tells the display, the players and the listeners that the game has finished; releases
    // `lock` first where the players and listeners are called.
    void finish(const char* result, std::unique_lock<std::mutex>& lock);
    // Gives the turn to the side to move after a step back or forward: at once on this thread
    // to a human, on a turn thread to the computer, whose search must not hold up the caller.
    void resumeAfterStep(std::unique_lock<std::mutex>& lock);
    // After a step that gives the turn to `mover`: a human player of the other side, waiting
    // now, shows the game board and takes no moves. Without the lock, before the turn passes.
    void showGameBoardWhileWaiting(Side mover);
    // Marks a turn switch as owed and returns its ticket; with the lock held.
    std::uint64_t owePendingSwitch();
    void startTurnThread(std::uint64_t ticket);
    // A turn thread is through its switch; with the lock not held.
    void turnThreadDone();
    // Flips the side, shows the turn and activates its player with a fresh copy. A turn thread
    // passes the ticket it was started with and does nothing once an undo has taken its place.
    void switchTurns(std::optional<std::uint64_t> ticket);
    void notifyListeners();
    // Tells both players that the turn in progress is overtaken; without the lock.
    void stopPlayers();

    GameDisplay* const m_display;
    const std::unique_ptr<Board> m_board;
    const std::shared_ptr<Player> m_white;
    const std::shared_ptr<Player> m_black;
    std::vector<GameListener*> m_listeners;
    bool m_drawRules = true; // set before the turn threads start

    mutable std::mutex m_mutex; // guards everything below but m_done
    Side m_turn = Side::BLACK;
    TurnId m_turnId = 0;
    // Numbers the turn threads; a thread whose switch has not run yet holds the newest ticket.
    std::uint64_t m_switchTicket = 0;
    bool m_switchPending = false;
    std::optional<Outcome> m_outcome;
    bool m_abandoned = false; // end() was called: nothing steps back or forward any more
    // Moves taken back, the most recent last: redo applies them again from the back.
    std::vector<Move> m_redo;
    // The newest turn thread; each new one joins its predecessor first, so join() need only
    // follow the chain.
    std::thread m_lastThread;
    // Turn threads started and not yet through their switch. join() takes the newest thread only
    // once none is, or it would cut the chain by which the next thread waits for the last.
    int m_runningTurnThreads = 0;
    std::condition_variable m_turnThreadsIdle;
    std::atomic<bool> m_done { false };
};

} // namespace chess
