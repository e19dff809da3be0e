#include "core/Game.h"

#include "core/GameDisplay.h"
#include "core/GameListener.h"
#include "core/StatusDisplay.h"

namespace chess {

namespace {

    // Turn numbers are unique in the process, not only in one game: an answer or a click meant
    // for a game that has been replaced can never be taken for a turn of the next one.
    TurnId nextTurnId()
    {
        static std::atomic<TurnId> last { 0 };
        return last.fetch_add(1, std::memory_order_relaxed) + 1;
    }

} // namespace

std::shared_ptr<Game> Game::create(GameDisplay* display, std::unique_ptr<Board> board,
    std::shared_ptr<Player> white, std::shared_ptr<Player> black)
{
    std::shared_ptr<Game> game(
        new Game(display, std::move(board), std::move(white), std::move(black)));
    game->m_white->setGame(game.get());
    game->m_black->setGame(game.get());
    return game;
}

Game::Game(GameDisplay* display, std::unique_ptr<Board> board, std::shared_ptr<Player> white,
    std::shared_ptr<Player> black)
    : m_display(display)
    , m_board(std::move(board))
    , m_white(std::move(white))
    , m_black(std::move(black))
{}

Game::~Game()
{
    // The last owner may be the newest turn thread itself, ending: it cannot join itself.
    if (m_lastThread.joinable()) {
        if (m_lastThread.get_id() == std::this_thread::get_id())
            m_lastThread.detach();
        else
            m_lastThread.join();
    }
}

void Game::addListener(GameListener* listener)
{
    m_listeners.push_back(listener);
}

std::optional<Side> Game::getWinner() const
{
    std::lock_guard lock(m_mutex);
    return m_winner;
}

bool Game::isCurrentTurn(TurnId turn) const
{
    std::lock_guard lock(m_mutex);
    return !m_done && turn == m_turnId;
}

void Game::begin()
{
    std::uint64_t ticket = 0;
    {
        std::lock_guard lock(m_mutex);
        m_done = false;
        m_turn = Side::BLACK; // the first switch gives the turn to White
        ticket = owePendingSwitch();
    }
    notifyListeners();
    if (!m_done)
        startTurnThread(ticket);
}

std::uint64_t Game::owePendingSwitch()
{
    // Owed from the moment a move is applied, not only once its thread runs: an undo in
    // between must know that the turn has yet to pass.
    m_switchPending = true;
    return ++m_switchTicket;
}

void Game::startTurnThread(std::uint64_t ticket)
{
    std::lock_guard lock(m_mutex);
    m_lastThread = std::thread(
        [self = shared_from_this(), previous = std::move(m_lastThread), ticket]() mutable {
            // The previous turn thread has handed over its turn and is ending, or has ended.
            if (previous.joinable())
                previous.join();
            self->switchTurns(ticket);
        });
}

void Game::switchTurns(std::optional<std::uint64_t> ticket)
{
    std::unique_ptr<Board> copy;
    Side side {};
    TurnId turn = 0;
    {
        std::lock_guard lock(m_mutex);
        if (m_done || (ticket && *ticket != m_switchTicket))
            return;
        m_switchPending = false;
        m_turn = Piece::opposite(m_turn);
        turn = m_turnId = nextTurnId();
        side = m_turn;
        if (m_display) {
            m_display->getProgress().setValue(0);
            m_display->setStatus(side == Side::WHITE ? "White's turn." : "Black's turn.");
        }
        copy = m_board->copy();
    }
    playerOf(side).setActive(std::move(copy), side, turn);
}

void Game::move(const Move& move, TurnId turn)
{
    std::unique_lock lock(m_mutex);
    if (m_done || turn != m_turnId)
        return;
    m_turnId = nextTurnId(); // one answer per turn
    m_board->move(move);
    const Side opp = Piece::opposite(m_turn);
    const char* result = nullptr;
    if (m_board->checkmate(opp)) {
        result = opp == Side::BLACK ? "White wins!" : "Black wins!";
        m_winner = m_turn;
    } else if (m_board->stalemate(opp)) {
        result = "Stalemate!";
    }
    if (result) {
        if (m_display) {
            m_display->setStatus(result);
            m_display->endGame();
        }
        m_done = true;
        lock.unlock();
        m_white->setBoard(*m_board);
        m_black->setBoard(*m_board);
        notifyListeners();
        return;
    }
    const std::uint64_t ticket = owePendingSwitch();
    lock.unlock();
    notifyListeners();
    if (!m_done)
        startTurnThread(ticket);
}

void Game::undo()
{
    {
        std::lock_guard lock(m_mutex);
        if (m_done || m_board->moveCount() == 0)
            return;
        if (m_switchPending) {
            // A move was made and its turn thread has not passed the turn yet: pass it here
            // instead, so the switch below returns the turn to the side that moved.
            m_turn = Piece::opposite(m_turn);
            m_switchPending = false;
            ++m_switchTicket;
        }
        m_turnId = nextTurnId(); // whoever is thinking now answers a position that is gone
        m_board->undo();
    }
    stopPlayers();
    switchTurns(std::nullopt);
}

void Game::end()
{
    {
        std::lock_guard lock(m_mutex);
        m_winner.reset();
        m_done = true;
    }
    stopPlayers();
}

void Game::stopPlayers()
{
    m_white->stop();
    if (m_black != m_white)
        m_black->stop();
}

void Game::join()
{
    for (;;) {
        std::thread newest;
        {
            std::lock_guard lock(m_mutex);
            newest = std::move(m_lastThread);
        }
        if (!newest.joinable())
            return;
        if (newest.get_id() == std::this_thread::get_id()) {
            newest.detach(); // called from a turn thread after all: it ends on its own
            return;
        }
        newest.join();
    }
}

void Game::notifyListeners()
{
    for (GameListener* listener : m_listeners)
        listener->gameEvent(*this);
}

} // namespace chess
