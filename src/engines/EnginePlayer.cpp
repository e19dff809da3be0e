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
    Game* const game = m_game.load();
    if (!game || !game->isCurrentTurn(turn))
        return;
    std::optional<EngineFailure> failure;
    EngineClient::Answer answer;
    if (m_newGameOwed.exchange(false))
        failure = m_client->newGame(board->kind());
    if (!failure) {
        const SearchLimits limits = m_limitsSource ? m_limitsSource(*board, side) : m_limits;
        answer = m_client->bestMove(*board, limits);
        failure = answer.failure;
    }
    if (!failure) {
        game->move(*answer.move, turn);
        return;
    }
    if (failure->kind == EngineFailure::Kind::STOPPED)
        return; // the answer is no longer wanted
    const std::string who = name() + (side == Side::WHITE ? " (White)" : " (Black)");
    game->forfeit(turn, who + " " + failure->message + ".");
}

} // namespace chess::engines
