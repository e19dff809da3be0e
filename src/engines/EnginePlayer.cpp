#include "engines/EnginePlayer.h"

#include "core/Board.h"
#include "core/Game.h"

namespace chess::engines {

EnginePlayer::EnginePlayer(std::unique_ptr<EngineClient> client, SearchLimits limits)
    : m_client(std::move(client))
    , m_limits(limits)
{}

EnginePlayer::~EnginePlayer() = default;

void EnginePlayer::stop()
{
    m_client->interrupt();
}

void EnginePlayer::setActive(std::unique_ptr<Board> board, Side side, TurnId turn)
{
    std::lock_guard lock(m_turnMutex);
    // A stop meant for an earlier turn is over; one for this turn comes with a turn that is no
    // longer current, which the check below sees.
    m_client->clearInterrupt();
    if (!m_game || !m_game->isCurrentTurn(turn))
        return;
    std::optional<EngineFailure> failure;
    EngineClient::Answer answer;
    if (!m_gameBegun) {
        failure = m_client->newGame(board->kind());
        m_gameBegun = !failure;
    }
    if (!failure) {
        const SearchLimits limits = m_limitsSource ? m_limitsSource(*board, side) : m_limits;
        answer = m_client->bestMove(*board, limits);
        failure = answer.failure;
    }
    if (!failure) {
        m_game->move(*answer.move, turn);
        return;
    }
    if (failure->kind == EngineFailure::Kind::STOPPED)
        return; // the answer is no longer wanted
    const std::string who = name() + (side == Side::WHITE ? " (White)" : " (Black)");
    m_game->forfeit(turn, who + " " + failure->message + ".");
}

} // namespace chess::engines
