#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "ai/Config.h"
#include "core/GameListener.h"

namespace chess {
class Game;
class Player;
} // namespace chess

namespace chess::ai {

// How a game of the tuning ring ended, as the run scores it.
enum class MatchOutcome
{
    WHITE_WINS,
    BLACK_WINS,
    STALEMATE,
    TIMEOUT
};

// One game of a generation's ring: member `index` as White against the next member as Black.
// It holds everything needed to play the game, so any thread or process can play it and get
// the same game.
struct Match
{
    int index = 0;
    std::shared_ptr<const Config> white;
    std::shared_ptr<const Config> black;
    // Seeds of the two computer players' move shuffles; absent, each player seeds itself.
    std::optional<std::uint64_t> whiteSeed;
    std::optional<std::uint64_t> blackSeed;
};

// A finished match: its outcome and, when it was played into a buffer, every line it printed.
struct MatchResult
{
    MatchOutcome outcome = MatchOutcome::STALEMATE;
    std::string console;
};

struct MatchPlayers
{
    std::shared_ptr<Player> white;
    std::shared_ptr<Player> black;
};
// Makes the two players of a game from the members' configurations. Called from whichever
// thread plays the match, so it must be safe to call from several threads at once.
using MatchPlayerFactory = std::function<MatchPlayers(const Config& white, const Config& black)>;

// How matches are played, the same on every thread and process of a run.
struct MatchSettings
{
    // Two computer players without a status bar when empty.
    MatchPlayerFactory players;
    // When above 0, the computer players search this many plies instead of the
    // configuration's depth (which stays as it is in the population and on the console).
    int depth = 0;
    // Search workers per computer turn; 0 means one per processor.
    int workers = 0;
};

// Plays matches one at a time on the calling thread's behalf: play() begins a game and waits
// for its end, printing what the run prints for it. The longest a game runs is MAX_MOVES moves.
//
// Threads: play() from one thread at a time; gameEvent comes from the game's threads and
// stop() from any other thread. m_mutex guards the running game's state; the console belongs
// to the running game until play() returns.
class MatchTable final : public GameListener
{
public:
    static constexpr int MAX_MOVES = 75;

    explicit MatchTable(MatchSettings settings);
    // Stops and waits for the game's threads.
    ~MatchTable() override;
    MatchTable(const MatchTable&) = delete;
    MatchTable& operator=(const MatchTable&) = delete;

    // Prints the two configurations, plays the game with the players' lines going to
    // `console`, and prints its result there. Absent when stop() came first. `begun` is called
    // once the game has begun. Throws when the players cannot be made.
    std::optional<MatchOutcome> play(
        const Match& match, std::ostream& console, const std::function<void()>& begun = nullptr);
    // Ends the game in progress; play() returns without an outcome, now and from now on.
    void stop();

    void gameEvent(Game& game) override;

private:
    MatchPlayers makeComputers(const Match& match, std::ostream& console) const;

    const MatchSettings m_settings;

    std::mutex m_mutex; // guards everything below
    std::condition_variable m_changed;
    // The game in progress, or the last one: a player of the next game may still look at it
    // while the next one is made (tests do), so it is dropped when the next one begins.
    std::shared_ptr<Game> m_game;
    std::ostream* m_console = nullptr;
    std::optional<MatchOutcome> m_outcome;
    bool m_stopped = false;
};

} // namespace chess::ai
