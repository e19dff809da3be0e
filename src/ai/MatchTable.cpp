#include "ai/MatchTable.h"

#include <ostream>
#include <utility>

#include "ai/Minimax.h"
#include "boards/StandardBoard.h"
#include "core/Game.h"

namespace chess::ai {

MatchTable::MatchTable(MatchSettings settings)
    : m_settings(std::move(settings))
{}

MatchTable::~MatchTable()
{
    stop();
    std::shared_ptr<Game> game;
    {
        std::lock_guard lock(m_mutex);
        game = std::move(m_game);
    }
    if (game)
        game->join();
}

MatchPlayers MatchTable::makeComputers(const Match& match, std::ostream& console) const
{
    const auto make = [&](const Config& config, std::optional<std::uint64_t> seed) {
        Properties props = config.getProperties();
        if (m_settings.depth > 0)
            props.insert_or_assign("depth", std::to_string(m_settings.depth));
        auto player = std::make_shared<Minimax>(nullptr, std::move(props));
        player->setWorkerCount(m_settings.workers);
        player->setConsole(&console);
        if (seed)
            player->setSeed(*seed);
        return player;
    };
    return { make(*match.white, match.whiteSeed), make(*match.black, match.blackSeed) };
}

std::optional<MatchOutcome> MatchTable::play(
    const Match& match, std::ostream& console, const std::function<void()>& begun)
{
    MatchPlayers players = m_settings.players ? m_settings.players(*match.white, *match.black)
                                              : makeComputers(match, console);
    std::shared_ptr<Game> game
        = Game::create(nullptr, std::make_unique<StandardBoard>(Promotions::QUEEN),
            std::move(players.white), std::move(players.black));
    // The tuning run scores wins, losses and stalemates under its own move cap; a drawn
    // position plays on until one of those.
    game->setDrawRules(false);
    game->addListener(this);

    std::shared_ptr<Game> dropped;
    {
        std::lock_guard lock(m_mutex);
        if (m_stopped)
            return std::nullopt;
        dropped = std::exchange(m_game, game);
        m_console = &console;
        m_outcome.reset();
        console << match.white->toString() << '\n' << match.black->toString() << std::endl;
    }
    dropped.reset(); // its threads were joined when it ended
    game->begin();
    if (begun)
        begun();

    std::optional<MatchOutcome> outcome;
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_outcome || m_stopped; });
        outcome = m_stopped ? std::nullopt : m_outcome;
        m_console = nullptr;
    }
    // A stop ends the game here; a finished game has started no further turn, and its last
    // thread is only returning from the listener call.
    if (!outcome)
        game->end();
    game->join();
    return outcome;
}

void MatchTable::stop()
{
    std::lock_guard lock(m_mutex);
    m_stopped = true;
    m_changed.notify_all();
}

void MatchTable::gameEvent(Game& game)
{
    std::lock_guard lock(m_mutex);
    if (&game != m_game.get() || m_outcome || !m_console)
        return;
    std::ostream& console = *m_console;
    // A finished game is scored by its result, even when its last move also took it past the
    // move limit.
    if (game.isDone()) {
        console << "Game complete: " << std::endl;
        const std::optional<Side> winner = game.getWinner();
        if (winner == Side::WHITE) {
            console << "White wins." << std::endl;
            m_outcome = MatchOutcome::WHITE_WINS;
        } else if (winner == Side::BLACK) {
            console << "Black wins." << std::endl;
            m_outcome = MatchOutcome::BLACK_WINS;
        } else {
            console << "Stalemate." << std::endl;
            m_outcome = MatchOutcome::STALEMATE;
        }
    } else if (game.getBoard().moveCount() > MAX_MOVES) {
        console << "Game timeout!" << std::endl;
        game.end();
        m_outcome = MatchOutcome::TIMEOUT;
    } else {
        return;
    }
    m_changed.notify_all();
}

} // namespace chess::ai
