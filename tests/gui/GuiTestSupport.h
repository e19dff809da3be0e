#pragma once

#include <atomic>
#include <functional>
#include <memory>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>

#include "core/Board.h"
#include "core/Player.h"
#include "core/Position.h"
#include "gui/BoardPanel.h"

namespace chess::gui::test {

// Serves the event loop until `done` holds or `ms` milliseconds have passed; true if it holds.
inline bool waitFor(const std::function<bool()>& done, int ms = 10000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QTest::qWait(1);
    }
    return true;
}

// The middle of a square of the view, in the view's pixels.
inline QPoint centreOf(const BoardPanel& panel, Position square)
{
    const int s = panel.tileSize();
    const int h = panel.getBoard().getHeight();
    return { square.x * s + s / 2, (h - 1 - square.y) * s + s / 2 };
}

inline void release(BoardPanel& panel, Position square, Qt::MouseButton button = Qt::LeftButton)
{
    QTest::mouseRelease(&panel, button, {}, centreOf(panel, square));
}

// The view as a game's player: the test owns the view, the game must not delete it.
inline std::shared_ptr<Player> asPlayer(BoardPanel& panel)
{
    return std::shared_ptr<Player>(&panel, [](Player*) {});
}

// A player that only counts its turns and keeps the last board it was handed.
class IdlePlayer : public Player
{
public:
    void setActive(std::unique_ptr<Board> board, Side /*side*/, TurnId /*turn*/) override
    {
        board.reset();
        ++activations;
    }
    void setGame(Game* /*game*/) override {}
    void setBoard(Board& /*board*/) override {}

    std::atomic<int> activations { 0 };
};

} // namespace chess::gui::test
