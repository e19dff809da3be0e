#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <stop_token>
#include <string_view>

#include "ai/Evaluation.h"
#include "ai/Properties.h"
#include "core/Move.h"
#include "core/MoveList.h"
#include "core/Player.h"

namespace chess {
class StatusDisplay;
}

namespace chess::ai {

// The computer player. Each turn it lists its legal moves, shuffles them and lets one search
// worker per processor take them one at a time: a worker applies the move to its own board
// copy, searches the replies to the configured depth and reports the score. The best score
// reported first wins; the player then prints the time taken and answers the game.
//
// Threads: setActive runs on the game's turn thread (or the thread that called undo) and
// starts and joins the workers itself; one turn runs at a time per player. The player's lock
// guards the queue of root moves, the best move and score, and the progress updates; the
// settings are fixed at construction and only read afterwards. stop() may come from any thread.
//
// Stopping: a turn ends within a few milliseconds of stop(), of a request on the stop token
// given to think(), or of its game's undo or end (the game calls stop()). The workers then
// abandon the root moves they are searching and take no more; the result is marked `stopped`.
class Minimax : public Player
{
public:
    // Milliseconds per second.
    static constexpr double MILLI = 1000.0;

    // What one turn found: the move to play (absent when the side has no legal move), its
    // score, the number of searched positions and the workers used.
    //
    // A stopped turn has `stopped` set: `move` is then the best of the root moves searched in
    // full, with its score, or, when none was, the first root move taken with a score of
    // -infinity (absent only if the turn was overtaken before it began); `nodes` counts what
    // was searched.
    struct Result
    {
        std::optional<Move> move;
        double score = 0.0;
        std::uint64_t nodes = 0;
        double seconds = 0.0;
        int workers = 0;
        bool stopped = false;
    };

    // With the packed "default" configuration.
    explicit Minimax(StatusDisplay* statusBar);
    // Reads the settings from `props`; throws ConfigError when a key is missing, a value is
    // not a number or the depth is below 1. `statusBar` may be null and must outlive the player.
    Minimax(StatusDisplay* statusBar, Properties props);
    ~Minimax() override;
    Minimax(const Minimax&) = delete;
    Minimax& operator=(const Minimax&) = delete;

    // The packed configuration `name` ("default"); an unknown name prints one line and gives
    // an empty table.
    static Properties getConfig(std::string_view name);

    void setActive(std::unique_ptr<Board> board, Side side, TurnId turn) override;
    void setGame(Game* game) override;
    void setBoard(Board& board) override;
    // Ends the turn being searched now, if any, within a few milliseconds; setActive then
    // answers with the stopped result, and think() returns it. Any thread. A turn that begins
    // after the call is not affected: to stop a turn that may not have begun yet, pass a
    // stop token to think().
    void stop() override;

    // One turn without a game: everything setActive does except answering. A stop requested
    // on `stopToken`, before or during the turn, stops it as stop() would.
    Result think(std::unique_ptr<Board> board, Side side, std::stop_token stopToken = {});

    // Between turns only. Workers per turn; 0 (the default) means one per processor.
    void setWorkerCount(int count);
    // Between turns only. Makes the shuffles of the following turns repeatable.
    void setSeed(std::uint64_t seed);
    // Between turns only. Where the two lines per turn go (standard output by default);
    // null keeps the player quiet.
    void setConsole(std::ostream* console);

    int getMaxDepth() const { return m_maxDepth; }
    const PieceValues& getValues() const { return m_values; }
    const Weights& getWeights() const { return m_weights; }
    const Properties& getProperties() const { return m_config; }

private:
    // One turn; `turn` is the game's number for it, absent for think().
    Result playTurn(std::unique_ptr<Board> board, Side side, std::optional<TurnId> turn,
        std::stop_token stopToken);
    // False once an undo or an end has overtaken the turn being searched: its answer would be
    // dropped, so the workers stop taking root moves and the status bar is left alone.
    bool isWanted() const;
    std::optional<Move> getNextMove();
    void report(const Move& move, double score);
    double readBestScore();
    // The body of a search worker; returns the number of positions it searched.
    std::uint64_t run();
    // The same on a compact copy of the turn board, for the boards the fast generator handles.
    std::uint64_t runCompact();

    StatusDisplay* const m_progress;
    const Properties m_config;
    PieceValues m_values {};
    int m_maxDepth = 0;
    Weights m_weights;

    Game* m_game = nullptr;
    int m_workerCount = 0;
    std::ostream* m_console;
    std::mt19937_64 m_random;

    // Held for a whole turn, so that a stale activation finishes before the next one begins.
    std::mutex m_turnMutex;
    // The current turn, written before the workers start and only read while they run.
    std::unique_ptr<Board> m_turnBoard;
    std::optional<TurnId> m_turn;
    Side m_side = Side::WHITE;
    std::int64_t m_startTime = 0;
    // Raised by stop(); lowered when a turn begins. Workers read it relaxed, through Search.
    std::atomic<bool> m_stop { false };

    std::mutex m_mutex; // guards everything below, and the progress updates
    Board* m_board = nullptr; // the turn's board, or the one given by setBoard
    std::optional<MoveList> m_moves;
    std::optional<Move> m_selected;
    double m_bestScore = 0.0;
    bool m_cutShort = false; // a stop abandoned a root move or left some unsearched
    // m_bestScore for the workers' searches to read at every node, without the lock.
    std::atomic<double> m_sharedBound { 0.0 };
};

} // namespace chess::ai
