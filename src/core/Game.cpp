#include "core/Game.h"

#include <cassert>

#include "boards/DrawRules.h"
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

    // The game whose turn thread this is, if it is one: join() from there would wait for itself.
    thread_local const Game* t_turnThreadOf = nullptr;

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
    return m_outcome ? m_outcome->winner : std::nullopt;
}

std::optional<Outcome> Game::getOutcome() const
{
    std::lock_guard lock(m_mutex);
    return m_outcome;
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
        std::unique_lock lock(m_mutex);
        m_done = false;
        // The first switch gives the turn to the side to move: White on a starting setup.
        m_turn = Piece::opposite(nextMover());
        // A game that goes on from a position where it is already over (an opened game that
        // ended in mate) finishes at once. A board without the king to move has no such end.
        if (m_board->findKing(nextMover())) {
            if (const char* result = judge(m_turn)) {
                finish(result, lock);
                return;
            }
        }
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
    ++m_runningTurnThreads;
    m_lastThread = std::thread(
        [self = shared_from_this(), previous = std::move(m_lastThread), ticket]() mutable {
            t_turnThreadOf = self.get();
            // The previous turn thread has handed over its turn and is ending, or has ended.
            if (previous.joinable())
                previous.join();
            self->switchTurns(ticket);
            self->turnThreadDone();
        });
}

void Game::turnThreadDone()
{
    std::lock_guard lock(m_mutex);
    --m_runningTurnThreads;
    m_turnThreadsIdle.notify_all();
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
    m_redo.clear(); // a new move starts a new line: what was taken back is gone
    m_board->move(move);
    if (const char* result = judge(m_turn)) {
        finish(result, lock);
        return;
    }
    const std::uint64_t ticket = owePendingSwitch();
    lock.unlock();
    notifyListeners();
    if (!m_done)
        startTurnThread(ticket);
}

void Game::forfeit(TurnId turn, const std::string& message)
{
    std::unique_lock lock(m_mutex);
    if (m_done || turn != m_turnId)
        return;
    m_turnId = nextTurnId();
    m_outcome = Outcome { Outcome::Reason::FORFEIT, Piece::opposite(m_turn) };
    const std::string text = message + " " + std::string(m_outcome->statusText());
    finish(text.c_str(), lock);
}

const char* Game::judge([[maybe_unused]] Side mover)
{
    // The side now to move is the mover's opponent: mated, stalemated, or drawn.
    m_outcome = gameOutcome(*m_board, m_drawRules);
    assert(!m_outcome || !m_outcome->winner || m_outcome->winner == mover);
    // The texts are literals, so their views end in a null.
    return m_outcome ? m_outcome->statusText().data() : nullptr;
}

void Game::finish(const char* result, std::unique_lock<std::mutex>& lock)
{
    if (m_display) {
        m_display->getProgress().setValue(0); // the last search's bar is over with the game
        m_display->setStatus(result);
        m_display->endGame();
    }
    m_done = true;
    lock.unlock();
    m_white->setBoard(*m_board);
    m_black->setBoard(*m_board);
    notifyListeners();
}

void Game::undo()
{
    {
        std::lock_guard lock(m_mutex);
        if (m_done || !stepBack(1))
            return;
        m_switchPending = false;
    }
    stopPlayers();
    showGameBoardWhileWaiting(sideToMove());
    switchTurns(std::nullopt);
}

Side Game::sideToMove() const
{
    std::lock_guard lock(m_mutex);
    return nextMover();
}

Side Game::moverOf(int ply) const
{
    // The board knows who moves now (a set-up position may start with Black); plies alternate.
    const Side now = m_board->sideToMove();
    return (ply - m_board->moveCount()) % 2 == 0 ? now : Piece::opposite(now);
}

std::optional<Side> Game::loneHuman() const
{
    const bool white = m_white->isHuman();
    if (white == m_black->isHuman())
        return std::nullopt;
    return white ? Side::WHITE : Side::BLACK;
}

int Game::takeBackPlies() const
{
    const int count = m_board->moveCount();
    if (m_abandoned || count == 0)
        return 0;
    const std::optional<Side> human = loneHuman();
    if (!human)
        return 1;
    // Back to before the human's last move: the computer's replies after it go too, or the
    // computer would at once play again what was taken back.
    for (int plies = 1; plies <= count; ++plies) {
        if (moverOf(count - plies) == *human)
            return plies;
    }
    return 0; // the computer has made the only move so far
}

int Game::redoPlies() const
{
    if (m_abandoned || m_done || m_redo.empty())
        return 0;
    const std::optional<Side> human = loneHuman();
    if (!human)
        return 1;
    const int count = m_board->moveCount();
    const int available = static_cast<int>(m_redo.size());
    int plies = 1;
    while (plies < available && moverOf(count + plies) != *human)
        ++plies;
    return plies;
}

bool Game::canTakeBack() const
{
    std::lock_guard lock(m_mutex);
    return takeBackPlies() > 0;
}

bool Game::canRedo() const
{
    std::lock_guard lock(m_mutex);
    return redoPlies() > 0;
}

bool Game::stepBack(int plies)
{
    if (m_abandoned || plies <= 0 || m_board->moveCount() < plies)
        return false;
    // A turn thread not yet run would hand the turn on from a position that is gone.
    ++m_switchTicket;
    m_switchPending = true;
    m_turnId = nextTurnId(); // whoever is thinking now answers a position that is gone
    for (int i = 0; i < plies; ++i) {
        m_redo.push_back(*m_board->last());
        m_board->undo();
    }
    // A finished game goes on from the earlier position.
    m_done = false;
    m_outcome.reset();
    // The switch that follows flips the turn to the side to move.
    m_turn = Piece::opposite(nextMover());
    return true;
}

void Game::takeBack()
{
    std::unique_lock lock(m_mutex);
    if (!stepBack(takeBackPlies()))
        return;
    resumeAfterStep(lock);
}

void Game::redo()
{
    std::unique_lock lock(m_mutex);
    const int plies = redoPlies();
    if (plies == 0)
        return;
    ++m_switchTicket;
    m_turnId = nextTurnId(); // a computer thinking now answers a position that is gone
    for (int i = 0; i < plies; ++i) {
        const Side mover = nextMover();
        m_board->move(m_redo.back());
        m_redo.pop_back();
        if (const char* result = judge(mover)) {
            m_turn = mover;
            m_switchPending = false;
            finish(result, lock);
            stopPlayers(); // a computer still thinking about the position that is gone
            return;
        }
    }
    m_turn = Piece::opposite(nextMover());
    m_switchPending = true;
    resumeAfterStep(lock);
}

void Game::resumeAfterStep(std::unique_lock<std::mutex>& lock)
{
    const Side mover = nextMover();
    const bool human = playerOf(mover).isHuman();
    std::optional<std::uint64_t> ticket;
    if (human)
        m_switchPending = false;
    else
        ticket = owePendingSwitch();
    lock.unlock();
    stopPlayers(); // a computer still thinking about the position that is gone
    notifyListeners();
    showGameBoardWhileWaiting(mover);
    if (human)
        switchTurns(std::nullopt);
    else
        startTurnThread(*ticket);
}

void Game::showGameBoardWhileWaiting(Side mover)
{
    // After a step the other side's human may still hold the copy of a turn that is gone: its
    // view would show a position the game has left and take moves the game drops.
    Player& waiting = playerOf(Piece::opposite(mover));
    if (&waiting != &playerOf(mover) && waiting.isHuman())
        waiting.setBoard(*m_board);
}

void Game::end()
{
    {
        std::lock_guard lock(m_mutex);
        m_outcome.reset();
        m_done = true;
        m_abandoned = true;
    }
    stopPlayers();
}

bool Game::conclude(const Outcome& outcome)
{
    {
        std::unique_lock lock(m_mutex);
        if (m_done)
            return false;
        m_turnId = nextTurnId(); // a move still on its way is dropped
        m_outcome = outcome;
        finish(outcome.statusText().data(), lock);
    }
    stopPlayers();
    return true;
}

void Game::stopPlayers()
{
    m_white->stop();
    if (m_black != m_white)
        m_black->stop();
}

void Game::join()
{
    std::thread newest;
    {
        std::unique_lock lock(m_mutex);
        if (t_turnThreadOf != this) {
            m_turnThreadsIdle.wait(lock, [this] { return m_runningTurnThreads == 0; });
        }
        newest = std::move(m_lastThread);
    }
    if (!newest.joinable())
        return;
    if (newest.get_id() == std::this_thread::get_id())
        newest.detach(); // called from a turn thread after all: it ends on its own
    else if (t_turnThreadOf != this)
        newest.join();
    else
        newest.detach(); // a later turn thread waits for this one: it cannot be waited for here
}

void Game::notifyListeners()
{
    for (GameListener* listener : m_listeners)
        listener->gameEvent(*this);
}

} // namespace chess
