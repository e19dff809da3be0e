#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>

#include <QString>
#include <QWidget>

#include "core/GameListener.h"

namespace chess {
class Game;
class Player;
} // namespace chess

namespace chess::gui {

class BoardPanel;

// The board view alone, for embedding in another program's window: a fixed game on the
// standard board, the person at the view playing White against the computer player. When the
// game ends, a modal information box names the result.
//
// Ownership: the view is this widget's child and fills it; the host holds the game, which owns
// the board the view was made on. Destroying the host ends the game and waits for its threads.
//
// Threads: init and the result box run on the event thread. gameEvent comes from whichever
// thread made the move: the event thread after the person's move (the box opens there at once)
// or a turn thread after the computer's, which asks the event thread for the box and waits,
// without any lock, until it has been dismissed or the host is going away.
class ChessHost : public QWidget, public GameListener
{
public:
    explicit ChessHost(QWidget* parent = nullptr);
    ~ChessHost() override;

    // Once, on the event thread: installs the native style, makes the board, the view and the
    // game, and begins it; the view then waits for White's first move.
    void init();

    // Before init: plays Black instead of the computer player (tests).
    void setBlackPlayer(std::shared_ptr<Player> player);

    void gameEvent(Game& game) override;

    BoardPanel* getPanel() const { return m_panel; }

private:
    // Event thread: puts the final position on screen, then shows the box until dismissed.
    void showResult(const QString& message);

    BoardPanel* m_panel = nullptr; // child widget, made by init
    std::shared_ptr<Player> m_black;
    std::shared_ptr<Game> m_game;

    // Between a turn thread waiting for its box and the event thread.
    std::mutex m_mutex;
    std::condition_variable m_boxDone;
    unsigned m_boxesRequested = 0;
    unsigned m_boxesDone = 0;
    bool m_closing = false;
};

} // namespace chess::gui
