#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "core/Board.h"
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
// Threads: move, undo, end and the turn switch up to the board copy are serialised by one lock,
// which is never held while a player or a listener is called.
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

    // Starts the turn cycle; White moves first. Returns at once.
    void begin();
    // The active player's answer. Dropped when the game is done or `turn` is not the running
    // turn (the player was activated before an undo). The move is not validated.
    void move(const Move& move, TurnId turn);
    // Takes back the last move and gives the turn to the side that made it, on this thread.
    // Ignored when there is nothing to take back. A player still thinking is told to stop.
    void undo();
    // Abandons the game: no winner, no further turn, later moves are dropped. A player still
    // thinking is told to stop, so join() soon returns.
    void end();
    // Waits for every turn thread the game has started. Not from a turn thread or a player.
    void join();

    // Whether `turn` is the turn still running: a player may stop thinking once it is not.
    bool isCurrentTurn(TurnId turn) const;

    Board& getBoard() { return *m_board; }
    bool isDone() const { return m_done.load(); }
    std::optional<Side> getWinner() const;

private:
    Game(GameDisplay* display, std::unique_ptr<Board> board, std::shared_ptr<Player> white,
        std::shared_ptr<Player> black);

    Player& playerOf(Side side) const { return side == Side::WHITE ? *m_white : *m_black; }
    // Marks a turn switch as owed and returns its ticket; with the lock held.
    std::uint64_t owePendingSwitch();
    void startTurnThread(std::uint64_t ticket);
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

    mutable std::mutex m_mutex; // guards everything below but m_done
    Side m_turn = Side::BLACK;
    TurnId m_turnId = 0;
    // Numbers the turn threads; a thread whose switch has not run yet holds the newest ticket.
    std::uint64_t m_switchTicket = 0;
    bool m_switchPending = false;
    std::optional<Side> m_winner;
    // The newest turn thread; each new one joins its predecessor first, so join() need only
    // follow the chain.
    std::thread m_lastThread;
    std::atomic<bool> m_done { false };
};

} // namespace chess
