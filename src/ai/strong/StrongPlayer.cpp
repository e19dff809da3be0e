#include "ai/strong/StrongPlayer.h"

#include <algorithm>
#include <string>
#include <thread>

#include "core/Board.h"
#include "core/Game.h"
#include "core/StatusDisplay.h"

namespace chess::ai::strong {

StrongPlayer::StrongPlayer(StatusDisplay* statusBar, Level level, int threads)
    : m_progress(statusBar)
    , m_level(level == Level::STANDARD ? Level::STRONGEST : level)
    , m_random(std::random_device {}())
    , m_search(64)
{
    m_search.setThreads(
        threads > 0 ? threads : std::max(1, static_cast<int>(std::thread::hardware_concurrency())));
}

void StrongPlayer::setGame(Game* game)
{
    m_game = game;
}

void StrongPlayer::setBoard(Board& /*board*/)
{
    // Nothing is painted from this player; the game keeps its own board.
}

void StrongPlayer::stop()
{
    m_stop.store(true);
    m_search.stop();
}

void StrongPlayer::setActive(std::unique_ptr<Board> board, Side side, TurnId turn)
{
    const Result result = playTurn(std::move(board), side, turn, {});
    if (result.move && m_game)
        m_game->move(*result.move, turn);
}

StrongPlayer::Result StrongPlayer::think(
    std::unique_ptr<Board> board, Side side, std::stop_token stopToken)
{
    return playTurn(std::move(board), side, std::nullopt, std::move(stopToken));
}

bool StrongPlayer::isWanted(std::optional<TurnId> turn) const
{
    if (m_stop.load())
        return false;
    return !turn || !m_game || m_game->isCurrentTurn(*turn);
}

StrongPlayer::Result StrongPlayer::playTurn(
    std::unique_ptr<Board> board, Side side, std::optional<TurnId> turn, std::stop_token stopToken)
{
    std::lock_guard turnLock(m_turnMutex);
    Result result;
    m_stop.store(false);
    // Runs at once when the stop was requested before.
    const std::stop_callback onStop(stopToken, [this] { stop(); });
    if (!isWanted(turn))
        return result;
    const std::optional<SearchBoard> root = SearchBoard::from(*board, side);
    if (!root) {
        // A board the strong search cannot hold: any legal move keeps the game going.
        MoveList moves = board->allMoves(side, true);
        if (!moves.isEmpty())
            result.move = moves.get(0);
        return result;
    }
    Limits limits = levelLimits(m_level, m_random());
    // A clock caps the level's time: a time-capped search stops between its iterations.
    if (const std::int64_t budget = m_timeBudget.load(); budget >= 0) {
        const std::int64_t ceiling = std::max<std::int64_t>(budget, 1);
        limits.hardMillis = limits.hardMillis > 0 ? std::min(limits.hardMillis, ceiling) : ceiling;
        limits.softMillis = limits.softMillis > 0 ? std::min(limits.softMillis, ceiling) : ceiling;
    }
    // The levels held back by a node cap fill the bar with the positions searched: their time
    // is only a ceiling, which they rarely reach.
    const bool byNodes = limits.nodes != 0;
    if (m_progress) {
        m_progress->setValue(0);
        m_progress->setMaximum(static_cast<int>(
            byNodes ? limits.nodes : static_cast<std::uint64_t>(limits.softMillis)));
        m_progress->setStatus("Thinking (" + std::string(settingsOf(m_level).name) + ") ...");
    }
    const SearchResult found = m_search.search(
        *root, limits,
        [this, byNodes](const SearchInfo& info) {
            if (m_progress)
                m_progress->setValue(static_cast<int>(
                    byNodes ? info.nodes : static_cast<std::uint64_t>(info.millis)));
        },
        [this, turn] { return isWanted(turn); });
    result.info = found.info;
    // A stopped search still answers with its best move so far; the game drops the answer to
    // a turn it has moved past.
    if (found.move != 0)
        result.move = SearchBoard::toRulesMove(*board, side, found.move);
    return result;
}

std::string StrongPlayer::name() const
{
    return "Computer (" + std::string(settingsOf(m_level).name) + ")";
}

} // namespace chess::ai::strong
